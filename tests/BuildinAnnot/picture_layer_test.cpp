// The composed pictures of hidden note windows look as the pictures drawn
// one after the other, also after some of them moved.
#include "BuildinAnnot/YPopupPictureLayer.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

QPixmap solid(QColor color)
{
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(color);
  return QPixmap::fromImage(image);
}

QImage page()
{
  QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

int maxDifference(const QImage& a, const QImage& b)
{
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return worst;
}

QImage oneByOne(const std::vector<YPopupPictureLayer::Picture>& pictures)
{
  QImage image = page();
  QPainter painter(&image);
  for (const auto& picture : pictures)
    YPopupPictureLayer::drawPicture(painter, picture.pixmap, picture.rect);
  return image;
}

QImage layered(YPopupPictureLayer& layer, const std::vector<YPopupPictureLayer::Picture>& pictures)
{
  QImage image = page();
  QPainter painter(&image);
  layer.paint(painter, pictures);
  return image;
}

} // namespace

TEST(PictureLayer, ComposedAsDrawnOneByOneThroughMovesAndChanges)
{
  std::vector<YPopupPictureLayer::Picture> pictures{
      {solid(Qt::red), QRectF(10, 10, 60, 40)},
      {solid(Qt::blue), QRectF(40, 30, 60, 40)},
      // Clamped: the top left part of the picture shows.
      {solid(Qt::green), QRectF(80, 20, 30, 20)},
  };
  YPopupPictureLayer layer;
  EXPECT_LE(maxDifference(layered(layer, pictures), oneByOne(pictures)), 2);

  // A picture pushed along, another moved under it: the old areas clear.
  pictures[1].rect.translate(50, 60);
  pictures[2].rect.translate(-20, 5);
  EXPECT_LE(maxDifference(layered(layer, pictures), oneByOne(pictures)), 2);

  // A picture gone, and one replaced by a new picture of its window.
  pictures.erase(pictures.begin());
  pictures[0].pixmap = solid(Qt::yellow);
  EXPECT_LE(maxDifference(layered(layer, pictures), oneByOne(pictures)), 2);

  EXPECT_EQ(maxDifference(layered(layer, {}), page()), 0);
}

// Windows pushed along by scrolling move apart from the others in drawing
// order: the layer keeps matching the pictures drawn one by one, whether
// they move together, back, apart, by a fraction or change size.
TEST(PictureLayer, PicturesMovingApartInDrawingOrder)
{
  const QColor colors[] = {Qt::red, Qt::blue, Qt::green, Qt::yellow, Qt::cyan, Qt::magenta};
  std::vector<YPopupPictureLayer::Picture> pictures;
  for (int i = 0; i < 6; ++i)
    pictures.push_back({solid(colors[i]), QRectF(10 + 20 * i, 10 + 12 * i, 60, 40)});
  YPopupPictureLayer layer;
  EXPECT_LE(maxDifference(layered(layer, pictures), oneByOne(pictures)), 2);

  struct Move {
    std::vector<int> which;
    QPointF by;
  };
  const Move moves[] = {
      {{2, 3}, {0, 30}},    // the middle two pushed down together
      {{2, 3}, {0, -30}},   // and back
      {{2, 3}, {0, 30}},    // again, already kept apart
      {{0, 3, 5}, {15, 0}}, // apart from their neighbours
      {{1}, {0.5, 0}},      // by half a pixel
      {{0, 1, 2, 3, 4, 5}, {-5, -5}},
  };
  for (const Move& move : moves) {
    for (int i : move.which)
      pictures[size_t(i)].rect.translate(move.by);
    EXPECT_LE(maxDifference(layered(layer, pictures), oneByOne(pictures)), 2);
  }
  EXPECT_LE(layer.runCount(), 6u);

  // Clamped to a smaller part of the window.
  pictures[4].rect.setSize(QSizeF(30, 20));
  EXPECT_LE(maxDifference(layered(layer, pictures), oneByOne(pictures)), 2);
}

// A row of windows joins the pictures held to the view's edge on one
// scroll step and leaves on the next, in the middle of the drawing order,
// while the others are pushed along: the layer keeps matching the pictures
// drawn one by one and does not pile up composed images.
TEST(PictureLayer, PicturesComingAndGoingAmidTheOthers)
{
  const QColor colors[] = {Qt::red, Qt::blue, Qt::green, Qt::yellow, Qt::cyan, Qt::magenta};
  std::vector<YPopupPictureLayer::Picture> all;
  for (int i = 0; i < 6; ++i)
    all.push_back({solid(colors[i]), QRectF(5 + 25 * i, 20 + 10 * (i % 3), 60, 40)});
  auto without = [&](std::vector<int> gone, qreal dy) {
    std::vector<YPopupPictureLayer::Picture> shown;
    for (int i = 0; i < 6; ++i)
      if (std::find(gone.begin(), gone.end(), i) == gone.end())
        shown.push_back({all[size_t(i)].pixmap, all[size_t(i)].rect.translated(0, dy)});
    return shown;
  };
  YPopupPictureLayer layer;
  const std::vector<YPopupPictureLayer::Picture> steps[] = {
      without({}, 0),   without({2, 3}, 8), without({}, 0),        without({2, 3}, 8),
      without({0}, 16), without({0, 5}, 0), without({1, 2, 3}, 4), without({}, 0),
  };
  for (const auto& pictures : steps) {
    EXPECT_LE(maxDifference(layered(layer, pictures), oneByOne(pictures)), 2);
    EXPECT_LE(layer.runCount(), 6u);
  }
  // The same row again, pushed further, and a picture of it replaced.
  auto pictures = without({}, 30);
  pictures[2].pixmap = solid(Qt::darkGray);
  EXPECT_LE(maxDifference(layered(layer, pictures), oneByOne(pictures)), 2);
}
