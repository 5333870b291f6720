// The select tool over annotations an authoring handler takes, on the page
// view of the started program: clicks select, Shift extends over the span
// of the selection, Ctrl toggles, a caret and its strike-out go together,
// drags move, resize and (with Ctrl) copy, the cursor follows the handles
// and the selected objects are drawn with their marks.
#include "StartedApp.h"

#include "PageViewMouse.h"

#include "AnnotFixture.h"

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVAuthHandler.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVTool.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Page 0: three squares in a row, a caret with its grouped strike-out and
// a locked square.
enum : int { kA, kB, kC, kCaret, kStrikeOut, kLocked };
const std::vector<std::string> kAnnots = {
    "<< /Type /Annot /Subtype /Square /Rect [100 600 160 660] >>",
    "<< /Type /Annot /Subtype /Square /Rect [200 600 260 660] >>",
    "<< /Type /Annot /Subtype /Square /Rect [300 600 360 660] >>",
    "<< /Type /Annot /Subtype /Caret /Rect [100 400 120 420] >>",
    "<< /Type /Annot /Subtype /StrikeOut /Rect [130 400 250 415] /IRT {3} /RT /Group >>",
    "<< /Type /Annot /Subtype /Square /Rect [300 300 360 360] /F 128 >>",
};

DVDoc gDoc = nullptr;
DVPageView gView = nullptr;
// The objects drawn with their marks: (index, whether current).
std::vector<std::pair<int, bool>> gHighlighted;

DDPage page0()
{
  return DDDocAcquirePage(DVDocGetDDDoc(gDoc), 0);
}

int indexOf(DDAnnot annot)
{
  DDPage page = page0();
  int found = -1;
  for (int32_t i = 0; i < DDPageGetNumAnnots(page) && found < 0; ++i)
    if (DDAnnotEqual(DDPageGetAnnot(page, i), annot))
      found = i;
  DDPageRelease(page);
  return found;
}

DVRect deviceRectOf(int index)
{
  DDPage page = page0();
  DVRect r{};
  DVPageViewGetAnnotRectRZ(gView, DDPageGetAnnot(page, index), &r);
  DDPageRelease(page);
  return r;
}

int32_t annotCount()
{
  DDPage page = page0();
  const int32_t n = DDPageGetNumAnnots(page);
  DDPageRelease(page);
  return n;
}

bool near(int32_t a, int32_t b)
{
  return std::abs(a - b) <= 4;
}

// Handles: 1 top-left, 2 top-right, 6 the middle of the right edge, 7 the
// middle of the bottom edge.
int32_t hitTest(DVPageView view, int32_t x, int32_t y, DDAnnot annot)
{
  DVRect r{};
  DVPageViewGetAnnotRectRZ(view, annot, &r);
  const int32_t midX = (r.left + r.right) / 2;
  const int32_t midY = (r.top + r.bottom) / 2;
  if (near(y, r.top) && near(x, r.left))
    return 1;
  if (near(y, r.top) && near(x, r.right))
    return 2;
  if (near(x, r.right) && near(y, midY))
    return 6;
  if (near(y, r.bottom) && near(x, midX))
    return 7;
  return 0;
}

bool taken(DDAnnot annot)
{
  const DUAtom subtype = DDAnnotGetSubtype(annot);
  for (const char* name : {"Square", "Caret", "StrikeOut"})
    if (subtype == DUAtomFromString(name))
      return true;
  return false;
}

_t_DVAuthHandler objectHandler()
{
  _t_DVAuthHandler h{};
  h.GetType = [] { return DUAtomFromString("TestObjects"); };
  h.AcceptAnnot = [](DVDoc, DDAnnot annot, DUBool) -> DUBool { return taken(annot) ? 1 : 0; };
  h.HitTestObj = hitTest;
  h.SetObjRect = [](DVDoc, DDAnnot annot, int32_t, const _t_DUFixedRect* r) {
    DDAnnotSetRect(annot, r);
  };
  h.OffsetObjRect = [](DVPageView view, DVAuthObj obj, int32_t dx, int32_t dy) {
    DVRect r{};
    DVPageViewGetAnnotRectRZ(view, obj->annot, &r);
    r = DVRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    _t_DUFixedRect moved{};
    DVPageViewDeviceRectToPage(view, &r, &moved);
    return moved;
  };
  // A copy is a new annotation of the same subtype where the moved one
  // would be.
  h.MoveObj = [](DVDoc, DDAnnot annot, int32_t, const _t_DUFixedRect* r, DUBool copy) {
    if (!copy) {
      DDAnnotSetRect(annot, r);
      return annot;
    }
    DDPage page = page0();
    const DDAnnot made = DDPageAddNewAnnot(page, DD_ANNOT_INDEX_END, DDAnnotGetSubtype(annot), r);
    DDPageRelease(page);
    return made;
  };
  h.HighlightObj = [](DVPageView, DVAuthObj obj, DUBool isCurrent, int32_t) {
    gHighlighted.emplace_back(indexOf(obj->annot), isCurrent != 0);
  };
  return h;
}

DVRect centreOf(int index)
{
  const DVRect r = deviceRectOf(index);
  const int32_t x = (r.left + r.right) / 2;
  const int32_t y = (r.top + r.bottom) / 2;
  return DVRect{x, y, x, y};
}

// A point just inside the top-left corner, on its handle.
DVRect insideTopLeft(const DVRect& r)
{
  return DVRect{r.left + 2, r.top + 2, r.left + 2, r.top + 2};
}

// The handler registered and the page open in the shown frame under the
// select tool.
struct Objects {
  QTemporaryDir dir;
  YSDoc* ysDoc = nullptr;
  QAbstractScrollArea* area = nullptr;
  _t_DVAuthHandler handler = objectHandler();

  bool start()
  {
    DVAppRegisterAuthHandler(&handler);
    const std::string file = dir.filePath("objects.pdf").toStdString();
    DDDoc written = viewer_test::openAnnotDoc(file, {viewer_test::AnnotPage(kAnnots)});
    if (!written)
      return false;
    DDDocClose(written);
    ysDoc = started_app::openDocument(file);
    QWidget* window = ysDoc ? ysDoc->frameWindow() : nullptr;
    if (!window)
      return false;
    window->resize(1000, 800);
    window->show();
    QApplication::setActiveWindow(window);
    gDoc = ysDoc->dvDoc();
    gView = DVDocGetPageView(gDoc);
    area = dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(gView));
    DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString("SelectTool")), 1);
    started_app::settle();
    return area != nullptr;
  }
  void close()
  {
    DVDocClearSelection(gDoc, 1);
    YSDocumentController::shared().closeWithDocument(ysDoc, true);
  }

  void click(int index, Qt::KeyboardModifiers held = Qt::NoModifier)
  {
    const DVRect at = centreOf(index);
    PageViewMouse(gView).click(ViewportOfDevicePoint(gView, at.left, at.top), held);
  }
  // A drag from a device point by (dx, dy) device pixels.
  void drag(DVRect at, int32_t dx, int32_t dy, Qt::KeyboardModifiers held = Qt::NoModifier)
  {
    PageViewMouse(gView).drag(ViewportOfDevicePoint(gView, at.left, at.top),
                              ViewportOfDevicePoint(gView, at.left + dx, at.top + dy), held);
  }
  std::set<int> selected() const
  {
    std::set<int> indexes;
    for (DVAuthSelect n = DVAuthDocSelection(gDoc); n; n = DVAuthSelectGetNext(n))
      for (int32_t i = 0; i < DVAuthSelectGetNumAnnot(n); ++i)
        indexes.insert(indexOf(DVAuthSelectGetNthObj(n, i)->annot));
    return indexes;
  }
  int current() const
  {
    DVAuthSelect chain = DVAuthDocSelection(gDoc);
    DVAuthObj obj = chain ? DVAuthSelectGetCurObj(chain) : nullptr;
    return obj ? indexOf(obj->annot) : -1;
  }
};

TEST(SelectToolObjects, ShiftExtendsOverTheSpanCtrlTogglesAndAPairGoesTogether)
{
  started_app::run([] {
    Objects o;
    ASSERT_TRUE(o.start());
    struct Step {
      int index;
      Qt::KeyboardModifiers held;
      std::set<int> selected;
      int current;
    };
    const Step steps[] = {
        {kA, Qt::NoModifier, {kA}, kA},
        // The middle square lies in the span of the two.
        {kC, Qt::ShiftModifier, {kA, kB, kC}, kC},
        // Ctrl on a selected object drops it; on another adds it.
        {kB, Qt::ControlModifier, {kA, kC}, kA},
        {kB, Qt::ControlModifier, {kA, kB, kC}, kB},
        // A plain click on one of several keeps only it.
        {kC, Qt::NoModifier, {kC}, kC},
        // The caret brings its strike-out and the strike-out its caret.
        {kCaret, Qt::NoModifier, {kCaret, kStrikeOut}, kStrikeOut},
        {kCaret, Qt::ControlModifier, {}, -1},
        {kStrikeOut, Qt::NoModifier, {kCaret, kStrikeOut}, kCaret},
        {kA, Qt::ControlModifier, {kA, kCaret, kStrikeOut}, kA},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << step.index << " keys " << int(step.held));
      o.click(step.index, step.held);
      EXPECT_EQ(o.selected(), step.selected);
      EXPECT_EQ(o.current(), step.current);
    }
    o.close();
  });
}

TEST(SelectToolObjects, DragsMoveResizeAndWithCtrlCopy)
{
  started_app::run([] {
    Objects o;
    ASSERT_TRUE(o.start());
    // A drag from inside a selected square moves it.
    o.click(kA);
    const DVRect a = deviceRectOf(kA);
    o.drag(centreOf(kA), 30, 20);
    DVRect moved = deviceRectOf(kA);
    EXPECT_NEAR(moved.left, a.left + 30, 1);
    EXPECT_NEAR(moved.top, a.top + 20, 1);
    EXPECT_NEAR(moved.right - moved.left, a.right - a.left, 1);

    // A drag of its top-left handle resizes it; the opposite corner stays.
    o.drag(insideTopLeft(moved), -10, -15);
    const DVRect sized = deviceRectOf(kA);
    EXPECT_NEAR(sized.left, moved.left - 10, 1);
    EXPECT_NEAR(sized.top, moved.top - 15, 1);
    EXPECT_NEAR(sized.right, moved.right, 1);
    EXPECT_NEAR(sized.bottom, moved.bottom, 1);

    // A locked square neither moves nor resizes.
    o.click(kLocked);
    const DVRect locked = deviceRectOf(kLocked);
    o.drag(insideTopLeft(locked), -10, -10);
    o.drag(centreOf(kLocked), 25, 25);
    const DVRect still = deviceRectOf(kLocked);
    EXPECT_EQ(std::vector<int32_t>({still.left, still.top, still.right, still.bottom}),
              std::vector<int32_t>({locked.left, locked.top, locked.right, locked.bottom}));

    // With Ctrl held the drag leaves the square and selects a copy where it
    // was dropped.
    o.click(kB);
    const DVRect b = deviceRectOf(kB);
    const int32_t before = annotCount();
    o.drag(centreOf(kB), 40, 40, Qt::ControlModifier);
    ASSERT_EQ(annotCount(), before + 1);
    const DVRect kept = deviceRectOf(kB);
    EXPECT_EQ(kept.left, b.left);
    EXPECT_EQ(kept.top, b.top);
    EXPECT_EQ(o.selected(), std::set<int>{before});
    const DVRect copy = deviceRectOf(before);
    EXPECT_NEAR(copy.left, b.left + 40, 1);
    EXPECT_NEAR(copy.top, b.top + 40, 1);
    o.close();
  });
}

// A band over objects alone selects them without a question; a drag of one
// of several moves nothing and leaves the pressed one selected alone.
TEST(SelectToolObjects, ABandSelectsTheObjectsInItAndADragOfSeveralMovesNone)
{
  started_app::run([] {
    Objects o;
    ASSERT_TRUE(o.start());
    const DVRect a = deviceRectOf(kA), c = deviceRectOf(kC);
    const DVRect from{a.left - 15, a.top - 15, a.left - 15, a.top - 15};
    o.drag(from, c.right + 15 - from.left, c.bottom + 15 - from.top);
    EXPECT_EQ(DVDocGetSelectionType(gDoc), DUAtomFromString("Authoring"));
    EXPECT_EQ(o.selected(), (std::set<int>{kA, kB, kC}));

    std::vector<std::vector<int32_t>> before;
    for (int index : {kA, kB, kC})
      before.push_back({deviceRectOf(index).left, deviceRectOf(index).top});
    o.drag(centreOf(kB), 30, 20);
    for (int index : {kA, kB, kC})
      EXPECT_EQ(std::vector<int32_t>({deviceRectOf(index).left, deviceRectOf(index).top}),
                before[size_t(index)])
          << index;
    EXPECT_EQ(o.selected(), std::set<int>{kB});
    o.close();
  });
}

TEST(SelectToolObjects, TheCursorFollowsTheHandlesAndTheSelectionIsDrawnWithItsMarks)
{
  started_app::run([] {
    Objects o;
    ASSERT_TRUE(o.start());
    const DVRect r = deviceRectOf(kA);
    const int32_t midX = (r.left + r.right) / 2;
    const int32_t midY = (r.top + r.bottom) / 2;
    struct Case {
      const char* where;
      int32_t x, y;
      int32_t cursor;
    };
    const Case cases[] = {
        {"inside", midX, midY, 1303},
        {"top-left", r.left + 2, r.top + 2, 1204},
        {"top-right", r.right - 2, r.top + 2, 1205},
        {"right edge", r.right - 2, midY, 33},
        {"bottom edge", midX, r.bottom - 2, 35},
    };
    // The cursors' pictures, told apart by the cursors made from them.
    QTemporaryDir images;
    for (const char* name : {"cur_select_object", "cur_size_nwse", "cur_size_nesw"}) {
      QImage picture(16, 16, QImage::Format_ARGB32);
      picture.fill(Qt::black);
      ASSERT_TRUE(picture.save(images.filePath(QLatin1String(name) + QStringLiteral(".png"))));
    }
    DVSysSetCursorImageFolder(images.path());
    // The mouse comes into the page view.
    const QPointF inside = ViewportOfDevicePoint(gView, midX, midY);
    QEnterEvent enter(inside, inside, o.area->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(o.area, &enter);
    for (const Case& c : cases) {
      DVSysSetCursor(DVSysGetStandardCursor(0));
      PageViewMouse(gView).hover(ViewportOfDevicePoint(gView, c.x, c.y));
      EXPECT_EQ(DVSysGetCursor(), DVSysGetStandardCursor(c.cursor)) << c.where;
    }

    // Two selected squares are drawn with their marks, the last one
    // clicked as the current one.
    o.click(kA);
    o.click(kC, Qt::ControlModifier);
    gHighlighted.clear();
    o.area->viewport()->repaint();
    std::sort(gHighlighted.begin(), gHighlighted.end());
    gHighlighted.erase(std::unique(gHighlighted.begin(), gHighlighted.end()), gHighlighted.end());
    EXPECT_EQ(gHighlighted, (std::vector<std::pair<int, bool>>{{kA, false}, {kC, true}}));
    o.close();
  });
}

} // namespace
