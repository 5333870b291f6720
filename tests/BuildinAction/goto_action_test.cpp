// The GoTo action on a real document in a frame window: performing with
// view history, named destinations, the page range and the nesting limit,
// details, and copy and paste through the engine's clipboard data.
#include "ActionTestBase.h"
#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/GotoAction.h"
#include "BuildinAction/YuDestination.h"
#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/YuPDActionUI.h"
#include "DestFixtures.h"
#include "DocCore/YSDocViewState.h"
#include "Document/YSDoc.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace action_test;
using tessarin::test::makePdf;
using tessarin::test::openDoc;

namespace {

class GoToAction : public ShownDocumentTest {
protected:
  void SetUp() override
  {
    ShownDocumentTest::SetUp();
    registerBuildinActions();
  }

  // The destination goes under "D" exactly as given and unchecked, so the tests can store arrays,
  // strings, names, missing names and pages that do not exist.
  static DDAction gotoAction(DDDoc pd, DabObj dest)
  {
    DDAction action = DDActionNew(pd, DUAtomFromString("GoTo"));
    DabDictPut(DDActionGetDabObj(action), DUAtomFromString("D"), dest);
    return action;
  }

  // PDF allows a named destination as a string object or as a name object, and asString picks
  // between them. The string's length is passed without its terminating zero.
  static DDAction namedAction(DDDoc pd, const char* name, bool asString)
  {
    const DabDoc dab = DDDocGetDabDoc(pd);
    return gotoAction(pd, asString ? DabNewString(dab, 0, name, int32_t(std::strlen(name)))
                                   : DabNewName(dab, 0, DUAtomFromString(name)));
  }
};

} // namespace

TEST_F(GoToAction, GoesToThePageAtActualSizeWithOneNewHistoryEntry)
{
  YSDoc* doc = openShown(makePdf(folder() + "/five.pdf", 5));
  ASSERT_NE(doc, nullptr);
  const DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  const YSDocViewHistory& history = YSDocViewState::of(doc)->history();
  // The count is taken here and compared later, so entries left by opening the document do not
  // matter.
  const size_t before = history.entries().size();
  // Zoom 100 is beyond what any view shows: it becomes 1.0.
  DDAction action =
      gotoAction(doc->getPDDoc(), pageDest(doc->getPDDoc(), 2, "XYZ", FloatToDUFixed(100)));
  DVDocPerformAction(doc->dvDoc(), action);
  EXPECT_EQ(DVPageViewGetPageNum(view), 2);
  // Zoom is 16.16 fixed point: 0x10000 is 65536, or 1.0, while the requested 100 would have been
  // 0x640000.
  EXPECT_EQ(DVPageViewGetZoom(view), 0x10000);
  EXPECT_EQ(history.entries().size(), before + 1);
}

TEST_F(GoToAction, NamedDestinationsGoInBothFormsAndPagesOutOfRangeDoNothing)
{
  const std::string path =
      writeDestsFile(folder() + "/named.pdf", 5, {{"Array", 3}, {"Dict", 4, true}});
  YSDoc* doc = openShown(path);
  ASSERT_NE(doc, nullptr);
  const DVPageView view = DVDocGetPageView(doc->dvDoc());
  DDDoc pd = doc->getPDDoc();
  // The rows run in order on one view, so each page depends on the rows before it. "Missing" and
  // page 12 of a five-page file leave the view on 4, where "Dict" put it, and the last row shows
  // that it still moves afterwards, to page 0.
  const struct {
    DDAction action;
    int page;
  } cases[] = {
      {namedAction(pd, "Array", true), 3},   {namedAction(pd, "Dict", false), 4},
      {namedAction(pd, "Missing", true), 4}, {gotoAction(pd, pageDest(pd, 12)), 4},
      {gotoAction(pd, pageDest(pd, 0)), 0},
  };
  for (const auto& c : cases) {
    GoToAVActionPerform(nullptr, c.action, doc->dvDoc());
    EXPECT_EQ(DVPageViewGetPageNum(view), c.page);
  }
}

namespace {

// State shared by the test and its notification callback. The two actions lead to different pages,
// so that performing them in turn changes the page at each level and brings the callback again.
struct Nesting {
  DVDoc doc = nullptr;
  DDAction toPage[2]{};
  // The depth of the perform running, the deepest that moved the view and
  // the deepest started; each level starts one deeper perform.
  int depth = 0;
  int deepestMoved = 0;
  int deepestStarted = 0;
};
// Points at the running test's local Nesting, and is null at other times, when the callback does
// nothing.
Nesting* gNesting = nullptr;

// A page change performs another GoTo from inside the one running.
void performAgain(DVPageView, int16_t, void*)
{
  if (!gNesting)
    return;
  Nesting& n = *gNesting;
  n.deepestMoved = std::max(n.deepestMoved, n.depth);
  // The first condition stops a level from starting a second deeper perform when more
  // notifications reach it after the first has returned. The bound of 20 ends the recursion if the
  // limit under test fails, so the test reports wrong numbers instead of running out of stack.
  if (n.depth < n.deepestStarted || n.depth >= 20)
    return;
  n.deepestStarted = ++n.depth;
  // Depth 2 takes toPage[0], page 1, and depth 3 takes toPage[1], page 2, so the target differs
  // from the page just reached.
  GoToAVActionPerform(nullptr, n.toPage[n.depth % 2], n.doc);
  --n.depth;
}

} // namespace

TEST_F(GoToAction, NestedPerformsStopAfterTen)
{
  YSDoc* doc = openShown(makePdf(folder() + "/five.pdf", 5));
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->getPDDoc();
  Nesting nesting;
  nesting.doc = doc->dvDoc();
  nesting.toPage[0] = gotoAction(pd, pageDest(pd, 1));
  nesting.toPage[1] = gotoAction(pd, pageDest(pd, 2));
  gNesting = &nesting;
  DVAppRegisterNotification(NTF_DVPageViewDidChange, 0, reinterpret_cast<void*>(&performAgain),
                            nullptr);
  // The test starts the outermost perform itself, so level 1 is counted here. With a limit of ten,
  // the callback at level 10 starts level 11, which is refused and moves nothing: deepestStarted
  // ends at 11 and deepestMoved at 10.
  nesting.depth = nesting.deepestStarted = 1;
  GoToAVActionPerform(nullptr, nesting.toPage[1], doc->dvDoc());
  DVAppUnregisterNotification(NTF_DVPageViewDidChange, 0, reinterpret_cast<void*>(&performAgain),
                              nullptr);
  // The callback is unregistered and the pointer cleared before the next perform, which would
  // otherwise start nesting again.
  gNesting = nullptr;
  EXPECT_EQ(nesting.deepestStarted, kGoToMaxNesting + 1);
  EXPECT_EQ(nesting.deepestMoved, kGoToMaxNesting);
  // The counter is back at zero: a later perform runs.
  GoToAVActionPerform(nullptr, gotoAction(pd, pageDest(pd, 4)), doc->dvDoc());
  EXPECT_EQ(DVPageViewGetPageNum(DVDocGetPageView(doc->dvDoc())), 4);
}

TEST_F(GoToAction, DetailsShowOneLineForANameAndTwoForAPage)
{
  const std::string path = writeDestsFile(folder() + "/named.pdf", 5, {{"Array", 3}});
  YSDoc* doc = openShown(path);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->getPDDoc();
  QStringList named;
  YuPDActionGetDetails(doc->dvDoc(), namedAction(pd, "Array", true), named);
  ASSERT_EQ(named.size(), 1);
  EXPECT_TRUE(named[0].contains("Array"));
  QStringList page;
  YuPDActionGetDetails(doc->dvDoc(), gotoAction(pd, pageDest(pd, 3, "Fit")), page);
  ASSERT_EQ(page.size(), 2);
  EXPECT_TRUE(page[0].contains("4")) << "pages are one-based";
}

TEST_F(GoToAction, PastedIntoAnotherDocumentItPointsAtThatDocumentsPage)
{
  // Page 3 is the last page of the four-page document and lies beyond the two-page one, which
  // gives the two outcomes of a paste. These documents have no window to own them, so the test
  // closes them itself.
  DDDoc source = openDoc(makePdf(folder() + "/five.pdf", 5));
  DDDoc four = openDoc(makePdf(folder() + "/four.pdf", 4));
  DDDoc two = openDoc(makePdf(folder() + "/two.pdf", 2));
  _t_DUFixedRect rect{FloatToDUFixed(500), FloatToDUFixed(200), FloatToDUFixed(100),
                      FloatToDUFixed(700)};
  _t_DVDestInfo info = YuNewDestInfo();
  info.pageNum = 3;
  info.fitType = DUAtomFromString("FitR");
  info.destRect = rect;
  // One copy serves both pastes, so it is destroyed only after the second.
  void* data = DDActionCopy(gotoAction(source, YuCreateDestination(source, &info, 0)));
  ASSERT_NE(data, nullptr);

  const DDAction pasted = DDActionPaste(four, data);
  const DabObj dest = DabDictGet(DDActionGetDabObj(pasted), DUAtomFromString("D"));
  DDPage page = DDDocAcquirePage(four, 3);
  // The destination must hold the page object of the receiving document, not a reference carried
  // over from the source.
  EXPECT_TRUE(DabObjEqual(DabArrayGet(dest, 0), DDPageGetDabObj(page)));
  DDPageRelease(page);
  _t_DVDestInfo read{};
  YuGetDestInfoFromAction(pasted, four, &read);
  EXPECT_EQ(read.pageNum, 3);
  EXPECT_EQ(read.fitType, DUAtomFromString("FitR"));

  const DDAction intoTwo = DDActionPaste(two, data);
  const DabObj plain =
      DabArrayGet(DabDictGet(DDActionGetDabObj(intoTwo), DUAtomFromString("D")), 0);
  // With no page 3 to point at, the destination keeps the plain number instead of a page object.
  ASSERT_EQ(DabObjGetType(plain), DAB_T_INTEGER);
  EXPECT_EQ(DabIntegerValue(plain), 3);
  DDActionDestroyClipboardData(data);
  DDDocClose(two);
  DDDocClose(four);
  DDDocClose(source);
}
