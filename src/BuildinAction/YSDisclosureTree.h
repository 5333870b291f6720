// An outline whose disclosure triangles are the application's own
// expand and collapse images, 16 x 16.
#pragma once

#include <QTreeView>

class YSDisclosureTree : public QTreeView {
  Q_OBJECT
public:
  using QTreeView::QTreeView;

protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};
