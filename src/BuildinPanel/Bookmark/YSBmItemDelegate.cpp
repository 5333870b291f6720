/*
 * Lays out, measures and paints a bookmark row and places its in-place editor. The geometry comes
 * from iconRect and titleRect, which paint, sizeHint and updateEditorGeometry share, so a change
 * there moves drawing, row size and editor together. Style, colour and cut state are read through
 * the roles of YSBmTreeModel, and the class keeps no state per row.
 */
#include "BuildinPanel/Bookmark/YSBmItemDelegate.h"

#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "DVAPI/DVImageResources.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kInset = 5;
constexpr int kIconSize = 15;
constexpr int kSpacing = 5;
const QColor kFocusedHighlight(47, 106, 194);

// Loaded on the first call and kept for the whole run; a failed load stays a null image, which
// paint skips.
const QImage& bookmarkIcon()
{
  static const QImage icon = LoadImage("images/bookmark_normal_16", "png");
  return icon;
}

// Focused when the key window's focus is inside the view.
bool viewFocused(const QWidget* view)
{
  if (!view || !view->isActiveWindow())
    return false;
  const QWidget* focus = QApplication::focusWidget();
  // Focus in a child widget counts as well, so the highlight keeps its focused colour while the
  // in-place editor is open.
  return focus && (focus == view || view->isAncestorOf(focus));
}

} // namespace

YSBmItemDelegate::YSBmItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Centres the icon vertically. A row at 0,0 with height 20 has its centre at y 9, so the icon
// starts at 9 - 7 = 2 and spans x 5 to 19.
QRect YSBmItemDelegate::iconRect(const QRect& row)
{
  return QRect(row.left() + kInset, row.center().y() - kIconSize / 2, kIconSize, kIconSize);
}

QRect YSBmItemDelegate::titleRect(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
  return titleRect(option.rect, rowFont(option, index), index.data().toString());
}

QRect YSBmItemDelegate::titleRect(const QRect& row, const QFont& font, const QString& text)
{
  // QRect::right() is the last column inside the rectangle, hence the + 1. With the icon ending at
  // 19 the title starts at 19 + 1 + 5 = 25.
  const int left = iconRect(row).right() + 1 + kSpacing;
  // The 4 extra pixels leave 2 on either side of the text, as paint moves its start by 2.
  const int width = QFontMetrics(font).horizontalAdvance(text) + 4;
  return QRect(left, row.top(), width, row.height());
}

QFont YSBmItemDelegate::rowFont(const QStyleOptionViewItem& option, const QModelIndex& index)
{
  return titleFont(option.font, index.data(YSBmTreeModel::BoldRole).toBool(),
                   index.data(YSBmTreeModel::ItalicRole).toBool());
}

QFont YSBmItemDelegate::titleFont(const QFont& base, bool bold, bool italic)
{
  QFont font = base;
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QColor YSBmItemDelegate::textColor(const QColor& stored, bool selected, const QPalette& palette)
{
  // Selection wins over the bookmark's own colour, which might not be readable on the highlight.
  if (selected)
    return palette.color(QPalette::HighlightedText);
  if (!stored.isValid())
    return palette.color(QPalette::Text);
  const QColor rgb = stored.toRgb();
  // Alpha is not looked at, so a translucent black also gives way to the palette's colour.
  if (rgb.red() == 0 && rgb.green() == 0 && rgb.blue() == 0)
    return palette.color(QPalette::Text);
  return stored;
}

void YSBmItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
  painter->save();
  const bool selected = option.state & QStyle::State_Selected;
  const QRect icon = iconRect(option.rect);
  // Only the icon of a cut bookmark is dimmed; full opacity returns before the title is drawn.
  painter->setOpacity(index.data(YSBmTreeModel::CutRole).toBool() ? 0.5 : 1.0);
  if (!bookmarkIcon().isNull())
    painter->drawImage(icon, bookmarkIcon());
  painter->setOpacity(1.0);

  // Font and text are looked up once for both measuring and drawing.
  const QFont font = rowFont(option, index);
  const QString text = index.data().toString();
  const QRect title = titleRect(option.rect, font, text);
  if (selected)
    painter->fillRect(title,
                      viewFocused(option.widget) ? kFocusedHighlight : QColor(Qt::lightGray));
  painter->setFont(font);
  painter->setPen(
      textColor(index.data(Qt::ForegroundRole).value<QColor>(), selected, option.palette));
  painter->drawText(title.adjusted(2, 0, 0, 0),
                    Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
  painter->restore();
}

QSize YSBmItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  const QRect title = titleRect(option, index);
  // The height comes from the view's font, not the row's, so bold or italic does not alter it. A
  // font height of 12 gives max(18, 19) = 19.
  const int height = std::max(QFontMetrics(option.font).height() + 6, kIconSize + 4);
  // The width is counted from the row's left edge: a title from 25 to 88 in a row at 0 needs 88 -
  // 0 + 5 = 93.
  return QSize(title.right() - option.rect.left() + kInset, height);
}

QWidget* YSBmItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  // The same font as the painted title, so the text keeps its look when editing starts.
  editor->setFont(rowFont(option, index));
  return editor;
}

void YSBmItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
  QRect title = titleRect(option, index);
  // Widened to the row's right edge to give room for typing; a title that already reaches further
  // keeps its width.
  title.setRight(std::max(title.right(), option.rect.right()));
  editor->setGeometry(title);
}
