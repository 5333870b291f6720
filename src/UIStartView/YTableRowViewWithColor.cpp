/*
 * Fills a row in layers, background, then selection, then separator, and reports whether anything
 * was painted.
 */
#include "UIStartView/YTableRowViewWithColor.h"

#include <QPainter>

bool YTableRowViewWithColor::drawBackgroundInRect(QPainter& painter, const QRect& rect,
                                                  const QWidget* context) const
{
  if (!normal_)
    return false;
  painter.fillRect(rect, normal_->resolve(context));
  return true;
}

bool YTableRowViewWithColor::drawSelectionInRect(QPainter& painter, const QRect& rect,
                                                 const QWidget* context) const
{
  if (!highlight_)
    return false;
  painter.fillRect(rect, highlight_->resolve(context));
  return true;
}

bool YTableRowViewWithColor::drawSeparatorInRect(QPainter& painter, const QRect& rowRect,
                                                 const QWidget* context) const
{
  if (!separator_)
    return false;
  // QRect::bottom() is top + height - 1, so this is the last pixel line inside the row: top 32 and
  // height 32 give 63.
  painter.fillRect(QRect(rowRect.left(), rowRect.bottom(), rowRect.width(), 1),
                   separator_->resolve(context));
  return true;
}

bool YTableRowViewWithColor::drawRect(QPainter& painter, const QRect& rect, bool selected,
                                      const QWidget* context) const
{
  bool painted = drawBackgroundInRect(painter, rect, context);
  // Without the highlight check, a selected row lacking that colour would overwrite a true result
  // from the background.
  if (selected && highlight_)
    painted = drawSelectionInRect(painter, rect, context);
  // The separator call stands first because || would skip it after a painted background.
  return drawSeparatorInRect(painter, rect, context) || painted;
}
