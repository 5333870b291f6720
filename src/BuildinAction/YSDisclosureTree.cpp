/*
 * Draws the application's own images in place of the tree's disclosure marks, falling back to Qt's
 * drawing for rows without children or when an image failed to load.
 */
#include "BuildinAction/YSDisclosureTree.h"

#include "DVAPI/DVImageResources.h"

#include <QImage>
#include <QPainter>

namespace {

const QImage& disclosureImage(bool open)
{
  static const QImage expand = LoadImage("images/expand_16", "png");
  static const QImage collapse = LoadImage("images/collapse_16", "png");
  return open ? collapse : expand;
}

} // namespace

void YSDisclosureTree::drawBranches(QPainter* painter, const QRect& rect,
                                    const QModelIndex& index) const
{
  const QImage& image = disclosureImage(isExpanded(index));
  if (image.isNull() || !model()->hasChildren(index)) {
    QTreeView::drawBranches(painter, rect, index);
    return;
  }
  const int slot = indentation();
  // Centers the image in the innermost indentation step: with a step of 20 and a right edge of 99,
  // it starts at 99 - 20 + 2 = 81.
  const QRect target(rect.right() - slot + (slot - 16) / 2, rect.center().y() - 8, 16, 16);
  painter->drawImage(target, image);
}
