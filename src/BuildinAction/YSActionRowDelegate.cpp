/*
 * Insets the text of outline rows and fixes their height.
 */
#include "BuildinAction/YSActionRowDelegate.h"

void YSActionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
  QStyleOptionViewItem inset(option);
  inset.rect.adjust(kInset, 0, 0, 0);
  QStyledItemDelegate::paint(painter, inset, index);
}

QSize YSActionRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Adds what paint takes away on the left: text needing 120 points asks for 125, so a fitted
  // column does not cut it off.
  size.setWidth(size.width() + kInset);
  size.setHeight(kRowHeight);
  return size;
}
