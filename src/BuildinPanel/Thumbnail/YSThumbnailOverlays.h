// The overlays of the thumbnail view, each the size of the view and
// transparent to the mouse: the rings round selected pages, the rubber
// band and the pan box.
#pragma once

#include <QRectF>
#include <QWidget>

class YSThumbnailView;

// Begin, draw and end, shared by the overlays of the thumbnail view.
class YSThumbnailOverlay : public QWidget {
  Q_OBJECT
public:
  explicit YSThumbnailOverlay(QWidget* parent = nullptr);

  // Made when absent, given the view's size and added to it; a rectangle
  // the overlay has is reset to null.
  template <class Overlay> static Overlay* begin(Overlay*& overlay, YSThumbnailView* view)
  {
    if (!overlay)
      overlay = new Overlay;
    overlay->attach(view);
    return overlay;
  }
  // Removed from the view and dropped.
  template <class Overlay> static void end(Overlay*& overlay)
  {
    delete overlay;
    overlay = nullptr;
  }
  // The whole overlay redisplayed at once.
  void redisplay();

protected:
  virtual void resetRect() {}

private:
  void attach(YSThumbnailView* view);
};

// A ring round the image of each selected page.
class YSThumbnailSelectionView final : public YSThumbnailOverlay {
  Q_OBJECT
public:
  using YSThumbnailOverlay::YSThumbnailOverlay;

protected:
  void paintEvent(QPaintEvent* event) override;
};

// The rubber band.
class YSThumbnailTrackingView final : public YSThumbnailOverlay {
  Q_OBJECT
public:
  using YSThumbnailOverlay::YSThumbnailOverlay;
  QRectF bandRect() const { return rect_; }
  void setBandRect(const QRectF& rect) { rect_ = rect; }

protected:
  void resetRect() override { rect_ = QRectF(); }
  void paintEvent(QPaintEvent* event) override;

private:
  QRectF rect_;
};

// The pan box: a red frame with a small square in each corner.
class YSThumbnailTrackRectView final : public YSThumbnailOverlay {
  Q_OBJECT
public:
  using YSThumbnailOverlay::YSThumbnailOverlay;
  QRectF trackRect() const { return trackRect_; }
  void setTrackRect(const QRectF& rect) { trackRect_ = rect; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRectF trackRect_;
};
