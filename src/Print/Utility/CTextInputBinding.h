// The editing pass of a text field as the numeric inputs see it: a
// beginning (the first focus or key), each typed change and the end
// (Return, focus leaving, or a forced commit).
#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;

class CTextInputBinding : public QObject {
  Q_OBJECT

public:
  CTextInputBinding(QLineEdit* text, QObject* parent);

  bool isEditing() const { return mEditing; }
  QLineEdit* textField() const;

  // The field's handlers; also called directly to commit a pending edit.
  virtual void controlTextDidBeginEditing() = 0;
  virtual void controlTextDidChange() = 0;
  virtual void controlTextDidEndEditing() = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void setEditing(bool editing) { mEditing = editing; }
  // Replaces the field's text without counting as typing.
  void writeText(const QString& text);
  // Installs a formatter for this editing pass; the field owns it.
  void installFormatter(class QValidator* formatter);
  void removeFormatter();

  bool mEditing = false;

private:
  QPointer<QLineEdit> text_;
};
