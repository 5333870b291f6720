// Draws one bookmark row: the icon, then the title in the bookmark's colour
// and style. Only the title is highlighted when the row is selected. The
// in-place editor covers the title.
#pragma once

#include <QStyledItemDelegate>

class YSBmItemDelegate final : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit YSBmItemDelegate(QObject* parent = nullptr);

  // Within the row's rectangle.
  static QRect iconRect(const QRect& row);
  QRect titleRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
  static QRect titleRect(const QRect& row, const QFont& font, const QString& text);
  // The title's font for the row's style.
  static QFont titleFont(const QFont& base, bool bold, bool italic);
  // Black titles take the palette's text colour, so they stay readable in
  // a dark appearance.
  static QColor textColor(const QColor& stored, bool selected, const QPalette& palette);
  static QFont rowFont(const QStyleOptionViewItem& option, const QModelIndex& index);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
};
