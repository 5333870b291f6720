// Rulers: the tick step, long ticks and labels of each unit at a zoom,
// and a page view drawn offscreen with both rulers and a guide.
#include "PageViewFakes.h"

#include "DVAPI/YSDVPrefs.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSRulerView.h"
#include "UIUtil/YSColor.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

TEST(RulerScale, TickStepsAndLabelsPerUnit)
{
  struct Label {
    int64_t tick;
    const char* text;
  };
  struct Case {
    const char* name;
    int32_t unit;
    double zoom;
    int64_t unitSize;
    double minCell;
    std::vector<Label> labels;
  } cases[] = {
      {"points", YSRulerView::kPoints, 1, 72, 7.2, {{0, "0"}, {5, ""}, {10, "72"}, {20, "144"}}},
      {"points far out", YSRulerView::kPoints, 0.1, 576, 5.76, {{10, "576"}}},
      {"inches", YSRulerView::kInches, 1, 16, 4.5, {{4, ""}, {8, "1/2"}, {16, "1"}, {24, "1/2"}}},
      {"inches: 64/256 becomes 128/256", YSRulerView::kInches, 0.36, 128, 12.96, {{8, "4"}}},
      {"millimetres", YSRulerView::kMillimetres, 1, 50, 50 / 254.0 * 72, {{10, "50"}, {20, "100"}}},
      {"centimetres", YSRulerView::kCentimetres, 1, 50, 50 / 254.0 * 72, {{10, "5"}, {20, "10"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YSRulerView::Scale s;
    ASSERT_TRUE(YSRulerView::prepareScale(c.unit, c.zoom, &s));
    EXPECT_EQ(s.unitSize, c.unitSize);
    EXPECT_NEAR(s.minCell, c.minCell, 1e-9);
    for (const Label& l : c.labels)
      EXPECT_EQ(YSRulerView::tickLabel(c.unit, s, l.tick), QString::fromUtf8(l.text)) << l.tick;
  }
  YSRulerView::Scale points;
  YSRulerView::prepareScale(YSRulerView::kPoints, 1, &points);
  EXPECT_EQ(YSRulerView::tickLength(points, 10), 20);
  EXPECT_EQ(YSRulerView::tickLength(points, 5), 10);
  EXPECT_EQ(YSRulerView::tickLength(points, 3), 4);
  // An unknown unit leaves the scale as it was.
  YSRulerView::Scale kept = points;
  EXPECT_FALSE(YSRulerView::prepareScale(7, 1, &kept));
  EXPECT_EQ(kept.unitSize, points.unitSize);
}

TEST(RulerView, PageViewWithBothRulersAndAGuideDrawsOffscreen)
{
  ViewHarness h(uniformPages(2), 640, 480);
  h.layOut(2, 0, 0.5);
  QColor& guides = YSDVPrefs::shared().clrGuides;
  const QColor savedGuides = guides;
  guides = QColor(255, 0, 0);
  auto* horizontal = new YSRulerView(h.view, Qt::Horizontal);
  auto* vertical = new YSRulerView(h.view, Qt::Vertical);
  h.view->setRulerViews(horizontal, vertical);
  h.view->setRulersVisible(true);
  h.layout().setLogicalPageNum(0);
  ASSERT_TRUE(h.view->addGuideToPage(0, true, 40, 60, false));
  h.view->showGuides(true);

  const QImage shot = h.host->grab().toImage();
  shot.save(QDir::temp().filePath(QStringLiteral("page_view_rulers.png")));
  guides = savedGuides;

  // Rulers sit above and left of the pages, in the ruler colour.
  const QColor ruler = YSColor::rulerBackgroundColor().resolve(horizontal);
  EXPECT_EQ(horizontal->geometry().height(), YSRulerView::kThickness);
  EXPECT_EQ(vertical->geometry().width(), YSRulerView::kThickness);
  const QPoint rulerCorner = horizontal->mapTo(h.host.get(), QPoint(0, 0));
  EXPECT_EQ(shot.pixelColor(rulerCorner + QPoint(3, 1)).rgb(), ruler.rgb());
  // Its edge next to the pages is drawn in black.
  int dark = 0;
  for (int x = 0; x < horizontal->width(); ++x)
    dark += shot.pixelColor(rulerCorner + QPoint(x, YSRulerView::kThickness - 1)).value() < 64;
  EXPECT_GT(dark, horizontal->width() / 2);
  // The guide crosses page 0 at device y 60, in the guide colour.
  const QRectF page = h.layout().getPageRect(0);
  const QPoint onGuide = h.at(QPointF(page.center().x(), page.top() + 60)).toPoint();
  bool red = false;
  for (int dy = -1; dy <= 1 && !red; ++dy) {
    const QColor c =
        shot.pixelColor(h.view->viewport()->mapTo(h.host.get(), onGuide + QPoint(0, dy)));
    red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
  }
  EXPECT_TRUE(red);
  // Mouse moves mark their place on shown rulers only.
  h.view->updateRulerPosition(QPointF(100, 100));
  const double marked = horizontal->rulerPos();
  EXPECT_GE(marked, 0);
  h.view->setRulersVisible(false);
  h.view->updateRulerPosition(QPointF(300, 300));
  EXPECT_EQ(horizontal->rulerPos(), marked);
}

} // namespace
