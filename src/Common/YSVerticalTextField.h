// A text field whose text sits in the vertical middle of the field, and
// the cell geometry behind it.
#pragma once

#include <QLineEdit>
#include <QRectF>

class QFont;

class YSVerticalTextFieldCell {
public:
  // Inset 2 points across and, down, by half of what the font's height
  // (rounded up) leaves of the frame.
  static QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame, const QFont* font);
  // rect shrunk to cellSize's height and moved down by half the difference
  // when it is taller.
  static QRectF drawingRectForBounds(const QRectF& rect, const QSizeF& cellSize);
};

class YSVerticalTextField : public QLineEdit {
  Q_OBJECT

public:
  explicit YSVerticalTextField(QWidget* parent = nullptr);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void updateMargins();
};
