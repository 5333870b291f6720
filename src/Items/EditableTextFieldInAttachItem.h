// The in-place editor of a tile's name or description: line breaks
// vanish as they are typed or pasted, a name stops at 255 units.
#pragma once

#include "Items/AttachCollectionViewItem.h"

#include <QLineEdit>

class EditableTextFieldInAttachItem : public QLineEdit {
  Q_OBJECT

public:
  EditableTextFieldInAttachItem(AttachCollectionViewItem::Field field, QWidget* parent = nullptr);

  AttachCollectionViewItem::Field field() const { return field_; }

private:
  void filter(const QString& text);

  AttachCollectionViewItem::Field field_;
};
