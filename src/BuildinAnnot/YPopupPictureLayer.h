// The kept pictures of a page's hidden note windows composed into a few
// images, so that a paint draws those instead of every picture. The
// pictures are kept as runs in drawing order, each composed into its own
// image: a run whose pictures all moved alike (windows pushed along by a
// scroll) is only drawn elsewhere; only pictures that came, or whose run
// lost a picture or moved apart, are composed again.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

class YPopupPictureLayer {
public:
  struct Picture {
    QPixmap pixmap;
    // Where it lies, in the page view's view coordinates; a rectangle
    // smaller than the picture shows its top left part.
    QRectF rect;
  };

  // Draws the pictures, the first one lowest, as one picture drawn after
  // the other would show them.
  void paint(QPainter& painter, const std::vector<Picture>& pictures);

  // One picture, translucent.
  static void drawPicture(QPainter& painter, const QPixmap& pixmap, const QRectF& rect);

  // How many composed images the last paint drew.
  size_t runCount() const { return runs_.size(); }

private:
  // The pictures [first, first + count) composed over transparency.
  struct Run {
    size_t first = 0;
    size_t count = 0;
    QImage image;
    QRect bounds;
  };

  // A run dropped lately, with the pictures it was composed of.
  struct Spare {
    Run run;
    std::vector<Picture> pictures;
  };

  Run composeRun(const std::vector<Picture>& pictures, size_t first, size_t count) const;
  Spare spareOf(Run&& run) const;
  std::optional<Run> reuseSpare(const std::vector<Picture>& pictures, size_t first, size_t count);
  void keepSpares(std::vector<Spare>&& dropped);
  void rebuild(const std::vector<Picture>& pictures);
  bool follow(const std::vector<Picture>& pictures);

  std::vector<Run> runs_;
  qreal ratio_ = 1;
  std::vector<Picture> composed_;
  std::vector<Spare> spares_;
};
