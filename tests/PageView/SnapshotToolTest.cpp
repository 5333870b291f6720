// The snapshot tool and its "Bitmap" selection in a real page view over an
// engine page whose crop box is smaller than the page: clicks, drags,
// areas outside the crop box, the menu's corner, the copy's size and
// content, and the render limit at high magnification.
#include "EngineViewHarness.h"
#include "OneDocument.h"
#include "PageViewFakes.h"
#include "ServedSelection.h"

#include "BuildinSelection/GraphicSelServer.h"
#include "BuildinSelection/ImageRender.h"
#include "BuildinTool/BuildinTool.h"
#include "BuildinTool/SnapshotTool.h"
#include "DVAPI/DVGrafSelect.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/YSGlobalData.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "Viewer/FakeViewHost.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <optional>

using namespace tessarin::test;

namespace {

int gMenus = 0;
QPoint gMenuAt;

void* countMenu(void*, int16_t x, int16_t y, DUBool, int32_t)
{
  ++gMenus;
  gMenuAt = QPoint(x, y);
  return nullptr;
}

// Black square at (150, 500)-(250, 600); the crop box leaves 100 points
// of page on each side.
std::string snapshotPdf(const std::string& path)
{
  PageSpec page;
  page.extra = "/CropBox [100 100 500 700]";
  page.content = "0 0 0 rg 150 500 100 100 re f";
  return makePdf(path, {page});
}

class SnapshotTool : public testing::Test {
protected:
  static void SetUpTestSuite() { StartEngine("snapshot-tool"); }

  SnapshotTool()
  {
    YSGlobalData::destroySharedForTesting();
    InitBuildinTool();
    RegisterGraphicSelServer();
    hosts_.tool = DVAppGetToolByName(DUAtomFromString("Snapshot"));
    previousPopUp_ = DVPageViewSetMenuPopUpProc(&countMenu);
    gMenus = 0;
    pdDoc_ = openDoc(snapshotPdf(NewTestFile("snapshot-tool", "pdf")));
    doc_ = std::make_unique<TextDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 800, 900);
    views_.view = view_->handle();
    registry_ = std::make_unique<OneDocument>(dvDoc());
  }
  ~SnapshotTool() override
  {
    selection_.clearSelection(dvDoc(), 0);
    registry_.reset();
    CloseEngineView(view_, std::move(doc_), pdDoc_);
    hosts_.tool = nullptr;
    DVPageViewSetMenuPopUpProc(previousPopUp_);
    YSGlobalData::destroySharedForTesting();
  }

  DVDoc dvDoc() const { return doc_->dvDoc(); }
  DVPageView handle() { return view_->handle(); }
  YSPageLayout& layout() { return *view_->getPageLayout(); }

  _t_DVPoint device(double x, double y)
  {
    layout().setLogicalPageNum(0);
    _t_DVPoint p{};
    layout().pointToDevice({FloatToDUFixed(x), FloatToDUFixed(y)}, &p.h, &p.v, 0);
    return p;
  }
  QPointF viewport(_t_DVPoint p)
  {
    return layout().devicePointToView(p.h, p.v) - view_->clientRect().topLeft();
  }

  // A press at a page point; the release, after a move when a second
  // point is given, is queued for the tool's drag loop.
  DUBool press(double x, double y, std::optional<QPointF> to = {})
  {
    const _t_DVPoint p = device(x, y);
    const QPointF end = viewport(to ? device(to->x(), to->y()) : p);
    QWidget* vp = view_->viewport();
    input_.buttons = Qt::LeftButton;
    if (to)
      QCoreApplication::postEvent(vp,
                                  new QMouseEvent(QEvent::MouseMove, end, vp->mapToGlobal(end),
                                                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(vp, new QMouseEvent(QEvent::MouseButtonRelease, end,
                                                    vp->mapToGlobal(end), Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
    layout().setLogicalPageNum(0);
    const DUBool taken = hosts_.tool->DoClick(hosts_.tool, handle(), p.h, p.v, 0, 1);
    input_.buttons = Qt::NoButton;
    QCoreApplication::removePostedEvents(vp);
    return taken;
  }

  DVGrafSelect area()
  {
    return selection_.type == DUAtomFromString("Bitmap")
               ? static_cast<DVGrafSelect>(selection_.data)
               : nullptr;
  }

  static double at(DUFixed f) { return DUFixedToFloat(f); }

  FakePrefs prefs_;
  FakeDocHosts hosts_;
  ServedSelection selection_;
  FakeInput input_;
  viewer_test::FakeViewHost views_;
  DVMenuPopUpProc previousPopUp_ = nullptr;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<TextDoc> doc_;
  std::unique_ptr<YSPageView> view_;
  std::unique_ptr<OneDocument> registry_;
};

TEST_F(SnapshotTool, AClickTakesTheWholePageAndASecondClickOnlyDeselects)
{
  ASSERT_NE(hosts_.tool, nullptr);
  ASSERT_TRUE(press(300, 400));
  DVGrafSelect sel = area();
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->pageView, handle());
  EXPECT_EQ(sel->pageNum, 0);
  EXPECT_NEAR(at(sel->rect.left), 100, 1);
  EXPECT_NEAR(at(sel->rect.bottom), 100, 1);
  EXPECT_NEAR(at(sel->rect.right), 500, 1);
  EXPECT_NEAR(at(sel->rect.top), 700, 1);
  EXPECT_EQ(gMenus, 1);

  EXPECT_TRUE(press(300, 400));
  EXPECT_EQ(area(), nullptr);
  EXPECT_EQ(gMenus, 1);

  // With nothing selected again, the next click selects the page anew.
  EXPECT_TRUE(press(300, 400));
  EXPECT_NE(area(), nullptr);
  EXPECT_EQ(gMenus, 2);
}

TEST_F(SnapshotTool, ADragSelectsItsAreaHeldToTheCropBox)
{
  ASSERT_TRUE(press(150, 600, QPointF(350, 500)));
  DVGrafSelect sel = area();
  ASSERT_NE(sel, nullptr);
  EXPECT_NEAR(at(sel->rect.left), 150, 1);
  EXPECT_NEAR(at(sel->rect.top), 600, 1);
  EXPECT_NEAR(at(sel->rect.right), 350, 1);
  EXPECT_NEAR(at(sel->rect.bottom), 500, 1);
  // Pressed at the top left, the menu comes up at the bottom right.
  const _t_DVPoint corner = device(350, 500);
  const QPoint screen = view_->viewport()->mapToGlobal(viewport(corner).toPoint());
  EXPECT_NEAR(gMenuAt.x(), screen.x(), 2);
  EXPECT_NEAR(gMenuAt.y(), screen.y(), 2);

  // Across the crop box's edge only the part inside is kept.
  ASSERT_TRUE(press(450, 650, QPointF(560, 720)));
  sel = area();
  ASSERT_NE(sel, nullptr);
  EXPECT_NEAR(at(sel->rect.right), 500, 0.5);
  EXPECT_NEAR(at(sel->rect.top), 700, 0.5);

  // Wholly outside it nothing is selected and the press is not taken.
  const int menus = gMenus;
  EXPECT_FALSE(press(40, 400, QPointF(80, 300)));
  EXPECT_EQ(area(), nullptr);
  EXPECT_EQ(gMenus, menus);
}

TEST_F(SnapshotTool, APageViewGoingAwayOrAnotherToolTakesTheArea)
{
  ASSERT_TRUE(press(150, 600, QPointF(350, 500)));
  ASSERT_NE(area(), nullptr);
  Notify_DVPageViewWillDestroy(handle());
  EXPECT_EQ(area(), nullptr);

  ASSERT_TRUE(press(150, 600, QPointF(350, 500)));
  ASSERT_NE(area(), nullptr);
  hosts_.tool->Deactivate(hosts_.tool);
  EXPECT_EQ(area(), nullptr);
}

TEST(SnapshotMenu, TheCornerAcrossFromThePress)
{
  const DVRect r{10, 20, 110, 70};
  struct Case {
    int32_t x, y, menuX, menuY;
  } const cases[] = {
      {10, 20, 110, 70}, // top left
      {110, 70, 10, 20}, // bottom right
      {110, 20, 10, 70}, // top right
      {10, 70, 110, 20}, // bottom left
      {50, 20, 50, 70},  // on the top edge only
      {50, 40, 50, 40},  // on no edge: the click's whole page
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    SnapshotMenuCorner(r, c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.menuX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.menuY) << c.x << "," << c.y;
  }
}

// The copy has the area's size in the window's pixels and shows what the
// page draws there: the black square fills the left half.
TEST_F(SnapshotTool, CopyPutsTheAreaAsDrawnOnTheClipboard)
{
  ASSERT_TRUE(press(150, 600, QPointF(350, 500)));
  _t_DVDocSelectionServer* server = DVDocGetSelectionServerByType(DUAtomFromString("Bitmap"));
  ASSERT_TRUE(server && server->Copy && server->CanCopy);
  ASSERT_TRUE(server->CanCopy(dvDoc(), area()));
  QGuiApplication::clipboard()->clear();
  server->Copy(dvDoc(), area());
  const QImage copied = QGuiApplication::clipboard()->image();
  const double ratio = PageViewPixelRatio(handle());
  const double perPoint = layout().getPageDevRect(0).width() / 400.0;
  EXPECT_NEAR(perPoint, 1.0, 0.01); // the view is at 100 %
  EXPECT_NEAR(copied.width(), 200 * ratio, 1.0);
  EXPECT_NEAR(copied.height(), 100 * ratio, 1.0);
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/tiff"));
  EXPECT_LT(qGray(copied.pixel(copied.width() / 4, copied.height() / 2)), 64);
  EXPECT_GT(qGray(copied.pixel(copied.width() * 3 / 4, copied.height() / 2)), 192);
}

// Far past the render limit the area is drawn smaller, not refused, and
// still shows the same picture.
TEST_F(SnapshotTool, AHugeCopyIsHeldToTheRenderLimit)
{
  const _t_DUFixedRect rect{FloatToDUFixed(150), FloatToDUFixed(600), FloatToDUFixed(350),
                            FloatToDUFixed(500)};
  const double ratio = 100; // 20,000 x 10,000 pixels asked for
  const QImage image = RenderPageArea(handle(), 0, rect, ratio);
  int32_t w = 0, h = 0;
  FitImageRenderSize(20000, 10000, &w, &h);
  ASSERT_EQ(image.size(), QSize(w, h));
  EXPECT_LE(int64_t(w) * h, int64_t(64) * 1024 * 1024);
  EXPECT_LT(qGray(image.pixel(w / 4, h / 2)), 64);
  EXPECT_GT(qGray(image.pixel(w * 3 / 4, h / 2)), 192);
}

} // namespace
