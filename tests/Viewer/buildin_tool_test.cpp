// The built-in tools: their registration order, the hand tool's cursors and
// focus clearing, and the zoom tools' steps, limits and dragged rectangles.
#include "AnnotFixture.h"
#include "DocApiFakes.h"
#include "FakePageView.h"

#include "BuildinSelection/ImageFloatingButtons.h"
#include "BuildinTool/BuildinTool.h"
#include "BuildinTool/ImageCommands.h"
#include "BuildinTool/ZoomTool.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVSysServices.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/du.h>

#include <QCursor>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// The counters are globals because the beep and cursor hooks are plain function pointers with
// nowhere to carry a test object. SetUp resets them for each test.
int gBeeps = 0;
void countBeep()
{
  ++gBeeps;
}

// BlankCursor stands for "no cursor was set": the tests put it here before a call, so finding it
// afterwards means the tool left the cursor alone.
Qt::CursorShape gShape = Qt::BlankCursor;
void recordCursor(const QCursor& cursor)
{
  gShape = cursor.shape();
}

// Replaces the real keyboard and mouse state once SetUp hands it to DVSetInputState. A test
// presses a button by assigning the field, without sending an event.
struct Buttons final : DVInputState {
  Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }
  Qt::MouseButtons mouseButtons() const override { return buttons; }
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  Qt::MouseButtons buttons = Qt::NoButton;
};

// Enumeration callback. The untyped argument must be the address of a vector of strings, and the
// answer 1 lets the enumeration go on to the next tool.
DUBool collectType(_t_DVTool* tool, void* types)
{
  static_cast<std::vector<std::string>*>(types)->push_back(DUAtomGetString(DVToolGetType(tool)));
  return 1;
}

class BuildinTools : public testing::Test {
protected:
  void SetUp() override
  {
    // The old shared data has to go before InitBuildinTool runs, so that the tools are registered
    // into an empty list. The exact order and the count of nine checked below depend on it.
    YSGlobalData::destroySharedForTesting();
    InitBuildinTool();
    previousBeep_ = DVSysSetBeepProc(countBeep);
    DVSysSetCursorApplyProc(recordCursor);
    DVSetInputState(&input);
    gBeeps = 0;
    gShape = Qt::BlankCursor;
  }
  void TearDown() override
  {
    // The input state is a member of this fixture, so the viewer must let go of the pointer before
    // the fixture is destroyed.
    DVSetInputState(nullptr);
    DVSysSetCursorApplyProc(nullptr);
    DVSysSetBeepProc(previousBeep_);
    // InitBuildinTool fills the image command table, which is emptied here apart from the shared
    // data.
    SetImageFloatingCommands({});
    YSGlobalData::destroySharedForTesting();
  }

  _t_DVTool* tool(const char* name) { return DVAppGetToolByName(DUAtomFromString(name)); }
  // Calls the tool through its own record, as a host would. The name must belong to a registered
  // tool whose DoClick is set, since neither is checked. The last argument passed to DoClick is
  // fixed at 1.
  DUBool click(const char* name, int32_t x, int32_t y, int32_t flags = 0)
  {
    _t_DVTool* t = tool(name);
    return t->DoClick(t, view.handle(), x, y, flags, 1);
  }
  DUBool adjustCursor(const char* name, int32_t x, int32_t y)
  {
    _t_DVTool* t = tool(name);
    return t->AdjustCursor(t, view.handle(), x, y);
  }
  // Rounds to two decimals of a per cent so that the tests can compare exactly: a zoom of 0.0625
  // becomes 625 and then 6.25.
  double percent() const { return std::round(view.layout.zoom * 10000) / 100; }
  // The view shows a document with a square annotation over (100, 100) to
  // (140, 140) in device space.
  void showSquareAt100(const QTemporaryDir& dir, FakeDocModel& model)
  {
    // The document opened here is handed to the model, and the view only refers to it, so the
    // caller's model and directory must outlive its use of the view.
    DDDoc pd = openAnnotDoc(dir.filePath("a.pdf").toStdString(),
                            {{{deviceAnnot("Square", 100, 100, 40, 40)}}});
    ASSERT_NE(pd, nullptr);
    view.document = model.make(QStringLiteral("/a.pdf"), pd);
  }

  FakePageView view;
  Buttons input;
  DVSysBeepProc previousBeep_ = nullptr;
};

TEST_F(BuildinTools, RegisteredInOrderAndAPlugInReplacesOneInPlace)
{
  std::vector<std::string> types;
  DVAppEnumTools(collectType, &types);
  EXPECT_EQ(types, (std::vector<std::string>{"Hand", "SelectTool", "Snapshot", "SelecEditTool",
                                             "Crop", "ZoomIn", "ZoomOut", "ZoomDynamic", "Loupe"}));
  // the image bar's buttons and menu reach the image commands
  EXPECT_EQ(ImageFloatingCommandsInstalled().menu, &GetImageSelMenu);
  EXPECT_EQ(ImageFloatingCommandsInstalled().copyImageExecute, &CopyImageExecute);
  for (const std::string& type : types) {
    _t_DVTool* t = tool(type.c_str());
    // The crop tool has the full-size record and no persistence procedure.
    const bool crop = type == "Crop";
    EXPECT_EQ(DVToolIsPersistent(t), crop ? 0 : 1) << type;
    EXPECT_EQ(t->size, crop ? sizeof(_t_DVTool) : 0u) << type;
  }

  // All slots but GetType stay null. The name "Hand" already exists, so the record takes over that
  // place: the list still starts with "Hand" and still has nine entries, and the null DoClick
  // shows that lookups now reach the new record.
  _t_DVTool replacement{};
  replacement.GetType = [](_t_DVTool*) { return DUAtomFromString("Hand"); };
  DVAppRegisterTool(&replacement);
  types.clear();
  DVAppEnumTools(collectType, &types);
  EXPECT_EQ(types.front(), "Hand");
  EXPECT_EQ(types.size(), 9u);
  EXPECT_EQ(tool("Hand")->DoClick, nullptr);
}

TEST_F(BuildinTools, HandCursorFollowsTheButtonAndLeavesLinksAnnotationsAndGuides)
{
  // A link makes the tool answer 0 and leave the cursor alone, except in mode 7, where the hand is
  // shown over it as well. Over a guide the tool answers 1 but sets no cursor, so the answer and
  // the shape are checked separately.
  struct Case {
    const char* what;
    int16_t mode;
    bool link, guide;
    Qt::MouseButtons buttons;
    DUBool answer;
    Qt::CursorShape shape; // BlankCursor: left as it was
  } cases[] = {
      {"empty page", 2, false, false, Qt::NoButton, 1, Qt::OpenHandCursor},
      {"button down", 2, false, false, Qt::LeftButton, 1, Qt::ClosedHandCursor},
      {"link", 2, true, false, Qt::NoButton, 0, Qt::BlankCursor},
      {"link in the organiser", 7, true, false, Qt::NoButton, 1, Qt::OpenHandCursor},
      {"guide", 2, false, true, Qt::NoButton, 1, Qt::BlankCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.layout.mode = c.mode;
    view.webLink = c.link;
    view.guide = c.guide;
    input.buttons = c.buttons;
    // Without this reset a shape left by the row before could pass for one set by this row.
    gShape = Qt::BlankCursor;
    EXPECT_EQ(adjustCursor("Hand", 50, 50), c.answer);
    EXPECT_EQ(gShape, c.shape);
  }
}

TEST_F(BuildinTools, HandPressClearsTheFocusOnlyOverEmptyPageAndNeverTakesThePress)
{
  QTemporaryDir dir;
  FakeDocModel model;
  showSquareAt100(dir, model);

  // The annotation row presses at (100, 120), on the left edge of the square and halfway down it.
  // The link row repeats the position of the empty one, so the link alone makes the difference.
  struct Case {
    const char* what;
    int32_t x, y;
    bool link;
    int clears;
  } cases[] = {
      {"empty area", 300, 300, false, 1},
      {"annotation", 100, 120, false, 0},
      {"web link", 300, 300, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.focusClears = 0;
    view.webLink = c.link;
    // The answer is 0 in all three rows, so even the press that clears the focus is left for the
    // page view to handle.
    EXPECT_EQ(click("Hand", c.x, c.y), 0);
    EXPECT_EQ(view.focusClears, c.clears);
  }
  // The model and the directory are locals and are gone before TearDown runs, so the shared data
  // is dropped here while they still exist.
  YSGlobalData::destroySharedForTesting();
}

TEST_F(BuildinTools, SelectEditTakesPressesOnAnnotationsOnly)
{
  QTemporaryDir dir;
  FakeDocModel model;
  showSquareAt100(dir, model);
  model.registry.push_back(view.document);
  _t_DVTool* t = tool("SelecEditTool");
  ASSERT_NE(t, nullptr);

  EXPECT_EQ(click("SelecEditTool", 100, 120), 1) << "a press on the annotation is taken";
  EXPECT_EQ(click("SelecEditTool", 300, 300), 0) << "the page view has the others";
  EXPECT_EQ(t->DoRightClick(t, view.handle(), 100, 120, 0, 1), 0);
  EXPECT_EQ(adjustCursor("SelecEditTool", 300, 300), 1);
  EXPECT_NE(gShape, Qt::BlankCursor) << "a cursor is set over empty page area too";
  view.layout.current = 2;
  // Starting from -1 shows that the page was really written: the procedure answers 0 and still
  // stores the current page, 2, through the pointer.
  int32_t page = -1;
  EXPECT_EQ(t->GetTrackPos(t, view.handle(), &page), 0);
  EXPECT_EQ(page, 2);
  // A caller that asks for the track icon is answered none.
  ASSERT_NE(t->GetTrackIcon, nullptr);
  EXPECT_EQ(reinterpret_cast<void* (*)(_t_DVTool*)>(t->GetTrackIcon)(t), nullptr);

  EXPECT_TRUE(DVToolIsEnable(t));
  // Refuses a single pair, selecting on the document object, and grants everything else. The tool
  // turns disabled only if it asks about exactly that pair.
  DVSetDocPermCheck([](DVDoc, int32_t obj, int32_t op) -> DUBool {
    return !(obj == DD_PERM_OBJ_DOC && op == DD_PERM_OPR_SELECT);
  });
  EXPECT_FALSE(DVToolIsEnable(t));
  // The check is set for the whole viewer, not for this fixture, so it is removed before other
  // tests run.
  DVSetDocPermCheck(nullptr);
  YSGlobalData::destroySharedForTesting();
}

TEST_F(BuildinTools, OneStepWalksTheTableInFixedPoint)
{
  // The start is a zoom factor and the result a percentage. From 1.1, between two steps, zooming
  // in gives 125 and zooming out 100: the tool goes to the neighbouring step instead of adding a
  // fixed amount.
  struct Case {
    double from;
    const char* tool;
    int32_t flags;
    double to;
    int beeps;
  } cases[] = {
      {1.0, "ZoomIn", 0, 125, 0},
      {1.0, "ZoomOut", 0, 75, 0},
      {1.1, "ZoomIn", 0, 125, 0},
      {1.1, "ZoomOut", 0, 100, 0},
      // Command reverses the direction.
      {1.0, "ZoomIn", kDVModifierCommand, 75, 0},
      {1.0, "ZoomOut", kDVModifierCommand, 125, 0},
      {0.07, "ZoomOut", 0, 6.25, 0},
      {0.0625, "ZoomOut", 0, 6.25, 1},
      {64.0, "ZoomIn", 0, 6400, 1},
      // Accepted, but no step lies below 6.25 per cent.
      {0.0625, "ZoomIn", kDVModifierCommand, 6.25, 0},
      {0.01, "ZoomIn", kDVModifierCommand, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " from " + std::to_string(c.from));
    view.layout.zoom = c.from;
    gBeeps = 0;
    // The press is taken even when the zoom cannot change; at the limit the beep is the only sign.
    EXPECT_EQ(click(c.tool, 300, 300, c.flags), 1);
    EXPECT_EQ(percent(), c.to);
    EXPECT_EQ(gBeeps, c.beeps);
  }
}

TEST_F(BuildinTools, ZoomInOutAndTheirTestsStopAtTheEndsOfTheSteps)
{
  // At the lowest step, zooming out must not reach the layout at all, so the list of zoom calls
  // stays empty instead of holding a call with the same value.
  view.layout.zoom = 0.0625;
  EXPECT_FALSE(DVPageViewCanZoomOut(view.handle()));
  DVPageViewZoomOut(view.handle());
  EXPECT_TRUE(view.layout.zoomCalls.empty());
  view.layout.zoom = 64;
  EXPECT_FALSE(DVPageViewCanZoomIn(view.handle()));
  EXPECT_TRUE(DVPageViewCanZoomOut(view.handle()));
  // From 6400 per cent the next step down is 3200, so the top of the table can still be left
  // downwards.
  DVPageViewZoomOut(view.handle());
  EXPECT_EQ(percent(), 3200);
  EXPECT_FALSE(DVPageViewCanZoomIn(nullptr));
}

TEST_F(BuildinTools, DraggedRectangleFillsTheViewAboutItsCentre)
{
  // The aperture is 600 x 800: a quarter of the width and an eighth of the
  // height; the larger ratio wins.
  view.hasDragged = true;
  // The sides are 350 - 200 = 150 and 400 - 300 = 100. The ratios are 150 / 600 = 1/4 and 100 /
  // 800 = 1/8, and the larger one gives a zoom of 4, at which the whole rectangle still fits.
  view.dragged = DVRect{200, 300, 350, 400};
  view.layout.zoom = 1.0;
  EXPECT_EQ(click("ZoomIn", 200, 300), 1);
  EXPECT_EQ(percent(), 400);
  ASSERT_FALSE(view.layout.scrolls.empty());
  // The centre (275, 350) lands in the middle of the view.
  const QPointF scroll = view.layout.scrolls.back() - view.layout.viewOffset;
  // At four times the size the centre lies at (1100, 1400). Taking off half the aperture, 300 and
  // 400, leaves a scroll of (800, 1000). The tolerance of 4 is one unit of the old zoom.
  EXPECT_NEAR(scroll.x(), 275 * 4 - 300, 4);
  EXPECT_NEAR(scroll.y(), 350 * 4 - 400, 4);
  // A depth of 0 means that the operations opened on the layout around the zoom and scroll were
  // closed again.
  EXPECT_EQ(view.layout.operationDepth, 0);

  // Zooming out by a rectangle never goes below 6.25 per cent.
  view.layout.zoom = 0.03;
  EXPECT_EQ(click("ZoomIn", 200, 300, kDVModifierCommand), 1);
  EXPECT_EQ(percent(), 6.25);
}

TEST_F(BuildinTools, ZoomToolsLeaveLinksAloneAndTheDynamicToolDrags)
{
  // Over a link the zoom tools answer 0 to both the press and the cursor request, and none of them
  // touches the zoom.
  view.webLink = true;
  for (const char* name : {"ZoomIn", "ZoomOut", "ZoomDynamic"}) {
    EXPECT_EQ(click(name, 10, 10), 0) << name;
    EXPECT_EQ(adjustCursor(name, 10, 10), 0) << name;
  }
  EXPECT_TRUE(view.layout.zoomCalls.empty());
  view.webLink = false;
  // Away from a link the dynamic tool takes the press, clears the focus once and starts a drag
  // from the very point pressed.
  EXPECT_EQ(click("ZoomDynamic", 10, 20), 1);
  EXPECT_EQ(view.focusClears, 1);
  EXPECT_EQ(view.zoomDrags, (std::vector<std::pair<int32_t, int32_t>>{{10, 20}}));

  // Without the menus bound a right click is taken and shows nothing.
  _t_DVTool* zoomIn = tool("ZoomIn");
  EXPECT_EQ(zoomIn->DoRightClick(zoomIn, view.handle(), 1, 1, 0, 1), 1);
}

} // namespace
