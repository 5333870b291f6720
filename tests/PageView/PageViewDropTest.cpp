// Drops on the page view: a registered drop handler sees the drag enter,
// gives the feedback rectangle and takes the drop on the page under the
// mouse; page-view drag data is taken only from drags of this process
// and only with a token this process issued.
#include "PageViewFakes.h"

#include "DVAPI/DVDropHandler.h"
#include "DVAPI/YSGlobalData.h"
#include "DVAPI/YSPtrArray.h"
#include "PageView/YSDragTokens.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSTrackView.h"
#include "UIUtil/YSColor.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// A fixture registers one handler made of free functions, and the tests drive a three-page view
// either with Qt drag events sent to the viewport or by calling the view's dragging methods
// directly. The handler's entries are plain function pointers with no place for test state, so
// what they see goes into the file-level gSeen. The fixture clears that record before each test
// and takes the handler out of the process-wide registry afterwards.
constexpr uint32_t kType = 0x7E57D0;
constexpr const char* kOwnFormat = "application/x-tessarin-test-drop";
// Only the address matters: it is the drop data the handler hands out, and the tests compare
// pointers with it.
int gMarker = 0;
struct Seen {
  // No page or page coordinate expected here is -1, so that value shows the callback was not
  // reached.
  int32_t canDropPage = -1;
  int32_t dropX = -1, dropY = -1;
  void* dropData = nullptr;
  int leaves = 0;
} gSeen;

uint32_t getType()
{
  return kType;
}
// The handler type is written even when the payload is empty, so a view that refuses such an
// answer has to put its own record back.
DUBool canAccept(DVDoc, const QMimeData* data, _t_DVDropData* out)
{
  if (!data->hasFormat(kOwnFormat))
    return 0;
  out->handlerType = kType;
  // Data of the empty format: says yes but gives no data to drop.
  out->dropData = data->data(kOwnFormat).isEmpty() ? nullptr : &gMarker;
  return 1;
}
DUBool canDropOnPage(DVDoc, int32_t page, _t_DVDropData*)
{
  gSeen.canDropPage = page;
  return 1;
}
// A 10 by 10 square centred on the point: x = 100, y = 80 gives 95, 75, 105, 85. The first test
// relies on that centre.
void feedbackRect(DVPageView, _t_DVDropData*, int32_t x, int32_t y, DVRect* rect)
{
  *rect = DVRect{x - 5, y - 5, x + 5, y + 5};
}
DUBool drop(DVPageView, _t_DVDropData* data, int32_t x, int32_t y)
{
  gSeen.dropX = x;
  gSeen.dropY = y;
  gSeen.dropData = data->dropData;
  return 1;
}
void dragLeave(DVPageView, _t_DVDropData*)
{
  ++gSeen.leaves;
}

bool gFromProcess = false;
// Ignores the event, so a test chooses the origin of a drag by setting the flag.
bool fakeSource(const QDropEvent*)
{
  return gFromProcess;
}

struct Drops : testing::Test {
  Drops() : h(uniformPages(3))
  {
    h.layOut(2, 0, 0.5);
    // The initialisers are positional and must follow the order of the struct's fields. The two
    // null entries are callbacks this handler does not offer.
    _t_DVDropHandler handler{sizeof(_t_DVDropHandler),
                             getType,
                             canAccept,
                             canDropOnPage,
                             feedbackRect,
                             nullptr,
                             drop,
                             nullptr,
                             dragLeave};
    DVAppRegisterDropHandler(&handler);
    // The check is process-wide too, so the one it replaces is kept for the destructor.
    previousCheck = YSDragTokens::setSourceCheck(fakeSource);
    gSeen = Seen{};
    gFromProcess = false;
  }
  ~Drops() override
  {
    YSDragTokens::setSourceCheck(previousCheck);
    // The registry is process-wide: take our handler out again.
    YSPtrArray* kept = YSGlobalData::shared().avDropHandlers();
    // Looked up before the removal, because the loop finds the entry by comparing pointers.
    DVDropHandler ours = DVAppGetDropHandlerByType(kType);
    for (std::size_t i = 0; kept && i < kept->count(); ++i)
      if (kept->pointerAtIndex(i) == ours) {
        // Removed before it is freed, so the list does not hold a dangling pointer. The loop stops
        // here because the removal changes the count and the indexes.
        kept->removePointerAtIndex(i);
        std::free(ours);
        break;
      }
  }
  // Members are destroyed after the destructor body, so the view closes when the handler has
  // already left the registry.
  ViewHarness h;
  YSDragTokens::SourceCheck previousCheck = nullptr;
};

TEST_F(Drops, ADropReachesTheHandlerOnThePageUnderTheMouse)
{
  QMimeData data;
  data.setData(kOwnFormat, "x");
  const QPointF pos = h.pageCentre(1);
  QWidget* vp = h.view->viewport();
  QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(gSeen.canDropPage, 1);
  // The feedback overlay is up, with the handler's rectangle around the point.
  ASSERT_NE(h.view->dragView, nullptr);
  EXPECT_EQ(h.view->draggingPageNum, 1);
  // The event position was rounded to whole pixels and the handler takes whole numbers, so the two
  // centres may differ slightly.
  const QPointF off = h.view->dropRect.center() - h.layout().getPageRect(1).center();
  EXPECT_LE(off.manhattanLength(), 2.0);

  QDropEvent dropEvent(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &dropEvent);
  EXPECT_TRUE(dropEvent.isAccepted());
  const QRectF page = h.layout().getPageRect(1);
  // The drop point arrives relative to the page, not the view, so a drop at the centre reads as
  // half the page's size. The centre is equally far from top and bottom, so this does not tell
  // which way y runs.
  EXPECT_NEAR(gSeen.dropX, page.width() / 2, 1.0);
  EXPECT_NEAR(gSeen.dropY, page.height() / 2, 1.0);
  EXPECT_EQ(gSeen.dropData, &gMarker);
  EXPECT_EQ(h.view->dragView, nullptr);
  // This value means that no drop data is held any more.
  EXPECT_EQ(h.view->dropData.handlerType, uint32_t(-1));
}

// Calls the view directly, so the points are view points and need no conversion to the viewport.
TEST_F(Drops, LeavingTellsTheHandlerAndOutsideThePagesNothingDrops)
{
  QMimeData data;
  data.setData(kOwnFormat, "x");
  const QPointF onPage = h.layout().getPageRect(0).center();
  EXPECT_EQ(h.view->draggingEntered(&data, false, onPage), Qt::CopyAction);
  // Left of every page.
  EXPECT_EQ(h.view->draggingUpdated(QPointF(-50, onPage.y())), Qt::IgnoreAction);
  EXPECT_FALSE(h.view->performDragOperation(QPointF(-50, onPage.y())));
  h.view->draggingExited();
  // Exactly one notice, although an update and a failed drop outside the pages came before the
  // exit.
  EXPECT_EQ(gSeen.leaves, 1);
  EXPECT_EQ(h.view->dragView, nullptr);
}

TEST_F(Drops, PageViewDragDataNeedsThisProcessAndAKnownToken)
{
  int handlerData = 0;
  // The bytes of the drag carry the type and this number, and an accepted drag must lead back to
  // the pointer registered here.
  const uint64_t token = YSDragTokens::issue(kType, &handlerData);
  // Each refused row differs from the accepted first one in a single respect, so a failure points
  // at the check concerned.
  struct Case {
    const char* name;
    bool fromProcess;
    QByteArray bytes;
    void* expected; // null: not accepted
  } cases[] = {
      {"own drag with a known token", true, YSDragTokens::pageViewDragData(kType, token),
       &handlerData},
      {"another program's drag", false, YSDragTokens::pageViewDragData(kType, token), nullptr},
      {"unknown token", true, YSDragTokens::pageViewDragData(kType, token + 1000), nullptr},
      {"token of another handler type", true, YSDragTokens::pageViewDragData(kType + 1, token),
       nullptr},
      {"short data", true, YSDragTokens::pageViewDragData(kType, token).left(12), nullptr},
  };
  const QPointF onPage = h.layout().getPageRect(0).center();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMimeData data;
    data.setData(YSDragTokens::kPageViewDragFormat, c.bytes);
    gFromProcess = c.fromProcess;
    // Events need viewport points, so the view point goes through at() first.
    QDragEnterEvent enter(h.at(onPage).toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(h.view->viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.expected != nullptr);
    EXPECT_EQ(h.view->dropData.dropData, c.expected);
    // Ends the drag so that the data of an accepted row cannot carry over into the next.
    h.view->draggingEnd();
  }
  // Another program's page-view data with a format a handler takes goes to
  // that handler instead.
  QMimeData both;
  both.setData(YSDragTokens::kPageViewDragFormat, YSDragTokens::pageViewDragData(kType, token));
  both.setData(kOwnFormat, "x");
  // The last row left the flag true, so it has to be cleared for a drag from elsewhere.
  gFromProcess = false;
  EXPECT_EQ(h.view->draggingEntered(&both, false, onPage), Qt::CopyAction);
  // Both routes would give kType as the handler type, so the pointer tells them apart: &gMarker
  // comes from canAccept, &handlerData would have come from the token.
  EXPECT_EQ(h.view->dropData.dropData, &gMarker);
  EXPECT_EQ(h.view->dropData.handlerType, kType);
  h.view->draggingEnd();
  // handlerData ends with this test, so the token that leads to it is withdrawn first.
  YSDragTokens::revoke(token);
}

TEST_F(Drops, AnAcceptWithoutDataIsRefused)
{
  QMimeData data;
  data.setData(kOwnFormat, QByteArray());
  QDragEnterEvent enter(h.pageCentre(0).toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(h.view->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  // canAccept had written kType, so this shows that the refused answer was not kept.
  EXPECT_EQ(h.view->dropData.handlerType, uint32_t(-1));
  EXPECT_EQ(h.view->dragView, nullptr);
}

TEST_F(Drops, WithoutItsOwnFeedbackTheDraggedImageIsOutlinedAtTheDropRectangle)
{
  QMimeData data;
  data.setData(kOwnFormat, "x");
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  data.setImageData(red);
  const QPointF pos = h.pageCentre(0);
  QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.view->viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  ASSERT_NE(h.view->dragView, nullptr);
  const QRectF rect = h.view->dropRect;
  ASSERT_FALSE(rect.isEmpty());

  const QImage shot = h.view->viewport()->grab().toImage();
  // The drop rectangle is in view coordinates while the grabbed image starts at the viewport's
  // corner, so the client origin is subtracted.
  const QPointF origin = h.view->clientRect().topLeft();
  const QPoint centre = (rect.center() - origin).toPoint();
  EXPECT_EQ(QColor(shot.pixel(centre)), QColor(Qt::red));
  const QColor stroke = YSColor::dropRectStrokeColor().resolve(h.view);
  bool outlined = false;
  // Rounding can put the line one row off, so three rows are searched: a top edge at 150.5 is cut
  // to 150 and rows 149 to 151 are tried. The tolerance of 40 per channel allows for blending.
  for (int dy = -1; dy <= 1; ++dy) {
    const QColor c(shot.pixel(QPoint(centre.x(), int(rect.top() - origin.y()) + dy)));
    outlined = outlined || (std::abs(c.red() - stroke.red()) < 40 &&
                            std::abs(c.green() - stroke.green()) < 40 &&
                            std::abs(c.blue() - stroke.blue()) < 40);
  }
  EXPECT_TRUE(outlined);
  h.view->draggingExited();
}

} // namespace
