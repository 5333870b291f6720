// The base of the small buttons of the tab bar that draw a glyph (the
// close cross of a tab, the new-tab plus): a fixed size, a hover state,
// the space key as a click and a focus ring 2 points inside the bounds
// while keyboard navigation is on.
#pragma once

#include <QAbstractButton>

class YSTabGlyphButton : public QAbstractButton {
  Q_OBJECT

public:
  YSTabGlyphButton(const QSizeF& size, const QString& toolTipKey, QWidget* parent = nullptr);

  bool isMouseIn() const { return _bMouseIn; }
  QSize sizeHint() const override;

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Draws the focus ring after the glyph.
  void paintFocusRing();

  bool _bMouseIn = false;
};
