// The colour control of dialogs: a colour well that can also show no colour
// or an unknown colour, can draw an icon with a small colour bar instead of
// a plain well, and opens a palette pop-up when clicked. Its action is the
// colorAction signal.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationColorWell.h"

#include <QColor>
#include <QImage>

class YSColorPopover;

class YSColorButton : public KeyboardNavigationColorWell {
  Q_OBJECT

public:
  // What the well shows.
  enum Display : unsigned { kShowColor = 0, kShowNoColor = 1, kShowUnknown = 2 };

  explicit YSColorButton(QWidget* parent = nullptr);
  ~YSColorButton() override;

  // Type 2 shows the unknown colour and sends nothing; type 1 chooses no
  // colour; any other type chooses color (nothing for an invalid colour).
  void setColor(unsigned type, const QColor& color);
  // The colour panel's setter: a change not made while activating counts,
  // shows the colour and sends the action when the panel is continuous.
  void setColor(const QColor& color);

  unsigned display() const { return display_; }
  void setDisplay(unsigned display);
  bool supportNoColor() const { return supportNoColor_; }
  void setSupportNoColor(bool support) { supportNoColor_ = support; }
  const QImage& icon() const { return icon_; }
  void setIcon(const QImage& icon);
  const QImage& unknownImage() const { return unknownImage_; }
  void setUnknownImage(const QImage& image);
  bool continuousColorPanel() const { return continuousColorPanel_; }
  void setContinuousColorPanel(bool continuous) { continuousColorPanel_ = continuous; }
  bool colorChanged() const { return colorChanged_; }
  // Made on the first click.
  YSColorPopover* popover() const { return popover_; }

  // Makes this button the shared colour panel's one well and shows the
  // panel.
  void showColorPanel();
  // Becoming and ceasing to be the colour panel's well.
  void activate(bool exclusive);
  void deactivate();
  // Sends the action; false when nobody receives it.
  bool executeAction();
  // The pop-up placed under the button, made when missing.
  void preparePopover();
  // The ring follows the bounds 2 points inside.
  QRectF focusRingMaskBounds() const override;

signals:
  void colorAction();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void drawColor(QPainter& painter, const QRectF& rect, bool drawBorder) const;

  unsigned display_ = kShowColor;
  bool supportNoColor_ = false;
  QImage icon_;
  QImage unknownImage_;
  bool continuousColorPanel_ = false;
  YSColorPopover* popover_ = nullptr;
  bool colorChanged_ = false;
  bool activating_ = false;
};

// The no-colour look: white with a red line from the bottom-left to the
// top-right corner, and a light gray frame when asked.
void YSDrawNoColor(QPainter& painter, const QRectF& rect, bool drawBorder);
// image scaled into rect keeping its aspect ratio, centred.
QRectF YSFitImageRect(const QImage& image, const QRectF& rect);
