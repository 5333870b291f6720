// Page-view annotation queries over real engine documents: drawing order,
// tab order and the tab walk, and hit tests through the handlers.
#include "AnnotFixture.h"
#include "DocApiFakes.h"
#include "FakePageView.h"
#include "ViewerTestSupport.h"

#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewTabOrder.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// Writes small PDF files, opens them in the engine and puts a fake page view over them, then asks
// the page-view functions about order, tab stops and hits. Stub handlers registered in the shared
// data supply layers and hit answers, and the hit stubs log the coordinates they receive here.
// Orders are compared as indexes into the page's annotation array, so the expected lists read
// against the order in which each page is built. Shared data and this log are reset before each
// test, since handlers left over would change the answers.
std::vector<std::pair<int32_t, int32_t>> gHitPoints;

DUAtom squareType(DVAnnotHandler)
{
  return DUAtomFromString("Square");
}
DUAtom circleType(DVAnnotHandler)
{
  return DUAtomFromString("Circle");
}
DUAtom lineType(DVAnnotHandler)
{
  return DUAtomFromString("Line");
}
// GetLayerEx also receives the page view; the two functions below fit GetLayer, which does not.
int32_t layerTwo(DVAnnotHandler, DDAnnot, DVPageView)
{
  return 2;
}
int32_t layerZero(DVAnnotHandler, DDAnnot)
{
  return 0;
}
int32_t layerOne(DVAnnotHandler, DDAnnot)
{
  return 1;
}
// The sixteen-bit arguments are widened when stored, so a wrapped coordinate stays visible in the
// log. Answering 1 for any point leaves the choice of callback as the thing tested.
DUBool oldHit(DVAnnotHandler, DVPageView, DDAnnot, int16_t x, int16_t y)
{
  gHitPoints.emplace_back(x, y);
  return 1;
}
DUBool newHit(DVAnnotHandler, DVPageView, DDAnnot, int32_t x, int32_t y)
{
  gHitPoints.emplace_back(x, y);
  return 1;
}

class PageViewAnnots : public testing::Test {
protected:
  void SetUp() override
  {
    YSGlobalData::destroySharedForTesting();
    gHitPoints.clear();
  }
  // The model closes the engine documents.
  void TearDown() override { YSGlobalData::destroySharedForTesting(); }

  DDDoc open(const std::vector<AnnotPage>& pages, const std::string& catalog = "",
             const std::vector<std::string>& others = {})
  {
    // Numbered by the documents opened so far: a test may open several, and the earlier files are
    // still open in the engine.
    const std::string path = dir.filePath(QString("d%1.pdf").arg(opened.size())).toStdString();
    DDDoc pd = openAnnotDoc(path, pages, catalog, others);
    // An ASSERT would not compile here, as it needs a function returning void.
    EXPECT_NE(pd, nullptr);
    opened.push_back(pd);
    view.document = model.make(QStringLiteral("/d.pdf"), pd);
    view.layout.pages = int64_t(pages.size());
    return pd;
  }
  // Indexes of the annotations into the page's array.
  std::vector<int> indexes(DDDoc pd, int32_t page, const std::vector<DDAnnot>& annots)
  {
    std::vector<int> out;
    DDPage p = DDDocAcquirePage(pd, page);
    for (const DDAnnot& a : annots)
      out.push_back(DDPageGetAnnotIndex(p, a));
    DDPageRelease(p);
    return out;
  }
  std::vector<int> tabOrder(DDDoc pd, int32_t page)
  {
    DDPage p = DDDocAcquirePage(pd, page);
    std::vector<DDAnnot> annots;
    for (const YSAnnot& a : DVPageViewTabOrder(view.handle(), p))
      annots.push_back(a.annot);
    DDPageRelease(p);
    return indexes(pd, page, annots);
  }

  // Declared first and so destroyed last: the model closes its documents before the folder holding
  // their files is removed.
  QTemporaryDir dir;
  FakeDocModel model;
  FakePageView view;
  std::vector<DDDoc> opened;
};

TEST_F(PageViewAnnots, DrawingOrderIsFocusOpenPopupsThenLayersHighestFirst)
{
  _t_DVAnnotHandler square{}, circle{}, line{};
  // Three ways to give a layer: square through GetLayerEx, circle through GetLayer in a full-size
  // record, and line through GetLayer in a record of the older, shorter size.
  square.size = circle.size = sizeof(_t_DVAnnotHandler);
  square.GetType = squareType;
  square.GetLayerEx = layerTwo;
  circle.GetType = circleType;
  circle.GetLayer = layerZero;
  line.size = kDVAnnotHandlerOlderFormSize;
  line.GetType = lineType;
  line.GetLayer = layerOne;
  for (auto* h : {&square, &circle, &line})
    DVAppRegisterAnnotHandler(h);

  DDDoc pd =
      open({{{rectAnnot("Square", 0, 0, 10, 10), rectAnnot("Circle", 0, 0, 10, 10),
              rectAnnot("Popup", 0, 0, 10, 10, "/Open true"), rectAnnot("Line", 0, 0, 10, 10),
              rectAnnot("Text", 0, 0, 10, 10, "/IRT {1}"), rectAnnot("Popup", 0, 0, 10, 10),
              rectAnnot("Ink", 0, 0, 10, 10), rectAnnot("FreeText", 0, 0, 10, 10, "/F 2")}},
            {{rectAnnot("Popup", 0, 0, 10, 10, "/Open true"), rectAnnot("Popup", 0, 0, 10, 10)}}});
  view.hasFocus = true;
  view.focus = annotAt(pd, 0, 6);
  std::vector<DDAnnot> sorted;
  EXPECT_TRUE(DVPageViewGetSortAnnots(view.handle(), 0, &sorted));
  // The focus Ink (6) leads, then the open pop-up (2), then Square, Line and Circle on layers 2, 1
  // and 0. Left out are 4, a reply by its /IRT, 5, a pop-up that is not open, and 7, whose /F 2 is
  // the hidden flag.
  EXPECT_EQ(indexes(pd, 0, sorted), (std::vector<int>{6, 2, 0, 3, 1}));

  // Open pop-ups alone do not make a page's annotations visible; the
  // focus annotation does.
  EXPECT_TRUE(DVPageViewHasVisibleAnnots(view.handle(), 0));
  EXPECT_FALSE(DVPageViewHasVisibleAnnots(view.handle(), 1));
  // The same open pop-up that did not count a moment ago counts once it has the focus.
  view.focus = annotAt(pd, 1, 0);
  EXPECT_TRUE(DVPageViewHasVisibleAnnots(view.handle(), 1));
  EXPECT_FALSE(DVPageViewGetSortAnnots(nullptr, 0, &sorted));
}

// 0 and 4 make one row (tops 5 pixels apart); 2 and 3 are the kids of one
// radio group listed as [3 2]; 0, 4 and 5 have structure parents 5, 1, 3.
std::vector<AnnotPage> tabPage(const std::string& tabs)
{
  return {{{deviceAnnot("Square", 300, 100, 20, 20, "/StructParent 5"),
            deviceAnnot("Widget", 100, 200, 20, 20, "/FT /Tx /T (a)"),
            deviceAnnot("Widget", 100, 300, 20, 20, "/Parent {X0}"),
            deviceAnnot("Widget", 200, 300, 20, 20, "/Parent {X0}"),
            deviceAnnot("Square", 100, 105, 20, 20, "/StructParent 1"),
            deviceAnnot("Text", 50, 400, 20, 20, "/StructParent 3")},
           tabs}};
}
// The flags are 32768 + 16384, radio and no-toggle-to-off. The kids are listed against the array
// order, so field order and array order give different results.
const std::vector<std::string> kRadioField{"<< /FT /Btn /Ff 49152 /T (r) /Kids [{3} {2}] >>"};

TEST_F(PageViewAnnots, TabOrderFollowsThePagesTabsEntry)
{
  // Without an entry, and for /A, the array order holds. /R reads rows downwards, {4 0} {1} {2 3}
  // {5}, and right binding reverses each row but not the rows. /W takes the widgets in field
  // order, 1 3 2, then the rest by rows. /C goes by left edge: 5 at 50, then 4 1 2 at 100, 3 at
  // 200 and 0 at 300. /S sorts by structure parent, 1 3 5 for 4 5 0, and then adds those without
  // one in array order.
  struct Case {
    const char* tabs;
    bool rightBinding;
    std::vector<int> order;
  } cases[] = {
      {"", false, {0, 1, 2, 3, 4, 5}},         {"/Tabs /A", false, {0, 1, 2, 3, 4, 5}},
      {"/Tabs /R", false, {4, 0, 1, 2, 3, 5}}, {"/Tabs /R", true, {0, 4, 1, 3, 2, 5}},
      {"/Tabs /W", false, {1, 3, 2, 4, 0, 5}}, {"/Tabs /C", false, {5, 4, 1, 2, 3, 0}},
      {"/Tabs /S", false, {4, 5, 0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    // Each case opens its own document, and open() turns the view to it.
    DDDoc pd = open(tabPage(c.tabs),
                    c.rightBinding ? "/ViewerPreferences << /Direction /R2L >>" : "", kRadioField);
    EXPECT_EQ(tabOrder(pd, 0), c.order) << c.tabs << (c.rightBinding ? " R2L" : "");
  }
}

TEST_F(PageViewAnnots, RowsAreTenPixelsHighAtEveryZoom)
{
  // Tops 9 and 10 pixels apart at 100 %; 18 and 20 at 200 %.
  DDDoc pd =
      open({{{deviceAnnot("Square", 300, 100, 20, 20), deviceAnnot("Square", 100, 109, 20, 20),
              deviceAnnot("Square", 50, 119, 20, 20)},
             "/Tabs /R"}});
  EXPECT_EQ(tabOrder(pd, 0), (std::vector<int>{1, 0, 2}));
  // Rows measured in zoomed pixels would now split the first pair, 18 apart, and give 0, 1, 2.
  view.layout.zoom = 2;
  EXPECT_EQ(tabOrder(pd, 0), (std::vector<int>{1, 0, 2}));
}

// Zero accepts an annotation; a nonzero answer makes the walk pass over it, as in skipSquares.
DUBool takeAny(DVPageView, DDAnnot)
{
  return 0;
}

DUBool skipSquares(DVPageView, DDAnnot annot)
{
  return DDAnnotGetSubtype(annot) == DUAtomFromString("Square");
}

TEST_F(PageViewAnnots, TheTabWalkWrapsAcrossPagesBothWays)
{
  std::vector<AnnotPage> pages = tabPage("/Tabs /R");
  pages.push_back({{deviceAnnot("Circle", 10, 10, 20, 20)}, ""});
  DDDoc pd = open(pages, "", kRadioField);
  const DDAnnot circle = annotAt(pd, 1, 0);
  DDAnnot found{};
  int32_t startPage = 1;
  // The circle is the last stop of the last page, so going forward wraps to page 0, whose first
  // stop in row order is 4. The backward call below makes the same step in reverse.
  ASSERT_TRUE(DVPageViewEnumAnnot(view.handle(), 1, circle, &startPage, takeAny, &found));
  EXPECT_TRUE(DDAnnotEqual(found, annotAt(pd, 0, 4)));
  startPage = 0;
  ASSERT_TRUE(
      DVPageViewEnumAnnot(view.handle(), 0, annotAt(pd, 0, 4), &startPage, takeAny, &found));
  EXPECT_TRUE(DDAnnotEqual(found, circle));
  // The start page is an input; the annotation found on page 1 does not change it.
  EXPECT_EQ(startPage, 0);

  // The procedure passes over what it declines: from the text field
  // forward to the radio kid; backward without a start annotation to the
  // last stop of page 0 that is no square.
  ASSERT_TRUE(
      DVPageViewEnumAnnot(view.handle(), 1, annotAt(pd, 0, 1), &startPage, skipSquares, &found));
  EXPECT_TRUE(DDAnnotEqual(found, annotAt(pd, 0, 2)));
  ASSERT_TRUE(DVPageViewEnumAnnot(view.handle(), 0, DDAnnot{}, &startPage, skipSquares, &found));
  EXPECT_TRUE(DDAnnotEqual(found, annotAt(pd, 0, 5)));

  EXPECT_FALSE(DVPageViewEnumAnnot(view.handle(), 1, circle, nullptr, takeAny, &found));
  EXPECT_FALSE(DVPageViewEnumAnnot(view.handle(), 1, circle, &startPage, takeAny, nullptr));
}

TEST_F(PageViewAnnots, OneAnnotationAloneFindsNoOther)
{
  DDDoc pd = open({{{deviceAnnot("Square", 10, 10, 20, 20)}, ""}});
  DDAnnot found{};
  const int32_t startPage = 0;
  // Coming round to the starting annotation ends the walk with no result instead of returning it
  // again, in both directions.
  for (DUBool forward : {0, 1})
    EXPECT_FALSE(DVPageViewEnumAnnot(view.handle(), forward, annotAt(pd, 0, 0), &startPage, takeAny,
                                     &found));
  // Without a start annotation the walk finds it.
  EXPECT_TRUE(DVPageViewEnumAnnot(view.handle(), 1, DDAnnot{}, &startPage, takeAny, &found));
}

TEST_F(PageViewAnnots, AStampIsHitUpToEightPixelsOutside)
{
  DDDoc pd = open(
      {{{deviceAnnot("Stamp", 100, 100, 40, 40), deviceAnnot("Square", 300, 100, 40, 40)}, ""}});
  DDAnnot hit{};
  // The left edge is at 100, so 92 is exactly eight pixels out and 91 is one too many.
  EXPECT_TRUE(DVPageViewIsAnnotAtPoint(view.handle(), 92, 120, &hit));
  EXPECT_TRUE(DDAnnotEqual(hit, annotAt(pd, 0, 0)));
  EXPECT_FALSE(DVPageViewIsAnnotAtPoint(view.handle(), 91, 120, &hit));
  // A miss also clears the output, which still held the stamp from the hit before.
  EXPECT_EQ(DabObjGetType(DDAnnotGetDabObj(hit)), DAB_T_NULL);
  // Other subtypes: the rectangle's edges only.
  EXPECT_TRUE(DVPageViewIsAnnotAtPoint(view.handle(), 340, 140, &hit));
  EXPECT_FALSE(DVPageViewIsAnnotAtPoint(view.handle(), 341, 140, &hit));
}

TEST_F(PageViewAnnots, OlderFormHandlersGetSixteenBitCoordinates)
{
  // At 200x a square at 350..360 points lies at device x 70000..72000.
  DDDoc pd = open({{{rectAnnot("Square", 350, 782, 360, 792)}, ""}});
  view.layout.zoom = 200;
  _t_DVAnnotHandler older{};
  older.size = kDVAnnotHandlerOlderFormSize;
  older.GetType = squareType;
  older.oldPtInAnnotViewBBox = oldHit;
  DVAppRegisterAnnotHandler(&older);
  DDAnnot hit{};
  // 70500 does not fit sixteen bits, so the older callback sees 70500 - 65536 = 4964.
  EXPECT_TRUE(DVPageViewIsAnnotAtPoint(view.handle(), 70500, 100, &hit));

  _t_DVAnnotHandler current{};
  current.size = sizeof current;
  current.GetType = squareType;
  current.oldPtInAnnotViewBBox = oldHit;
  current.PtInAnnotViewBBox = newHit;
  // Registering the same type again takes over from the older record. Both callbacks are set, yet
  // the log gains a single entry with the full 70500, so the wider one is preferred in a full-size
  // record.
  DVAppRegisterAnnotHandler(&current);
  EXPECT_TRUE(DVPageViewIsAnnotAtPoint(view.handle(), 70500, 100, &hit));
  EXPECT_EQ(gHitPoints,
            (std::vector<std::pair<int32_t, int32_t>>{{70500 - 65536, 100}, {70500, 100}}));
  EXPECT_TRUE(DDAnnotEqual(hit, annotAt(pd, 0, 0)));
}

TEST_F(PageViewAnnots, ATypedHitStopsAtAnotherAnnotationOnTopUnlessAskedBelow)
{
  DDDoc pd =
      open({{{deviceAnnot("Link", 100, 100, 40, 40), deviceAnnot("Text", 110, 110, 20, 20)}, ""}});
  const DUAtom link = DUAtomFromString("Link");
  DDAnnot hit{};
  // At 120,120 the Text lies over the Link and ends the search unless the flag asks to look below;
  // at 105,105 the Link is alone and is found without the flag.
  EXPECT_FALSE(DVPageViewIsAnnotOfTypeAtPoint(view.handle(), 120, 120, link, 0, &hit));
  EXPECT_TRUE(DVPageViewIsAnnotOfTypeAtPoint(view.handle(), 120, 120, link, 1, &hit));
  EXPECT_TRUE(DDAnnotEqual(hit, annotAt(pd, 0, 0)));
  EXPECT_TRUE(DVPageViewIsAnnotOfTypeAtPoint(view.handle(), 105, 105, link, 0, &hit));
}

TEST_F(PageViewAnnots, TheOlderRectangleIsHeldToSixteenBits)
{
  DDDoc pd = open({{{rectAnnot("Square", 350, 782, 360, 792)}, ""}});
  view.layout.zoom = 200;
  oldDVRect old{};
  oldDVPageViewGetAnnotRect(view.handle(), annotAt(pd, 0, 0), &old);
  // The true edges are 350 * 200 = 70000 and 72000. They are held at the sixteen-bit maximum
  // rather than wrapped as hit coordinates are; the bottom, 10 * 200 = 2000, fits and passes
  // unchanged.
  EXPECT_EQ(old.left, 32767);
  EXPECT_EQ(old.right, 32767);
  EXPECT_EQ(old.bottom, 2000);
}

TEST_F(PageViewAnnots, EntriesWithoutEffectSaySoOrAnswerTheirFixedValue)
{
  ScriptedAlerts alerts;
  const DVPageView v = view.handle();
  DVPageViewSetVisibleInks(v, 0, nullptr);
  DVPageViewSetInkPreview(v, 0, nullptr);
  EXPECT_EQ(DVPageViewGetNumVisibleInks(v), 0);
  DVPageViewGetVisibleInks(v, nullptr);
  DVPageViewStartReadingThread(v, nullptr);
  EXPECT_EQ(DVPageViewIsBeadAtPoint(v, 1, 2, nullptr), 0);
  DVPageViewDrawAnnotSequence(v, DDAnnot{}, nullptr);
  // Listed in the order of the calls above, because messages are matched by index.
  const char* names[] = {"SetVisibleInks",   "SetInkPreview",      "GetNumVisibleInks",
                         "GetVisibleInks",   "StartReadingThread", "IsBeadAtPoint",
                         "DrawAnnotSequence"};
  // Stops the test on a mismatch, since the loop indexes the alerts by this size.
  ASSERT_EQ(alerts.shown.size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i)
    EXPECT_EQ(alerts.shown[i].message,
              QString("This API is not implemented yet!(AVPageView%1)").arg(names[i]));

  EXPECT_EQ(DVPageViewGetThreadIndex(v), -1);
  EXPECT_EQ(DVPageViewGetActiveBead(v), nullptr);
  EXPECT_EQ(DVPageViewAcquireMachinePort(v), nullptr);
  DVPageViewReleaseMachinePort(v, nullptr);
  // The count has not grown: the entries with fixed answers show no alert.
  EXPECT_EQ(alerts.shown.size(), std::size(names));
}

TEST_F(PageViewAnnots, PagesThatHoldAnAnnotation)
{
  DDDoc pd = open({{{deviceAnnot("Square", 10, 10, 20, 20)}, ""},
                   {{deviceAnnot("Square", 10, 10, 20, 20)}, ""},
                   {{deviceAnnot("Square", 10, 10, 20, 20)}, ""}});
  const DDAnnot onTwo = annotAt(pd, 2, 0);
  view.layout.firstVisible = 1;
  view.layout.lastVisible = 2;
  // The visible range includes both ends, so page 2 counts while page 0 lies before it.
  EXPECT_EQ(DVPageViewGetVisibleAnnotPage(view.handle(), onTwo), 2);
  EXPECT_EQ(DVPageViewGetVisibleAnnotPage(view.handle(), annotAt(pd, 0, 0)), -1);
  // A first visible page of -1 means no page is visible, even though the last one is still 2.
  view.layout.firstVisible = -1;
  EXPECT_EQ(DVPageViewGetVisibleAnnotPage(view.handle(), onTwo), -1);
  EXPECT_EQ(DVPageViewGetVisibleAnnotPage(nullptr, onTwo), -1);
}

} // namespace
