// The focus annotation, its Tab walk over the pages, and the line from an
// annotation to its pop-up.
#include "EngineViewHarness.h"
#include "PageViewFakes.h"

#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVPageViewFocus.h"
#include "PageView/YSLinkLine.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>

#include <filesystem>
#include <gtest/gtest.h>

using namespace tessarin::test;

TEST(LinkLine, StartsOffTheAnnotationAndEndsOnTheFacingPopupEdge)
{
  // Expected geometry for an annotation spanning 100 to 120 both ways. With the pop-up to the
  // right, the line starts at h 125, 5 past the annotation's side at 120, and ends at h 200 on the
  // pop-up's near side; edge1 and edge2 are that side's ends, v 90 and v 130. The pop-up below
  // swaps the roles of h and v.
  struct Case {
    const char* name;
    _t_DVPoint anchor;
    DVRect annot, popup;
    _t_DVPoint start, end, edge1, edge2;
  };
  const DVRect annot{100, 100, 120, 120};
  const Case cases[] = {
      {"pop-up to the right",
       {110, 110},
       annot,
       {200, 90, 300, 130},
       {125, 115},
       {200, 112},
       {200, 90},
       {200, 130}},
      {"pop-up below",
       {110, 110},
       annot,
       {90, 200, 130, 260},
       {115, 125},
       {112, 200},
       {90, 200},
       {130, 200}},
  };
  for (const Case& c : cases) {
    _t_DVPoint s{}, e{}, p1{}, p2{};
    ASSERT_TRUE(YSLinkLine(c.anchor, c.annot, c.popup, &s, &e, &p1, &p2)) << c.name;
    // Points are compared as std::pair, which brings the equality and the failure printing
    // EXPECT_EQ needs.
    auto pair = [](_t_DVPoint p) { return std::pair(p.h, p.v); };
    EXPECT_EQ(pair(s), pair(c.start)) << c.name;
    EXPECT_EQ(pair(e), pair(c.end)) << c.name;
    EXPECT_EQ(pair(p1), pair(c.edge1)) << c.name;
    EXPECT_EQ(pair(p2), pair(c.edge2)) << c.name;
  }
  // The anchor (210, 100) lies within 200 to 300 by 90 to 130, while the annotation's rectangle is
  // the same as above, so it is the anchor that decides here.
  _t_DVPoint s{}, e{}, p1{}, p2{};
  EXPECT_FALSE(YSLinkLine({210, 100}, annot, {200, 90, 300, 130}, &s, &e, &p1, &p2))
      << "an anchor inside the pop-up gives no line";
}

namespace {

// Log of the handler's operations, in call order. The callbacks are plain functions without a
// fixture to reach, so the log is global, and TearDown empties it between tests.
std::vector<std::string> gOps;

// Reads the /NM entry that open() writes; an annotation without a string there reads as "?", which
// no test uses as a name.
std::string nameOf(DDAnnot annot)
{
  const DabObj nm = DabDictGet(DDAnnotGetDabObj(annot), DUAtomFromString("NM"));
  return DabObjGetType(nm) == DAB_T_STRING ? DabStringValue(nm, nullptr) : "?";
}

DUAtom focusType(DVAnnotHandler)
{
  // Has to equal the /Subtype that open() writes, since the type is what ties this handler to the
  // test's annotations.
  return DUAtomFromString("TestFocus");
}

// Annotations marked /Refuse never take the focus.
DUBool canPerformOp(DVAnnotHandler, DDAnnot annot, DVPageView, int16_t, void*)
{
  // Only the key's absence allows the operation: a missing key reads as a null object and answers
  // 1, whereas a /Refuse of any other type, even false, answers 0.
  return DabObjGetType(DabDictGet(DDAnnotGetDabObj(annot), DUAtomFromString("Refuse"))) ==
                 DAB_T_NULL
             ? 1
             : 0;
}

// Records the focus operations; the page view's visibility operations
// reach the handler too.
DUBool performOp(DVAnnotHandler, DDAnnot annot, DVPageView, int16_t op, void*)
{
  // In the log, op 0 takes the focus, op 1 gives it up and op 2 is the default action, so taking
  // it on "a" reads "op 0 a". Higher operations are answered with success but left out, or the
  // exact comparisons in the tests would fail.
  if (op <= YSPageView::kFocusDefaultAction)
    gOps.push_back("op " + std::to_string(op) + " " + nameOf(annot));
  return 1;
}

class Focus : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    StartEngine("focus");
    // Zeroed first, so the callbacks not set here stay null.
    _t_DVAnnotHandler handler{};
    handler.size = sizeof handler;
    handler.GetType = &focusType;
    handler.CanPerformOp = &canPerformOp;
    handler.PerformOp = &performOp;
    DVAppRegisterAnnotHandler(&handler);
  }

  void TearDown() override
  {
    // The log is emptied after the close, so that operations run while closing cannot leak into
    // the next test.
    CloseEngineView(view_, std::move(doc_), pdDoc_);
    gOps.clear();
  }

  // One page per list of annotations; each is "name" or "name!" for one
  // that refuses the focus, placed one below the other.
  void open(const std::vector<std::vector<std::string>>& pages)
  {
    PdfWriter w;
    // The catalog and page tree numbers are reserved up front because the pages name their /Parent
    // before the tree can be written: its /Kids and /Count are known only after the loop.
    const int catalog = w.reserve(), pagesObj = w.reserve();
    auto ref = [](int n) { return std::to_string(n) + " 0 R "; };
    std::string kids;
    for (const auto& annots : pages) {
      std::string refs;
      int y = 700;
      // Taken by copy, since the "!" mark is cut off before the name goes into the file.
      for (std::string name : annots) {
        const bool refuse = name.back() == '!';
        if (refuse)
          name.pop_back();
        // The first annotation gets the rectangle [72 700 172 720] and the second [72 660 172
        // 680], so they never overlap.
        refs += ref(w.add("<< /Type /Annot /Subtype /TestFocus /NM (" + name + ") /Rect [72 " +
                          std::to_string(y) + " 172 " + std::to_string(y + 20) + "]" +
                          (refuse ? " /Refuse true" : "") + " >>"));
        y -= 40;
      }
      kids += ref(w.add("<< /Type /Page /Parent " + ref(pagesObj) +
                        "/MediaBox [0 0 612 792] /Annots [" + refs + "] >>"));
    }
    w.set(pagesObj,
          "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + ref(pagesObj) + ">>");
    const std::string path = NewTestFile("focus", "pdf");
    writeFileBytes(path, w.finish(catalog));
    pdDoc_ = openDoc(path);
    ASSERT_NE(pdDoc_, nullptr);
    doc_ = std::make_unique<EngineViewDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 800, 600);
  }

  // Both numbers count from 0 in the order given to open(): with {{"a", "b!"}}, annot(0, 1) is
  // "b".
  DDAnnot annot(int32_t page, int32_t index)
  {
    DDPage p = DDDocAcquirePage(pdDoc_, page);
    const DDAnnot a = DDPageGetAnnot(p, index);
    DDPageRelease(p);
    return a;
  }

  std::string focused()
  {
    DDAnnot a{};
    return DVPageViewGetFocusAnnot(view_->handle(), &a) ? nameOf(a) : "none";
  }

  // Tab with the flags; answers the key's use and the out value.
  std::pair<bool, int16_t> tab(int16_t flags = 0)
  {
    // Starts at -1, so a call that leaves the out value alone can be told from one that writes 0
    // or 1.
    int16_t out = -1;
    const bool used = DVPageViewFilterKeyDownForFocusAnnot(view_->handle(), 9, flags, &out);
    return {used, out};
  }

  FakePrefs prefs_;
  FakeDocHosts hosts_;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<EngineViewDoc> doc_;
  std::unique_ptr<YSPageView> view_;
};

} // namespace

TEST_F(Focus, TakingTheFocusAgainAnswersYesWithoutTheHandler)
{
  open({{"a", "b!"}});
  int first = 0, second = 0;
  EXPECT_TRUE(DVPageViewSetFocusAnnot(view_->handle(), annot(0, 0), &first));
  EXPECT_EQ(gOps, std::vector<std::string>{"op 0 a"});
  EXPECT_TRUE(DVPageViewSetFocusAnnot(view_->handle(), annot(0, 0), &second));
  EXPECT_EQ(gOps.size(), 1u);
  // The two calls pass different addresses; finding the first one still stored shows that the
  // repeated call did not replace the data.
  EXPECT_EQ(view_->focusAnnotOpData, &first);
  EXPECT_TRUE(DVPageViewIsFocusAnnot(view_->handle(), annot(0, 0)));

  // One that refuses leaves the focus where it was.
  EXPECT_FALSE(DVPageViewSetFocusAnnot(view_->handle(), annot(0, 1), nullptr));
  EXPECT_EQ(focused(), "a");

  // Enter runs the default action; Escape clears.
  EXPECT_TRUE(DVPageViewFilterKeyDownForFocusAnnot(view_->handle(), 13, 0, nullptr));
  EXPECT_TRUE(DVPageViewClearFocusAnnot(view_->handle()));
  // The refused attempt on "b" left no trace, not even an "op 1 a": whether an annotation accepts
  // is settled before the old focus is given up.
  EXPECT_EQ(gOps, (std::vector<std::string>{"op 0 a", "op 2 a", "op 1 a"}));
  EXPECT_EQ(focused(), "none");
  EXPECT_FALSE(DVPageViewClearFocusAnnot(view_->handle()));
}

TEST_F(Focus, TabWalksOverThePagesAndShiftTabGoesBack)
{
  open({{"a", "skip!", "b"}, {"c"}, {"none!"}});
  YSPageLayout& l = *view_->getPageLayout();
  ASSERT_TRUE(DVPageViewSetFocusAnnot(view_->handle(), annot(0, 0), nullptr));

  EXPECT_EQ(tab(), std::pair(true, int16_t(1)));
  EXPECT_EQ(focused(), "b");
  // To the next page: the view goes there, the logical page stays.
  const int64_t logical = l.getLogicalPageNum();
  EXPECT_EQ(tab(), std::pair(true, int16_t(1)));
  EXPECT_EQ(focused(), "c");
  EXPECT_EQ(l.getLogicalPageNum(), logical);
  // Page index 1, where "c" is, must lie within the visible range.
  EXPECT_LE(l.firstVisiblePage, 1);
  EXPECT_GE(l.lastVisiblePage, 1);
  // Past the last page the walk starts again at the first.
  tab();
  EXPECT_EQ(focused(), "a");
  tab(kDVModifierShift);
  EXPECT_EQ(focused(), "c");
  tab(kDVModifierShift);
  EXPECT_EQ(focused(), "b");
  // Every move gives up the old focus before taking the new one, so the first take and five moves
  // make 1 + 5 * 2 = 11 entries.
  EXPECT_EQ(gOps,
            (std::vector<std::string>{"op 0 a", "op 1 a", "op 0 b", "op 1 b", "op 0 c", "op 1 c",
                                      "op 0 a", "op 1 a", "op 0 c", "op 1 c", "op 0 b"}));

  // Control+Tab only clears.
  gOps.clear();
  EXPECT_EQ(tab(kDVModifierControl), std::pair(true, int16_t(1)));
  EXPECT_EQ(focused(), "none");
  EXPECT_EQ(gOps, std::vector<std::string>{"op 1 b"});
}

TEST_F(Focus, TabWithNothingElseFocusableClears)
{
  open({{"a", "x!"}, {"y!"}});
  // Without a focus Tab takes the first annotation that can.
  EXPECT_EQ(tab(), std::pair(true, int16_t(1)));
  EXPECT_EQ(focused(), "a");
  // The focus annotation itself is no next stop.
  EXPECT_EQ(tab(), std::pair(true, int16_t(1)));
  EXPECT_EQ(focused(), "none");
  EXPECT_EQ(gOps, (std::vector<std::string>{"op 0 a", "op 1 a"}));
}
