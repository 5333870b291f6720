/*
 * Fills the strip's background and colours its notice text from one set of colours, picked by the
 * application's dark mode. Showing the strip, or a palette or style change, runs updateLayer,
 * which recolours the text and requests a repaint. Nothing is cached: paintEvent asks for the mode
 * again.
 */
#include "UIToolbar/OVNoticeStackView.h"

#include "DVAPI/DVApp.h"

#include <QEvent>
#include <QPainter>

OVNoticeStackView::OVNoticeStackView(QWidget* parent)
    : KeyboardNavigationRootStackView(Qt::Horizontal, parent)
{}

OVNoticeStackView::Colors OVNoticeStackView::colorsFor(bool dark)
{
  if (dark)
    return {QColor(81, 81, 13), QColor(117, 117, 52), Qt::white};
  return {QColor(204, 204, 187), QColor(255, 255, 234), Qt::black};
}

void OVNoticeStackView::updateLayer()
{
  const Colors colors = colorsFor(DVAppIsDarkMode() != 0);
  const QList<QWidget*> views = arrangedSubviews();
  // The second view's palette goes to that view alone, so the strip's own changeEvent is not
  // triggered again. With fewer than two views only the repaint happens.
  if (views.size() >= 2) {
    QPalette palette = views[1]->palette();
    palette.setColor(QPalette::WindowText, colors.text);
    palette.setColor(QPalette::Text, colors.text);
    views[1]->setPalette(palette);
  }
  update();
}

void OVNoticeStackView::paintEvent(QPaintEvent*)
{
  const Colors colors = colorsFor(DVAppIsDarkMode() != 0);
  QPainter painter(this);
  // The border colour is kept with the others but, at no border width, not
  // drawn.
  painter.fillRect(rect(), colors.background);
}

void OVNoticeStackView::showEvent(QShowEvent* event)
{
  updateLayer();
  KeyboardNavigationRootStackView::showEvent(event);
}

void OVNoticeStackView::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
    updateLayer();
  KeyboardNavigationRootStackView::changeEvent(event);
}
