// A text view that moves along its root item's loop on Tab instead of typing
// it, and takes the focus only while it can be edited.
#pragma once

#include <QTextEdit>

class KeyboardNavigationTextView : public QTextEdit {
  Q_OBJECT

public:
  explicit KeyboardNavigationTextView(QWidget* parent = nullptr);

  QWidget* nextValidKeyView();
  QWidget* previousValidKeyView();

protected:
  bool event(QEvent* event) override;

private:
  void acceptFocusWhenEditable();

  Qt::FocusPolicy mEditableFocusPolicy;
};
