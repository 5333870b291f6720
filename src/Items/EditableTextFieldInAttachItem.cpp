#include "Items/EditableTextFieldInAttachItem.h"

EditableTextFieldInAttachItem::EditableTextFieldInAttachItem(AttachCollectionViewItem::Field field,
                                                             QWidget* parent)
    : QLineEdit(parent), field_(field)
{
  setObjectName(field == AttachCollectionViewItem::Name ? QStringLiteral("AttachItemName")
                                                        : QStringLiteral("AttachItemDesc"));
  connect(this, &QLineEdit::textChanged, this, &EditableTextFieldInAttachItem::filter);
}

void EditableTextFieldInAttachItem::filter(const QString& text)
{
  const QString kept = AttachCollectionViewItem::filterTyped(text, field_);
  if (kept.size() < text.size())
    setText(kept);
}
