/*
 * A plain-text edit without scroll bars that asks its layout for the full height of its text: a
 * change of document size or a resize calls updateGeometry, and both size hints then answer with
 * contentHeight. Text changes and focus moves go on to the delegate, except while loadText holds
 * loading_ up.
 */
#include "BuildinAnnot/YAutoExpandTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QTextDocument>

#include <cmath>

YAutoExpandTextView::YAutoExpandTextView(QWidget* parent) : QTextEdit(parent)
{
  setAcceptRichText(false);
  setUndoRedoEnabled(true);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  // With a fixed vertical policy the layout takes the height from sizeHint as it is, neither
  // stretching nor squeezing the edit.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { updateGeometry(); });
  connect(this, &QTextEdit::textChanged, this, [this] {
    if (!loading_ && delegate_)
      delegate_->textDidChange();
  });
}

void YAutoExpandTextView::loadText(const QString& text)
{
  loading_ = true;
  setPlainText(text);
  document()->clearUndoRedoStacks();
  loading_ = false;
  updateGeometry();
}

int YAutoExpandTextView::contentHeight() const
{
  // Rounded up so that the last line is not cut: a text 57.2 high without a frame asks for 58.
  return int(std::ceil(document()->size().height())) + 2 * frameWidth();
}

QSize YAutoExpandTextView::sizeHint() const
{
  return QSize(QTextEdit::sizeHint().width(), contentHeight());
}

QSize YAutoExpandTextView::minimumSizeHint() const
{
  return QSize(0, contentHeight());
}

void YAutoExpandTextView::resizeEvent(QResizeEvent* event)
{
  QTextEdit::resizeEvent(event);
  // A new width wraps the text anew.
  updateGeometry();
}

void YAutoExpandTextView::focusInEvent(QFocusEvent* event)
{
  // A delegate answering false keeps the base class from handling the event.
  if (delegate_ && !delegate_->onBecomeFirstResponder()) {
    event->ignore();
    return;
  }
  QTextEdit::focusInEvent(event);
}

void YAutoExpandTextView::focusOutEvent(QFocusEvent* event)
{
  QTextEdit::focusOutEvent(event);
  if (delegate_)
    delegate_->onResignFirstResponder();
}

bool YAutoExpandTextView::canInsertFromMimeData(const QMimeData* source) const
{
  return source->hasText();
}

void YAutoExpandTextView::insertFromMimeData(const QMimeData* source)
{
  // Takes the text alone, replacing any selection.
  if (source->hasText())
    textCursor().insertText(source->text());
}

void YAutoExpandTextView::contextMenuEvent(QContextMenuEvent* event)
{
  // The page view's menu shows the note's items.
  event->ignore();
}
