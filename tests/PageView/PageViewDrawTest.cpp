// Feedback shapes, invalidation, overlays and screenshots of the page
// view in every layout mode.
#include "PageViewFakes.h"

#include "PageView/YSAssistantView.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSFeedbackGeometry.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSSelectionView.h"
#include "UIUtil/YSColor.h"
#include "common/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

bool sameRect(const DVRect& a, const DVRect& b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Feedback, OutlineWidthIsHeldToHalfTheRectangle)
{
  // 10 by 4 points, line width 8 at scale 1: 2 points wide.
  EXPECT_DOUBLE_EQ(outlineGeometry(QRectF(0, 0, 10, 4), 8, 1).width, 2);
  // At scale 2 a line of 2 pixels is one point.
  const YSOutlineGeometry g = outlineGeometry(QRectF(10, 10, 50, 50), 2, 2);
  EXPECT_DOUBLE_EQ(g.width, 1);
  EXPECT_EQ(g.rect, QRectF(10.5, 10.5, 49, 49));
  // At scale 1 the path is pixel-aligned: inward, grown by 1, less half a
  // point of height.
  EXPECT_EQ(outlineGeometry(QRectF(10.2, 10.2, 20, 20), 1, 1).rect, QRectF(10, 10, 20, 19.5));
}

TEST(Feedback, HandlesInDrawingOrderAndClippedToTheRectangle)
{
  const DVRect r{0, 0, 40, 20};
  const std::vector<DVRect> corners = handleSquares(r, false, 1);
  const std::vector<DVRect> expected = {
      {1, 1, 5, 5}, {35, 1, 39, 5}, {35, 15, 39, 19}, {1, 15, 5, 19}};
  ASSERT_EQ(corners.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(sameRect(corners[i], expected[i])) << i;

  const std::vector<DVRect> all = handleSquares(r, true, 1);
  ASSERT_EQ(all.size(), 8u);
  // Top middle at c + (e - c - 4) / 2 = 1 + 17; right middle at y = 1 + 7.
  EXPECT_TRUE(sameRect(all[1], DVRect{18, 1, 22, 5}));
  EXPECT_TRUE(sameRect(all[3], DVRect{35, 8, 39, 12}));
  EXPECT_TRUE(sameRect(all[7], DVRect{1, 8, 5, 12}));

  // Narrower than 8 pixels: the squares overlap and stay inside.
  for (const DVRect& s : handleSquares(DVRect{0, 0, 6, 6}, true, 0)) {
    EXPECT_GE(s.left, 0);
    EXPECT_LE(s.right, 6);
    EXPECT_GE(s.top, 0);
    EXPECT_LE(s.bottom, 6);
  }
}

TEST(Feedback, DrawingGoesToTheCurrentPainterInViewPoints)
{
  ViewHarness h(uniformPages(1));
  h.layOut(2, 0, 1.0);
  const QRectF page = h.layout().getPageRect(0);
  QImage image(900, 900, QImage::Format_ARGB32);
  image.fill(Qt::gray);
  const QPoint o = page.topLeft().toPoint();
  {
    QPainter painter(&image);
    YSPainterScope scope(&painter);
    // A raised bevel: light top and left, dark right and bottom.
    h.view->insetRect(DVRect{10, 10, 30, 30}, false);
    h.view->setClrDraw(Qt::red);
    h.view->drawAVRect(DVRect{50, 50, 60, 60});
  }
  EXPECT_EQ(image.pixelColor(o + QPoint(15, 10)), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(o + QPoint(10, 15)), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(o + QPoint(29, 15)), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(o + QPoint(15, 29)), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(o + QPoint(55, 55)), QColor(Qt::red));
  // Without a painter nothing is drawn and nothing fails.
  h.view->drawAVRect(DVRect{0, 0, 5, 5});
}

// Counts the page view's paints.
class CountingView : public YSPageView {
public:
  using YSPageView::YSPageView;
  int paints = 0;

protected:
  void drawRect(QPainter& painter, const QRectF& dirty) override
  {
    ++paints;
    YSPageView::drawRect(painter, dirty);
  }
};

TEST(Invalidation, DeviceInvalidationWaitsOutTheDrawTimer)
{
  FakePrefs prefs;
  FakeDoc doc(uniformPages(2));
  CountingView view(&prefs);
  view.resize(400, 300);
  view.show();
  view.viewDidLoad(&doc, nullptr);
  QApplication::processEvents();
  const DVRect rect{0, 0, 50, 50};

  view.paints = 0;
  view.setInDrawTimer(true);
  view.invalidateRect(&rect);
  view.invalidateRect(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(view.paints, 0);

  const _t_DURealRect viewRect{0, 0, 50, 50};
  view.invalidateViewRect(&viewRect);
  QApplication::processEvents();
  EXPECT_EQ(view.paints, 1) << "view rectangles are not held back";

  view.setInDrawTimer(false);
  view.invalidateRect(&rect);
  QApplication::processEvents();
  EXPECT_EQ(view.paints, 2);
  // No selection overlay: nothing to do.
  view.invalidateSelection(&rect);
  view.willClose();
}

// What the last assistant drawing was handed.
struct AssistantCall {
  DVPageView pageView = nullptr;
  void* assistantView = nullptr;
  QRectF rect;
  void* data = nullptr;
};
AssistantCall gAssistantCall;

void fillRed(DVPageView pageView, void* assistantView, const _t_DVViewRectD* rect, void* data)
{
  gAssistantCall = {pageView, assistantView, QRectF(rect->x, rect->y, rect->width, rect->height),
                    data};
  YSCurrentPainter()->fillRect(gAssistantCall.rect, Qt::red);
}

// Stands for a note pop-up on the page view: found by its class name.
class YPopupAnnotView : public QWidget {
  Q_OBJECT

public:
  using QWidget::QWidget;
};

TEST(Overlays, AssistantViewsSitBelowTheSelectionAndStayOutOfExports)
{
  ViewHarness h(uniformPages(2), 400, 300);
  h.layOut(2, 0, 0.3);
  EXPECT_EQ(h.view->addAssistantView(nullptr, nullptr), nullptr);

  h.view->setSelectionView(new YSSelectionView(h.view));
  int data = 0;
  auto* assistant = static_cast<YSAssistantView*>(h.view->addAssistantView(fillRed, &data));
  ASSERT_NE(assistant, nullptr);
  const QObjectList& order = h.view->viewport()->children();
  EXPECT_LT(order.indexOf(assistant), order.indexOf(h.view->selectionView()));
  EXPECT_EQ(h.view->assistantViews().size(), 1);

  gAssistantCall = {};
  QApplication::processEvents();
  EXPECT_EQ(h.view->grab().toImage().pixelColor(200, 150), QColor(Qt::red));
  EXPECT_NE(h.view->renderToImage().pixelColor(200, 150), QColor(Qt::red));
  // The page view, the assistant view, the part to draw inside its bounds
  // (in the page view's points), the data.
  EXPECT_EQ(gAssistantCall.pageView, h.view->handle());
  EXPECT_EQ(gAssistantCall.assistantView, assistant);
  EXPECT_EQ(gAssistantCall.data, &data);
  const QRectF bounds(h.view->clientRect().topLeft(), QSizeF(assistant->size()));
  EXPECT_FALSE(gAssistantCall.rect.isEmpty());
  EXPECT_TRUE(bounds.contains(gAssistantCall.rect)) << "not clipped to the view";

  h.view->removeAssistantView(assistant);
  EXPECT_TRUE(h.view->assistantViews().isEmpty());
  h.view->removeAssistantView(nullptr);
}

TEST(Overlays, WithoutASelectionOverlayAnAssistantViewSitsBelowTheNotes)
{
  ViewHarness h(uniformPages(2), 400, 300);
  h.layOut(2, 0, 0.3);
  auto* note = new YPopupAnnotView(h.view->viewport());
  note->setGeometry(150, 100, 100, 100);
  note->setAutoFillBackground(true);
  note->show();
  auto* assistant = static_cast<YSAssistantView*>(h.view->addAssistantView(fillRed, nullptr));
  ASSERT_NE(assistant, nullptr);
  const QObjectList& order = h.view->viewport()->children();
  EXPECT_LT(order.indexOf(assistant), order.indexOf(note));
  QApplication::processEvents();
  const QImage shot = h.view->grab().toImage();
  EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
  EXPECT_NE(shot.pixelColor(200, 150), QColor(Qt::red)) << "the drawing covers the note";
  h.view->removeAssistantView(assistant);
  delete note;
}

TEST(Overlays, PageRangeOfARectangle)
{
  ViewHarness h(uniformPages(5), 400, 300);
  h.layOut(2, 0, 0.3);
  int64_t first = -1, last = -1;
  const QRectF p1 = h.layout().getPageRect(1), p3 = h.layout().getPageRect(3);
  h.view->getPageRangeForRect(QRectF(p1.center(), p3.center() + QPointF(10, 0)), &first, &last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 3);
  // Meeting no page: the first and last candidates.
  h.view->getPageRangeForRect(QRectF(-100, -100, 10, 10), &first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 4);
}

// Screenshots of every layout mode: grey around, white where the layout
// puts each shown page.
TEST(Screenshots, EveryLayoutModeShowsWhitePagesOnGrey)
{
  const QString dir = QString::fromStdString(processTempRoot()) + "/shots";
  QDir().mkpath(dir);
  for (int16_t mode = 1; mode <= 7; ++mode) {
    SCOPED_TRACE(mode);
    ViewHarness h({{612, 792}, {612, 792}, {792, 612}, {612, 792}, {400, 500}}, 800, 600);
    // The theme's page-view background.
    const QColor grey = YSColor::pageViewBackgroundColor().resolve(h.view);
    h.layOut(mode, 0, 0.3);
    QApplication::processEvents();
    const QImage shot = h.view->grab().toImage();
    const QString name = QString("mode%1.png").arg(mode);
    ASSERT_TRUE(shot.save(dir + "/" + name));

    const QRectF client = h.view->clientRect();
    int whitePages = 0;
    for (int64_t page = 0; page < h.layout().numPages(); ++page) {
      const QRectF r = h.layout().getPageRect(page);
      if (h.layout().isPageMode() &&
          (page < h.layout().firstVisiblePage || page > h.layout().lastVisiblePage))
        continue;
      if (!client.contains(r.center()))
        continue;
      const QPoint c = (r.center() - client.topLeft()).toPoint();
      EXPECT_EQ(shot.pixel(c), QColor(Qt::white).rgb()) << "page " << page;
      // Just outside the page's left edge: background.
      const QPoint outside = (QPointF(r.left() - 2, r.center().y()) - client.topLeft()).toPoint();
      EXPECT_EQ(shot.pixel(outside), grey.rgb()) << "left of page " << page;
      ++whitePages;
    }
    EXPECT_GE(whitePages, 1);
    EXPECT_EQ(shot.pixel(1, 1), grey.rgb());
  }
}

} // namespace

#include "PageViewDrawTest.moc"
