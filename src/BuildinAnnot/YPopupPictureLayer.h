// The kept pictures of a page's hidden note windows composed into one
// image, so that a paint draws one image instead of every picture; only
// the areas of pictures that moved are composed again.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRectF>

#include <vector>

class QPainter;
class QRegion;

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

private:
  bool sameStack(const std::vector<Picture>& pictures) const;
  void compose(const std::vector<Picture>& pictures, const QRegion& area);

  QImage image_;
  QRect bounds_;
  qreal ratio_ = 1;
  std::vector<Picture> composed_;
};
