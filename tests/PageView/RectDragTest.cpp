// Rectangle drags: the rectangle rule for every handle, minimum size,
// Shift, snapping and limits; the tracking loop driven by posted events;
// the across-pages drag and its caller's drawing procedure.
#include "PageViewFakes.h"

#include "DVAPI/DVPageViewDraw.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSRectDrag.h"

#include <QApplication>
#include <QMouseEvent>

#include <optional>

#include <gtest/gtest.h>

using namespace tessarin::test;

// Found by argument lookup: DVRect lives in the global namespace.
static bool operator==(const DVRect& a, const DVRect& b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// GoogleTest prints a mismatched rectangle through this operator, in the order left, top, right,
// bottom; without it a failure would show raw bytes.
static std::ostream& operator<<(std::ostream& os, const DVRect& r)
{
  return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// Snaps each coordinate given to the nearest ten.
class SnapTens final : public YSPointSnap {
public:
  // Either pointer may be null, which leaves that axis alone. Adding 5 before the integer division
  // rounds: 313 gives 318 / 10 * 10 = 310, and 217 gives 222 / 10 * 10 = 220.
  void snap(int32_t* x, int32_t* y) const override
  {
    for (int32_t* v : {x, y})
      if (v)
        *v = (*v + 5) / 10 * 10;
  }
};

TEST(RectRule, HandlesMinimumSizeShiftSnapAndLimits)
{
  constexpr DVRect k200x100{100, 100, 300, 200};
  constexpr DVRect kLimit{0, 0, 500, 400};
  // 700 x 600, larger than kLimit both ways, so no move can fit it inside. Moved by -50 it would
  // span 50 to 750; the rule settles on left 0 and top 0 and keeps the size.
  constexpr DVRect kHuge{100, 100, 800, 700};
  // The rows fill these fields by position, so a field added or reordered here shifts the values
  // of every row.
  struct Case {
    const char* name;
    int32_t handle;
    int32_t dx, dy;
    // 1 stands for Shift. On a resize it keeps the proportions: 200 x 100 widened to 300 becomes
    // 150 high, so bottom goes from 200 to 250. On a move it drops the smaller offset, and for
    // equal offsets the vertical one.
    uint32_t modifiers = 0;
    DVRect start = k200x100;
    // A move is pushed back whole, a resize is cut: 250 to the right puts the right edge at 550,
    // so the move ends at 300 to 500, while the resize keeps left at 100 and stops at 500.
    std::optional<DVRect> limit = std::nullopt;
    // Without a minimum, a corner dragged past its opposite swaps sides: right 300 - 300 = 0 gives
    // 0 to 100. With a 20 x 10 minimum the rectangle stops at 120, 110 instead.
    std::optional<QSize> minSize = std::nullopt;
    bool snapTens = false;
    DVRect expected{};
  } cases[] = {
      {"top-left", kYSDragTopLeft, 50, 30, 0, k200x100, {}, {}, false, {150, 130, 300, 200}},
      {"top-right", kYSDragTopRight, 50, -30, 0, k200x100, {}, {}, false, {100, 70, 350, 200}},
      {"bottom-right",
       kYSDragBottomRight,
       10,
       20,
       0,
       k200x100,
       {},
       {},
       false,
       {100, 100, 310, 220}},
      {"bottom-left", kYSDragBottomLeft, -10, 20, 0, k200x100, {}, {}, false, {90, 100, 300, 220}},
      {"top edge", kYSDragTop, 7, -20, 0, k200x100, {}, {}, false, {100, 80, 300, 200}},
      {"right edge", kYSDragRight, 100, 9, 0, k200x100, {}, {}, false, {100, 100, 400, 200}},
      {"bottom edge", kYSDragBottom, 9, 50, 0, k200x100, {}, {}, false, {100, 100, 300, 250}},
      {"left edge", kYSDragLeft, -40, 9, 0, k200x100, {}, {}, false, {60, 100, 300, 200}},
      {"unknown handle", 9, 40, 40, 0, k200x100, {}, {}, false, k200x100},
      {"past the opposite corner",
       kYSDragBottomRight,
       -300,
       -200,
       0,
       k200x100,
       {},
       {},
       false,
       {0, 0, 100, 100}},
      {"minimum size",
       kYSDragBottomRight,
       -300,
       -200,
       0,
       k200x100,
       {},
       QSize(20, 10),
       false,
       {100, 100, 120, 110}},
      {"shift widens 200x100 to 300",
       kYSDragRight,
       100,
       0,
       1,
       k200x100,
       {},
       {},
       false,
       {100, 100, 400, 250}},
      {"shift on the top edge",
       kYSDragTop,
       0,
       -50,
       1,
       k200x100,
       {},
       {},
       false,
       {100, 50, 400, 200}},
      {"shift move keeps the larger axis",
       kYSDragMove,
       30,
       10,
       1,
       k200x100,
       {},
       {},
       false,
       {130, 100, 330, 200}},
      {"shift move vertical",
       kYSDragMove,
       10,
       30,
       1,
       k200x100,
       {},
       {},
       false,
       {100, 130, 300, 230}},
      {"shift move tie keeps y",
       kYSDragMove,
       20,
       20,
       1,
       k200x100,
       {},
       {},
       false,
       {120, 100, 320, 200}},
      {"move past the limit shifts back",
       kYSDragMove,
       250,
       0,
       0,
       k200x100,
       kLimit,
       {},
       false,
       {300, 100, 500, 200}},
      {"resize past the limit clips",
       kYSDragRight,
       250,
       0,
       0,
       k200x100,
       kLimit,
       {},
       false,
       {100, 100, 500, 200}},
      {"larger than the limit keeps left and top",
       kYSDragMove,
       -50,
       -50,
       0,
       kHuge,
       kLimit,
       {},
       false,
       {0, 0, 700, 600}},
      {"snapped corner",
       kYSDragBottomRight,
       13,
       17,
       0,
       k200x100,
       {},
       {},
       true,
       {100, 100, 310, 220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YSRectRule rule;
    // The press lies outside the start rectangle on purpose: the rule works from the distance
    // between press and current point, so where the press was must not matter.
    rule.xStart = 500;
    rule.yStart = 500;
    rule.xNow = 500 + c.dx;
    rule.yNow = 500 + c.dy;
    rule.start = c.start;
    rule.handle = c.handle;
    rule.modifiers = c.modifiers;
    if (c.limit)
      rule.limit = &*c.limit;
    // The size counts through its own flag; rows without a minimum leave the flag as the rule sets
    // it up.
    if (c.minSize) {
      rule.hasMinSize = true;
      rule.minWidth = c.minSize->width();
      rule.minHeight = c.minSize->height();
    }
    // Declared outside the if, because the rule keeps a pointer to it that must still be valid
    // when snapRectCommon runs.
    const SnapTens snapTens;
    if (c.snapTens)
      rule.snap = &snapTens;
    EXPECT_EQ(snapRectCommon(rule), c.expected);
  }
}

constexpr DVRect kStart{10, 10, 60, 40};

struct Drag : testing::Test {
  Drag() : h(uniformPages(3))
  {
    h.layOut(2, 0, 0.5);
    // The drag needs the button to read as held when it starts; with no button down it answers the
    // start rectangle at once.
    input.buttons = Qt::LeftButton;
  }
  // Queues a drag to the viewport point and the release there; the drag
  // loop reads them.
  void queueDragTo(QPointF pos)
  {
    QWidget* vp = h.view->viewport();
    // Posted rather than sent, so both events wait until the drag loop takes them; Qt owns and
    // deletes them. The move reports the left button as held, and the release at the same point
    // ends the loop without moving further.
    QCoreApplication::postEvent(vp, new QMouseEvent(QEvent::MouseMove, pos, vp->mapToGlobal(pos),
                                                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(vp, new QMouseEvent(QEvent::MouseButtonRelease, pos,
                                                    vp->mapToGlobal(pos), Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
  }
  ViewHarness h;
  FakeInput input;
};

TEST_F(Drag, PostedEventsGiveTheFinalRectangleAndTheModifiers)
{
  h.layout().setLogicalPageNum(1);
  const QPointF target = h.at(h.layout().devicePointToView(60, 45));
  // Must come before the drag call, which does not return until it has read the release.
  queueDragTo(target);
  // The queued events carry no modifier, so the 4 returned below has to come from this state.
  input.modifiers = Qt::ControlModifier; // Command
  DVRect result{};
  const uint32_t flags = DVPageViewDragRectSnapped(h.view->handle(), 10, 10, &kStart, &result,
                                                   kYSDragBottomRight, nullptr, nullptr, 0);
  EXPECT_EQ(flags, 4u);
  // The mouse goes from 10, 10 to 60, 45, so the bottom-right corner moves by 50 and 35: 60 + 50 =
  // 110 and 40 + 35 = 75.
  EXPECT_EQ(result, (DVRect{10, 10, 110, 75}));
  // The overlay is gone and the logical page is the one the drag began on.
  EXPECT_EQ(h.view->trackView(), nullptr);
  EXPECT_EQ(h.layout().getLogicalPageNum(), 1);
}

TEST_F(Drag, ReleasedButtonAnswersTheStartAtOnce)
{
  input.buttons = Qt::NoButton;
  DVRect result{};
  DVPageViewDragRect(h.view->handle(), 10, 10, &kStart, &result, kYSDragBottomRight, nullptr);
  EXPECT_EQ(result, kStart);
}

std::vector<DVRect> gDrawn;
void recordDraw(DVPageView, void* reserved, const DVRect* rect, void* data)
{
  EXPECT_EQ(reserved, nullptr);
  EXPECT_EQ(data, &gDrawn);
  // Stores a copy, so that each rectangle drawn can still be compared after the drag has ended.
  gDrawn.push_back(*rect);
}

TEST_F(Drag, AcrossDragAnswersThePageUnderTheMouseAndDrawsThroughTheCaller)
{
  h.layout().setLogicalPageNum(0);
  const DVRect start = kStart;
  // The device point at the centre of page 1, from page 1's corner.
  const QRectF page1 = h.layout().getPageRect(1);
  const QPointF centre = page1.center();
  queueDragTo(h.at(centre));
  // The list is global, so rectangles left from an earlier drag must go before this one is
  // recorded.
  gDrawn.clear();
  DVRect result{};
  // Starts at a value that is no page, so a drag that fails to report its page cannot pass.
  int32_t page = -1;
  OVPageViewDragRectAcrossEx(h.view->handle(), 20, 20, &start, &result, &page, 1, recordDraw,
                             &gDrawn);
  EXPECT_EQ(page, 1);
  const int32_t x = int32_t(centre.x() - page1.left());
  const int32_t y = int32_t(centre.y() - page1.top());
  // The rectangle was grabbed at 20, 20, so every edge moves by the mouse's place on page 1 less
  // 20. With x at 150, left is 10 + 130 = 140 and right 190, still 50 wide.
  EXPECT_EQ(result, (DVRect{10 + x - 20, 10 + y - 20, 60 + x - 20, 40 + y - 20}));
  // Unlike the drag within one page, this one leaves the logical page at the page it ended on.
  EXPECT_EQ(h.layout().getLogicalPageNum(), 1);
  // Stops the test here if nothing was drawn, since back() on an empty vector is undefined.
  ASSERT_FALSE(gDrawn.empty());
  EXPECT_EQ(gDrawn.back(), result);
}

TEST_F(Drag, AcrossDragLimitedToThePageStaysInside)
{
  h.layout().setLogicalPageNum(1);
  const QRectF page1 = h.layout().getPageRect(1);
  // Far right of page 1, still over it.
  queueDragTo(h.at(QPointF(page1.right() - 1, page1.center().y())));
  DVRect result{};
  int32_t page = -1;
  DVPageViewSnapRectAcross(h.view->handle(), 10, 10, &kStart, &result, &page, 1);
  EXPECT_EQ(page, 1);
  // Unlimited, the right edge would land at 60 + (width - 1 - 10), 49 past the page. It has to
  // meet the page edge with the width still 50, so the rectangle is pushed back, not clipped.
  EXPECT_EQ(result.right, int32_t(page1.width()));
  EXPECT_EQ(result.right - result.left, 50);
}

} // namespace
