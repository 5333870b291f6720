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

Q_SIGNALS:
  // Escape: the edit ends with the text it started with.
  void cancelled();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void filter(const QString& text);

  AttachCollectionViewItem::Field field_;
};
