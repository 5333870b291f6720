// The loupe's magnified picture: one page of a page view around a page
// point, rendered in short timed steps into an off-screen bitmap, and the
// rectangle on the page view that marks the area shown.
#pragma once

#include "Notification/YSDocChanges.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

class YSTimer;
struct _t_DVViewRectD;

class YSLoupeView : public QWidget {
  Q_OBJECT

public:
  explicit YSLoupeView(QWidget* parent = nullptr);
  ~YSLoupeView() override;

  DVPageView getPageView() const { return pageView_; }
  int32_t getPageNum() const { return pageNum_; }
  _t_DUFixedPoint point() const { return point_; }
  // 16.16: 0x10000 is 100 per cent.
  DUFixed zoom() const { return zoom_; }
  void setZoom(DUFixed zoom);

  // A null page view detaches the view and removes the marking rectangle.
  void setView(DVPageView view, int32_t pageNum, const _t_DUFixedPoint& point);
  // Ends the render in progress and starts a new one on the next paint.
  void updateLoupeView();
  // Draws the marking rectangle, or redraws it, while the loupe tool is
  // active in the page view's document.
  void updateLoupeRect();
  void hideLoupeRect();

  bool isRendering() const { return drawHandle_ != nullptr; }
  bool hasImage() const { return !image_.isNull(); }
  const QImage& image() const { return image_; }
  // The marking rectangle in page-view coordinates, empty without one.
  QRectF loupeRect() const;
  // Whether view shows this view's marking rectangle.
  bool marks(DVPageView view) const;

signals:
  // The shown page view is about to go; the view detaches from it after.
  void pageViewWillClose();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  static void drawLoupeRectProc(void* overlay, const _t_DVViewRectD* bounds, void* data);
  void pageViewWillGo(DVPageView view);
  void drawLoupeRect(const _t_DVViewRectD* bounds);
  bool pageInRange() const;
  void drawLoupeView();
  void startTimer();
  void killDrawTimer();
  void killUpdateTimer();
  void finishDraw(int16_t code);
  void drawTimerMethod();
  void updateTimerMethod();
  void takeImage();
  void observe();
  void onChange(const YSDocChange& change);
  void moveBy(int keyAngle);

  DVPageView pageView_ = nullptr;
  int32_t pageNum_ = 0;
  _t_DUFixedPoint point_{0, 0};
  DUFixed zoom_ = 0x20000;
  std::unique_ptr<YSTimer> drawTimer_;
  std::unique_ptr<YSTimer> updateTimer_;
  void* drawHandle_ = nullptr;
  QImage ripContext_;
  QImage image_;
  YSDocChangeSubscription changes_;
  YSDocChangeSubscription pageViewsGoing_;
  DDDoc observed_ = nullptr;
};
