// Annotation helpers over a real engine document: pop-ups, parents,
// replies and states, where an annotation lives, closing a pop-up and
// redrawing an annotation in every page view.
#include "AnnotFixture.h"
#include "DocApiFakes.h"
#include "FakePageView.h"
#include "FakeSelectionHost.h"

#include "Common/YuAnnot.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/YuAnnotView.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// Page 0: 0 note with pop-up 1 (open); 2 reply to 0 with pop-up 3; 4 reply
// to 2; 5 a state on 0; 6 a group reply to 0; 7 and 8 answer each other.
// Page 1: 9 without /P, 10 with it.
std::vector<AnnotPage> relations()
{
  // A number in braces names another annotation of the same page by its place in the list, so
  // inserting an entry shifts the references after it.
  return {{{rectAnnot("Text", 10, 700, 30, 720, "/Popup {1}"),
            rectAnnot("Popup", 40, 600, 200, 700, "/Parent {0} /Open true"),
            rectAnnot("Text", 10, 650, 30, 670, "/IRT {0} /Popup {3}"),
            rectAnnot("Popup", 40, 500, 200, 600, "/Parent {2}"),
            rectAnnot("Text", 10, 600, 30, 620, "/IRT {2}"),
            rectAnnot("Text", 10, 550, 30, 570, "/IRT {0} /State (Accepted) /StateModel (Review)"),
            rectAnnot("Text", 10, 500, 30, 520, "/IRT {0} /RT /Group"),
            rectAnnot("Text", 10, 450, 30, 470, "/IRT {8}"),
            rectAnnot("Text", 10, 400, 30, 420, "/IRT {7}")}},
          {{rectAnnot("Square", 10, 10, 50, 50), rectAnnot("Square", 60, 10, 90, 50, "/P {P}")}}};
}

// Gives each test a fresh document and a flat list of its annotations. Places 0 to 8 are page 0
// and places 9 and 10 are page 1, so a[9] is the first square.
class AnnotHelpers : public testing::Test {
protected:
  void SetUp() override
  {
    pd = openAnnotDoc(dir.filePath("r.pdf").toStdString(), relations());
    ASSERT_NE(pd, nullptr);
    for (int i = 0; i < 9; ++i)
      a.push_back(annotAt(pd, 0, i));
    a.push_back(annotAt(pd, 1, 0));
    a.push_back(annotAt(pd, 1, 1));
    // The model closes the engine document.
    doc = model.make(QStringLiteral("/r.pdf"), pd);
  }

  bool same(DDAnnot x, int index) { return DDAnnotEqual(x, a[size_t(index)]); }

  // Members are destroyed in reverse order, so the directory goes after the model that closes the
  // file inside it.
  QTemporaryDir dir;
  FakeDocModel model;
  DDDoc pd = nullptr;
  DVDoc doc = nullptr;
  std::vector<DDAnnot> a;
};

TEST_F(AnnotHelpers, PopupsParentsAndRepliesRelate)
{
  // The second argument picks the depth: 0 stops at the note the pop-up belongs to, 1 climbs the
  // /IRT chain to its top. From pop-up 3 that is note 2, then note 0.
  EXPECT_TRUE(same(YuGetPopupParent(a[3], 0), 2));
  EXPECT_TRUE(same(YuGetPopupParent(a[3], 1), 0));
  EXPECT_TRUE(same(YuGetPopupParent(a[1], 0), 0));
  EXPECT_EQ(DabObjGetType(DDAnnotGetDabObj(YuGetPopupParent(a[0], 0))), DAB_T_NULL);
  EXPECT_TRUE(same(YuGetReplyToAnnot(a[4], 0), 2));
  EXPECT_TRUE(same(YuGetReplyToAnnot(a[4], 1), 0));
  EXPECT_TRUE(same(YuGetReplyToAnnot(a[0], 1), 0));
  EXPECT_TRUE(same(YuGetPopupParentPopup(a[3], 0), 1));

  // A group reply shows its target's pop-up; a plain reply its own.
  EXPECT_TRUE(same(YuGetAnnotPopup(a[6]), 1));
  EXPECT_TRUE(same(YuGetAnnotPopup(a[2]), 3));
  EXPECT_TRUE(YuIsPopupAnnotInitOpen(a[1]));
  EXPECT_FALSE(YuIsPopupAnnotInitOpen(a[3]));

  // A state with IRT is a state, not a reply.
  EXPECT_TRUE(YuIsStateAnnot(a[5]));
  EXPECT_FALSE(YuIsReplyAnnot(a[5]));
  EXPECT_TRUE(YuIsReplyAnnot(a[2]));
  EXPECT_FALSE(YuIsReplyAnnot(a[0]));
  EXPECT_TRUE(YuIsPopupAnnotReply(a[3]));
  EXPECT_FALSE(YuIsPopupAnnotReply(a[1]));
}

TEST_F(AnnotHelpers, RepliesDirectOrDeepInPageOrder)
{
  auto indexes = [&](int32_t deep) {
    std::vector<int> out;
    const auto replies = YuGetReplyAnnots(a[0], deep);
    EXPECT_TRUE(replies.has_value());
    for (const DDAnnot& r : *replies)
      for (size_t i = 0; i < a.size(); ++i)
        if (DDAnnotEqual(r, a[i]))
          out.push_back(int(i));
    return out;
  };
  // 5 also points at 0 through /IRT but carries a state, so it is left out; 4 answers 2 and is not
  // direct.
  EXPECT_EQ(indexes(0), (std::vector<int>{2, 6}));
  // Going level by level would give 2, 6, 4; the expected order puts 4 at its place on the page.
  EXPECT_EQ(indexes(1), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(YuGetNumReplyAnnots(a[2], 1), 1);
}

// Two annotations answering each other end every walk.
TEST_F(AnnotHelpers, ReplyCyclesEnd)
{
  // 7 answers 8 and 8 answers 7, so there is no top. The climb stops at 8, the last annotation
  // before it would return to its start.
  EXPECT_TRUE(same(YuGetReplyToAnnot(a[7], 1), 8));
  EXPECT_FALSE(YuIsReplyOfAnnot(a[0], a[7], 1));
  EXPECT_TRUE(YuIsReplyOfAnnot(a[7], a[8], 1));
  // 8 counts once, and 7 is not counted as a reply to itself although the chain leads back to it.
  EXPECT_EQ(YuGetNumReplyAnnots(a[7], 1), 1);
}

TEST_F(AnnotHelpers, AnAnnotationIsFoundOnItsPageWithOrWithoutP)
{
  EXPECT_EQ(YuAnnotGetPage(a[9]), 1);
  EXPECT_EQ(YuAnnotGetPage(a[10]), 1);
  EXPECT_EQ(YuAnnotGetPage(a[0]), 0);
  EXPECT_TRUE(YuAnnotInPage(pd, a[9], 1));
  EXPECT_FALSE(YuAnnotInPage(pd, a[9], 0));
  EXPECT_FALSE(YuAnnotInPage(pd, a[9], 7));
  EXPECT_EQ(YuGetPDDocFromAnnot(a[9]), pd);
}

TEST_F(AnnotHelpers, ClosingAPopupKeepsTheModifiedStateEitherWay)
{
  // Closing changes the dictionary but must not make the document look edited; a cleared flag lets
  // a leftover mark show.
  DDDocClearFlags(pd, DD_DOC_MODIFIED);
  YuClosePopupAnnot(a[1]);
  EXPECT_FALSE(YuIsPopupAnnotInitOpen(a[1]));
  EXPECT_EQ(DDDocGetFlags(pd) & DD_DOC_MODIFIED, 0u);

  // Pop-up 3 starts without /Open, so it is opened by hand to give the close something to change.
  DabDictPut(DDAnnotGetDabObj(a[3]), DUAtomFromString("Open"), DabNewBoolean(pd, 0, 1));
  // The other direction: a close that simply cleared the flag would pass the first half and fail
  // here, losing the sign of earlier edits.
  DDDocSetFlags(pd, DD_DOC_MODIFIED);
  YuClosePopupAnnot(a[3]);
  EXPECT_FALSE(YuIsPopupAnnotInitOpen(a[3]));
  EXPECT_NE(DDDocGetFlags(pd) & DD_DOC_MODIFIED, 0u);
}

TEST_F(AnnotHelpers, TheSelectedPopupAndTheRepliesItAnswers)
{
  FakeSelectionHost host;
  model.registry.push_back(doc);
  FakePageView view;
  view.document = doc;
  view.layout.pages = 2;
  EXPECT_EQ(DVPageViewGetSelectedAnnotPageNum(view.handle()), -1);

  // The pop-up of reply 2, which answers note 0 (whose pop-up is 1).
  struct {
    // The selection is handed over by address, so the annotation comes first and the struct must
    // stay in scope while the document refers to it.
    DDAnnot annot;
    int32_t zero;
  } selected{a[3], 0};
  DVDocSetSelection(doc, DUAtomFromString("Annotation"), &selected, 1);
  EXPECT_TRUE(YuAVDocIsPopupSelected(doc, a[3]));
  EXPECT_FALSE(YuAVDocIsPopupSelected(doc, a[1]));
  EXPECT_TRUE(YuIsPopupSelected(a[3]));
  // Pop-up 1 belongs to note 0, whose reply 2 owns the selected pop-up 3. Pop-up 3 belongs to note
  // 2, whose reply 4 has no pop-up.
  EXPECT_TRUE(YuIsPopupAnyDirectReplySelected(doc, a[1]));
  EXPECT_FALSE(YuIsPopupAnyDirectReplySelected(doc, a[3]));
  EXPECT_EQ(DVPageViewGetSelectedAnnotPageNum(view.handle()), 0);

  // Closing the selected pop-up clears the selection.
  YuClosePopupAnnot(a[3]);
  EXPECT_EQ(host.clears, 1);
  EXPECT_FALSE(YuIsPopupSelected(a[3]));
  EXPECT_EQ(DVPageViewGetSelectedAnnotPageNum(view.handle()), -1);
}

// Reports two page views for whatever document is asked about, so the list must hold two entries
// before use. It does not own them.
class TwoViews final : public DVDocViewHost {
public:
  DVPageView pageView(DVDoc) const override { return views[0]->handle(); }
  int64_t numPageViews(DVDoc) const override { return 2; }
  DVPageView nthPageView(DVDoc, int64_t i) const override { return views[size_t(i)]->handle(); }
  void hideAllNavigationPanels(DVDoc) override {}
  void showNavigationPanel(DVDoc, const char*) override {}
  std::vector<FakePageView*> views;
};

TEST_F(AnnotHelpers, AnAnnotationIsRedrawnInEveryPageViewThatShowsIt)
{
  model.registry.push_back(doc);
  FakePageView first, second, elsewhere;
  for (FakePageView* v : {&first, &second, &elsewhere}) {
    v->document = doc;
    v->layout.pages = 2;
    // The views start on page 1 while the annotation is on page 0, so the later check shows that a
    // redraw leaves the view's page as it was.
    v->layout.logical = 1;
  }
  first.layout.firstVisible = first.layout.lastVisible = 0;
  second.layout.firstVisible = 0;
  second.layout.lastVisible = 1;
  elsewhere.layout.firstVisible = elsewhere.layout.lastVisible = 1;
  TwoViews host;
  host.views = {&first, &second};
  DVDocViewHost* previous = DVInstallDocViewHost(&host);

  // The note at (10, 700)-(30, 720) and its pop-up at (40, 600)-(200, 700).
  YuInvalidateAnnot(a[0]);
  for (FakePageView* v : {&first, &second}) {
    ASSERT_EQ(v->invalidated.size(), 2u);
    // Page y runs up and view y down: on a page 792 high, top 720 becomes 792 - 720 = 72 and
    // bottom 700 becomes 92. Each side then grows by 16.
    EXPECT_EQ(v->invalidated[0].left, 10 - 16);
    EXPECT_EQ(v->invalidated[0].top, 72 - 16);
    EXPECT_EQ(v->invalidated[0].bottom, 92 + 16);
    EXPECT_EQ(v->invalidated[1].right, 200 + 16);
    EXPECT_EQ(v->invalidatedOnPage, (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(v->layout.logical, 1);
    EXPECT_EQ(v->hovers.size(), 2u);
  }
  DVInstallDocViewHost(previous);
}

// A pop-up that names its own parent as its pop-up is redrawn once.
TEST_F(AnnotHelpers, PopupsNamingEachOtherAreRedrawnOneLevel)
{
  DabDictPut(DDAnnotGetDabObj(a[1]), DUAtomFromString("Popup"), DDAnnotGetDabObj(a[0]));
  model.registry.push_back(doc);
  FakePageView view;
  view.document = doc;
  view.layout.pages = 2;
  TwoViews host;
  host.views = {&view, &view};
  DVDocViewHost* previous = DVInstallDocViewHost(&host);
  YuInvalidateAnnot(a[1]);
  // The same view stands in both places, so both passes add up in one list: 2 passes times pop-up
  // 1 and note 0, with no further step.
  EXPECT_EQ(view.invalidated.size(), 4u);
  DVInstallDocViewHost(previous);
}

} // namespace
