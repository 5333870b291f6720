// The text view of a note: grows with its text, keeps its own undo, pastes
// plain text and tells its editor when it takes and loses the focus.
#pragma once

#include <QTextEdit>

class YAutoExpandTextViewDelegate {
public:
  virtual ~YAutoExpandTextViewDelegate() = default;
  virtual bool onBecomeFirstResponder() { return true; }
  virtual bool onResignFirstResponder() { return true; }
  // The user changed the text (not a load).
  virtual void textDidChange() {}
};

class YAutoExpandTextView : public QTextEdit {
  Q_OBJECT
public:
  explicit YAutoExpandTextView(QWidget* parent = nullptr);

  void setDelegate(YAutoExpandTextViewDelegate* delegate) { delegate_ = delegate; }
  YAutoExpandTextViewDelegate* delegate() const { return delegate_; }

  // Replaces the text without telling the delegate, and forgets undo.
  void loadText(const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  int contentHeight() const;

  YAutoExpandTextViewDelegate* delegate_ = nullptr;
  bool loading_ = false;
};
