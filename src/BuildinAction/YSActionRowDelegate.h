// Draws the rows of an action outline: one line of text, 5 points in from
// the row's leading edge, rows 18 points high.
#pragma once

#include <QStyledItemDelegate>

class YSActionRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  static constexpr int kInset = 5;
  static constexpr int kRowHeight = 18;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
