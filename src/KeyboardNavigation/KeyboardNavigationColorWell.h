// A colour well whose ring is drawn 4 px inside its bounds while navigation
// is on. Choosing the colour is up to its owner.
#pragma once

#include <QAbstractButton>
#include <QColor>

class KeyboardNavigationColorWell : public QAbstractButton {
  Q_OBJECT

public:
  explicit KeyboardNavigationColorWell(QWidget* parent = nullptr);

  QColor color() const { return mColor; }
  void setColor(const QColor& color);

  QSize sizeHint() const override { return QSize(44, 24); }
  virtual QRectF focusRingMaskBounds() const;
  void drawFocusRingMask();

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QColor mColor = Qt::black;
};
