// The loupe window: the magnified view with its zoom buttons, slider,
// percentage field and the colour of the marking rectangle. Zoom and
// colour are preferences, so they survive restarts.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QWidget>

#include <cstdint>

class QLineEdit;
class QSlider;
class QToolButton;
class YSColorButton;
class YSLoupeView;

class YSLoupeWindowController : public QWidget {
  Q_OBJECT

public:
  static constexpr int kMinZoom = 100;
  static constexpr int kMaxZoom = 6400;

  explicit YSLoupeWindowController(QWidget* parent = nullptr);
  ~YSLoupeWindowController() override;

  int zoom() const { return zoom_; }
  // Held to 100..6400; an unchanged value does nothing, a new one is
  // shown and stored.
  void setZoom(int percent);
  void zoomInClicked();
  void zoomOutClicked();
  void sliderAction();
  void controlTextDidEndEditing();
  void colorChanged();

  // Brings the window up without taking the focus and shows the spot.
  void setView(DVPageView view, int32_t pageNum, const _t_DUFixedPoint& point);
  void hideLoupeRect();

  QToolButton* btnZoomIn() const { return btnZoomIn_; }
  QToolButton* btnZoomOut() const { return btnZoomOut_; }
  QLineEdit* editZoom() const { return editZoom_; }
  QSlider* sliderZoom() const { return sliderZoom_; }
  YSColorButton* btnColor() const { return btnColor_; }
  YSLoupeView* loupeView() const { return loupeView_; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void windowDidLoad();
  void update();

  int zoom_ = 0;
  QToolButton* btnZoomIn_ = nullptr;
  QToolButton* btnZoomOut_ = nullptr;
  QLineEdit* editZoom_ = nullptr;
  QSlider* sliderZoom_ = nullptr;
  YSColorButton* btnColor_ = nullptr;
  YSLoupeView* loupeView_ = nullptr;
};

// The one loupe window, made on first use and kept to the end.
YSLoupeWindowController* getLoupeWindow();
// The window when it was made, else null.
YSLoupeWindowController* existingLoupeWindow();

// The zoom-step table's factors from 1.0 to 64.0 as per cent, smallest
// first.
const int* LoupeZoomSteps(int* count);
