// The crop tool in a real page view over engine pages: rectangles dragged
// out and dropped, zones and cursors, the page's limit, the keys and clicks
// that open the crop dialog, and a page view that goes away under its
// rectangle.
#include "EngineViewHarness.h"
#include "OneDocument.h"
#include "PageViewFakes.h"

#include "BuildinTool/BuildinTool.h"
#include "BuildinTool/CropTool.h"
#include "Common/RectHitTest.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSGlobalData.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <optional>

using namespace tessarin::test;

namespace {

// Stands in for the crop dialog: each call of the installed procedure adds one. It is a global
// because the procedure is a plain function that can't reach the fixture. The constructor sets it
// back to 0 for each test.
int gDialogOpened = 0;

void countDialog(void*)
{
  ++gDialogOpened;
}

class CropTool : public testing::Test {
protected:
  static void SetUpTestSuite() { StartEngine("crop-tool"); }

  // The order matters: the old shared data goes first, then the built-in tools are set up, and
  // only then can the crop tool be looked up by name. A constructor can't use ASSERT, so the tests
  // check tool_ themselves.
  CropTool()
  {
    YSGlobalData::destroySharedForTesting();
    InitBuildinTool();
    tool_ = DVAppGetToolByName(DUAtomFromString("Crop"));
    // The procedure is shared by the process, so the previous one is kept and put back by the
    // destructor.
    previousProc_ = GetCropPageExecuteProc();
    SetCropPageExecuteProc(&countDialog);
    gDialogOpened = 0;
    pdDoc_ = openDoc(makePdf(NewTestFile("crop-tool", "pdf"), 2));
    doc_ = std::make_unique<TextDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 800, 900);
    registry_ = std::make_unique<OneDocument>(doc_->dvDoc());
    hosts_.tool = tool_;
    if (tool_)
      tool_->Activate(tool_, 1);
  }
  // The crop state is global and can hold this view's handle, so it is cleared while the view
  // still exists. A test may have closed the view already, hence the check before Deactivate.
  ~CropTool() override
  {
    if (tool_ && view_)
      tool_->Deactivate(tool_);
    ClearCropRect();
    UnregisterCropDrawing();
    registry_.reset();
    CloseEngineView(view_, std::move(doc_), pdDoc_);
    hosts_.tool = nullptr;
    SetCropPageExecuteProc(previousProc_);
    YSGlobalData::destroySharedForTesting();
  }

  DVPageView handle() { return view_->handle(); }
  YSPageLayout& layout() { return *view_->getPageLayout(); }

  _t_DVPoint device(double x, double y)
  {
    layout().setLogicalPageNum(0);
    _t_DVPoint p{};
    layout().pointToDevice({FloatToDUFixed(x), FloatToDUFixed(y)}, &p.h, &p.v, 0);
    return p;
  }
  // Mouse events carry positions relative to the viewport widget, so the origin of the client
  // rectangle is taken off the view position.
  QPointF viewport(_t_DVPoint p)
  {
    return layout().devicePointToView(p.h, p.v) - view_->clientRect().topLeft();
  }

  // A press at a page point with a drag to another, queued for the page
  // view's tracking loop.
  void drag(double x, double y, double toX, double toY)
  {
    // The move and the release are queued before DoClick because the tool tracks the mouse inside
    // that call and returns when the drag is over. Posted events belong to Qt's queue, so they
    // aren't deleted here.
    const _t_DVPoint p = device(x, y);
    const QPointF to = viewport(device(toX, toY));
    QWidget* vp = view_->viewport();
    // The fake input reports the button as held for the length of the drag, in step with the
    // queued events.
    input_.buttons = Qt::LeftButton;
    QCoreApplication::postEvent(vp, new QMouseEvent(QEvent::MouseMove, to, vp->mapToGlobal(to),
                                                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(vp,
                                new QMouseEvent(QEvent::MouseButtonRelease, to, vp->mapToGlobal(to),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    layout().setLogicalPageNum(0);
    EXPECT_EQ(tool_->DoClick(tool_, handle(), p.h, p.v, 0, 1), 1);
    input_.buttons = Qt::NoButton;
  }

  static double at(DUFixed f) { return DUFixedToFloat(f); }

  FakePrefs prefs_;
  FakeDocHosts hosts_;
  FakeInput input_;
  _t_DVTool* tool_ = nullptr;
  CropPageExecuteProc previousProc_ = nullptr;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<TextDoc> doc_;
  std::unique_ptr<YSPageView> view_;
  std::unique_ptr<OneDocument> registry_;
};

// Covers three drags in a row: one that is kept, one too narrow to keep, and one that leaves the
// page.
TEST_F(CropTool, DragsOutAndDropsRectanglesInsideThePage)
{
  ASSERT_NE(tool_, nullptr);
  EXPECT_EQ(g_CropData.registered, 1);
  drag(100, 700, 300, 500);
  ASSERT_EQ(g_CropData.pageView, handle());
  EXPECT_EQ(g_CropData.pageNum, 0);
  // Page coordinates run upwards, so top (700) is greater than bottom (500). The margin of 2
  // points allows for rounding on the way through device coordinates.
  EXPECT_NEAR(at(g_CropData.cropRect.left), 100, 2);
  EXPECT_NEAR(at(g_CropData.cropRect.top), 700, 2);
  EXPECT_NEAR(at(g_CropData.cropRect.right), 300, 2);
  EXPECT_NEAR(at(g_CropData.cropRect.bottom), 500, 2);

  // A press outside starts a new rectangle; this one ends 4 points wide.
  drag(400, 300, 404, 100);
  EXPECT_EQ(g_CropData.pageView, nullptr);
  EXPECT_TRUE(IsCropBoxEmpty(g_CropData.cropRect));

  // Dragged past the page, the rectangle stops at its crop box.
  drag(400, 300, 900, -200);
  ASSERT_EQ(g_CropData.pageView, handle());
  EXPECT_LE(at(g_CropData.cropRect.right), 612.5);
  EXPECT_GE(at(g_CropData.cropRect.bottom), -0.5);
}

TEST_F(CropTool, ZonesGiveTheirCursorsAndDragTypes)
{
  ASSERT_NE(tool_, nullptr);
  drag(100, 700, 300, 500);
  ASSERT_EQ(g_CropData.pageView, handle());
  // The points follow from the rectangle 100-300 by 500-700. Zones 0 to 3 are the middles of the
  // left, top, right and bottom sides, 4 to 7 the corners top-left, top-right, bottom-left and
  // bottom-right, 8 the inside and 9 the outside.
  struct Case {
    double x, y;
    // Opposite sides share a cursor, and so do diagonally opposite corners. Drag types are
    // numbered differently from zones: corners 1 to 4 clockwise from the top left, then sides 5 to
    // 8 clockwise from the top, 0 inside and -1 outside.
    int32_t zone, cursor, dragType;
  } const cases[] = {
      {100, 600, 0, 33, 8},    {200, 700, 1, 35, 5},   {300, 600, 2, 33, 6},
      {200, 500, 3, 35, 7},    {100, 700, 4, 1204, 1}, {300, 700, 5, 1205, 2},
      {100, 500, 6, 1205, 4},  {300, 500, 7, 1204, 3}, {200, 600, 8, 1206, 0},
      {450, 200, 9, 1000, -1},
  };
  for (const Case& c : cases) {
    const _t_DVPoint p = device(c.x, c.y);
    const int32_t zone = CropToolZone(handle(), p.h, p.v);
    EXPECT_EQ(zone, c.zone) << c.x << "," << c.y;
    EXPECT_EQ(GetCursorId(zone), c.cursor) << zone;
    EXPECT_EQ(CropDragType(zone), c.dragType) << zone;
  }
}

TEST_F(CropTool, ReturnDoubleClickAndTheButtonOpenTheDialog)
{
  ASSERT_NE(tool_, nullptr);
  // The key goes on to the page view.
  EXPECT_EQ(tool_->DoKeyDown(tool_, 13, 0), 0);
  EXPECT_EQ(gDialogOpened, 1);
  EXPECT_EQ(tool_->DoKeyDown(tool_, 'a', 0), 0);
  EXPECT_EQ(gDialogOpened, 1);
  const _t_DVPoint p = device(200, 600);
  // The last argument is the click count, 2 here where drag() passes 1. No rectangle has been
  // drawn, so the dialog doesn't depend on one.
  EXPECT_EQ(tool_->DoClick(tool_, handle(), p.h, p.v, 0, 2), 1);
  EXPECT_EQ(gDialogOpened, 2);

  EXPECT_TRUE(CropToolMarked(nullptr));
  CropToolExecute(nullptr);
  EXPECT_EQ(gDialogOpened, 3);
  // With another tool or none current, the button only makes the crop tool current. It takes a
  // second press to open the dialog, so the count stays at 3.
  hosts_.tool = nullptr;
  EXPECT_FALSE(CropToolMarked(nullptr));
  CropToolExecute(nullptr);
  EXPECT_EQ(gDialogOpened, 3);
  EXPECT_EQ(hosts_.tool, tool_);
}

TEST_F(CropTool, APageViewGoingAwayTakesItsRectangle)
{
  ASSERT_NE(tool_, nullptr);
  drag(100, 700, 300, 500);
  ASSERT_EQ(g_CropData.pageView, handle());
  // The second rectangle is dragged after the tool was deactivated, so its removal has to come
  // from closing the view and not from the tool being switched off.
  tool_->Deactivate(tool_);
  drag(100, 700, 300, 500);
  ASSERT_EQ(g_CropData.pageView, handle());
  CloseEngineView(view_, nullptr, pdDoc_);
  EXPECT_EQ(g_CropData.pageView, nullptr);
  // Nothing is left to touch the freed view.
  ClearCropRect();
  EXPECT_EQ(g_CropData.pageView, nullptr);
}

} // namespace
