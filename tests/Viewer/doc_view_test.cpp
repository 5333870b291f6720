// The document API's views and view mode over a fake window side.
#include "DocApiFakes.h"
#include "FakePageView.h"

#include "DVAPI/DVDocHooks.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVDocViewHost.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

using viewer_test::FakePageView;

// Two answers are kept apart on purpose: pageView gives null for whatever document it is asked
// about, while the numbered page views come from the views list. A test can therefore fill the
// list and still have no page view to describe. The list borrows its pointers, so the page views
// must outlive their entries.
class FakeViewHost final : public DVDocViewHost {
public:
  DVPageView pageView(DVDoc) const override { return nullptr; }
  int64_t numPageViews(DVDoc) const override { return int64_t(views.size()); }
  DVPageView nthPageView(DVDoc, int64_t index) const override
  {
    // The index is not checked, so a caller has to stay below numPageViews.
    return views[size_t(index)]->handle();
  }
  void hideAllNavigationPanels(DVDoc) override { calls.push_back("hide"); }
  void showNavigationPanel(DVDoc, const char* name) override { calls.push_back(name); }
  std::vector<std::string> calls;
  std::vector<FakePageView*> views;
};

class DocViewTest : public testing::Test {
protected:
  // The value returned by the install call is kept and installed again in TearDown; otherwise the
  // window side would go on pointing at the host of a finished test.
  void SetUp() override { previous_ = DVInstallDocViewHost(&host); }
  void TearDown() override { DVInstallDocViewHost(previous_); }

  viewer_test::FakeDocModel model;
  FakeViewHost host;

private:
  DVDocViewHost* previous_ = nullptr;
};

TEST_F(DocViewTest, ViewDefinitionWithoutPageViewLeavesItsFieldsClear)
{
  // 0x10 is a non-null pointer value with no object behind it, so nothing may dereference it. The
  // last line of the test takes it out of the model before the fixture is torn down.
  DVDoc doc = model.make(QStringLiteral("/a.pdf"), reinterpret_cast<DDDoc>(0x10));
  _t_DVDocViewDef def;
  // Filling the record first makes a zero meaningful: a 32-bit field the call skipped would read
  // 0x5A5A5A5A.
  std::memset(&def, 0x5A, sizeof def);
  DVDocGetViewDef(doc, &def);
  EXPECT_EQ(def.size, 104u);
  EXPECT_EQ(def.usePageViewInfo, 0);
  EXPECT_EQ(def.pageViewLayoutMode, 0);
  EXPECT_EQ(def.pageViewPageNum, 0);
  EXPECT_EQ(def.pageViewZoom, 0);
  EXPECT_EQ(def.pageViewX, 0);
  EXPECT_EQ(def.pageViewStartThread, 0);
  // These two flags are set although pageView answered null, while usePageViewInfo stays 0.
  EXPECT_EQ(def.useOverViewInfo, 1);
  EXPECT_EQ(def.useWindowInfo, 1);
  EXPECT_EQ(def.unusedString, nullptr);
  model.doc(doc).pd = nullptr;
}

TEST_F(DocViewTest, ViewModesPickTheNavigationPanel)
{
  DVDoc doc = model.make(QStringLiteral("/a.pdf"), reinterpret_cast<DDDoc>(0x10));
  // Each row holds the whole call sequence, so the order counts too: the panels are hidden before
  // one is shown. Modes without a match, such as 4, do not even hide. For -1 the low 16 bits are
  // 0xFFFF, which match nothing either.
  struct Case {
    int32_t mode;
    std::vector<std::string> calls;
  } cases[] = {{1, {"hide"}},
               {2, {"hide", "Thumbnail"}},
               {3, {"hide", "Bookmark"}},
               {7, {"hide", "Attachment"}},
               {0x10003, {"hide", "Bookmark"}}, // the low 16 bits count
               {4, {}},
               {0, {}},
               {-1, {}}};
  for (const Case& c : cases) {
    host.calls.clear();
    DVDocSetViewMode(doc, c.mode);
    EXPECT_EQ(host.calls, c.calls) << c.mode;
  }
  // The last mode passed in was -1, yet the getter answers 0.
  EXPECT_EQ(DVDocGetViewMode(doc), 0);

  // Without an engine document nothing changes.
  DVDoc blank = model.make(QStringLiteral("/b.pdf"));
  host.calls.clear();
  // With an engine document mode 2 gives "hide" and "Thumbnail", so an empty list shows that the
  // call stops before the first of them.
  DVDocSetViewMode(blank, 2);
  EXPECT_TRUE(host.calls.empty());

  EXPECT_EQ(DVDocGetNumWindows(doc), 1);
  EXPECT_EQ(DVDocGetNumWindows(nullptr), 0);
  // With one window, index 1 is already past the end.
  EXPECT_EQ(DVDocGetNthWindow(doc, 1), nullptr);
  model.doc(doc).pd = nullptr;
}

TEST_F(DocViewTest, ClearingTheDocumentsFocusReachesEveryPageView)
{
  DVDoc doc = model.make(QStringLiteral("/a.pdf"), reinterpret_cast<DDDoc>(0x10));
  FakePageView first, second;
  host.views = {&first, &second};
  YuClearDocFocus(doc);
  // The host ignores its document argument, so a null document that got as far as the host would
  // clear both views again and raise the counts to 2.
  YuClearDocFocus(nullptr);
  EXPECT_EQ(first.focusClears, 1);
  EXPECT_EQ(second.focusClears, 1);
  // The list points at locals of this test, and the fixture's host outlives them.
  host.views.clear();
  model.doc(doc).pd = nullptr;
}

TEST_F(DocViewTest, TheLineWeightFlagIsTheDocumentsAndItsSetterReadsTheLowByte)
{
  DVDoc doc = model.make(QStringLiteral("/a.pdf"));
  struct Case {
    DUBool set;
    bool shown;
  };
  // 0x100 is nonzero but has a low byte of 0, so it switches the flag off; 0x1FF has the low byte
  // 0xFF and switches it on, and the getter still answers a plain 1.
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{0x100, false}, Case{0x1FF, true}}) {
    YuDocSetShowLineWeights(doc, c.set);
    EXPECT_EQ(model.doc(doc).lineWeights, c.shown) << c.set;
    EXPECT_EQ(YuDocIsShowLineWeights(doc), c.shown ? 1 : 0) << c.set;
  }
  YuDocSetShowLineWeights(nullptr, 1);
  EXPECT_EQ(YuDocIsShowLineWeights(nullptr), 0);
}

TEST_F(DocViewTest, ActivatingAPortfolioMemberGoesThroughItsPortfolio)
{
  DVDoc member = model.make(QStringLiteral("/member.pdf"));
  DVDoc plain = model.make(QStringLiteral("/plain.pdf"));
  std::vector<DVDoc> routed;
  // withdraw takes out the installed hook and hands back a call that restores it. restore must run
  // before the test ends, because the hook installed next refers to locals by reference.
  auto restore = DVDocHooks::activateInPackage.withdraw();
  DVDocHooks::activateInPackage.install([&](DVDoc doc) {
    routed.push_back(doc);
    // True means the portfolio has taken over the activation, so the member's own show count stays
    // 0. For the plain document the hook answers false and the document is shown directly. A null
    // document does not reach the hook.
    return doc == member;
  });
  YuAVDocActivate(member);
  YuAVDocActivate(plain);
  YuAVDocActivate(nullptr);
  EXPECT_EQ(routed, (std::vector<DVDoc>{member, plain}));
  EXPECT_EQ(model.doc(member).shows, 0);
  EXPECT_EQ(model.doc(plain).shows, 1);
  restore();
}

} // namespace
