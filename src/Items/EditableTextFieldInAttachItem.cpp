/*
 * A line edit that filters its own text after every change and turns a plain Escape into a signal
 * instead of handling it itself.
 */
#include "Items/EditableTextFieldInAttachItem.h"

#include <QKeyEvent>

EditableTextFieldInAttachItem::EditableTextFieldInAttachItem(AttachCollectionViewItem::Field field,
                                                             QWidget* parent)
    : QLineEdit(parent), field_(field)
{
  setObjectName(field == AttachCollectionViewItem::Name ? QStringLiteral("AttachItemName")
                                                        : QStringLiteral("AttachItemDesc"));
  connect(this, &QLineEdit::textChanged, this, &EditableTextFieldInAttachItem::filter);
}

void EditableTextFieldInAttachItem::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    Q_EMIT cancelled();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void EditableTextFieldInAttachItem::filter(const QString& text)
{
  const QString kept = AttachCollectionViewItem::filterTyped(text, field_);
  // The filter only removes characters, so a shorter result is the sign of a change. setText emits
  // textChanged again, but that second pass finds nothing to remove and the recursion ends.
  if (kept.size() < text.size())
    setText(kept);
}
