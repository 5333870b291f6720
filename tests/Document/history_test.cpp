// The document's view history without windows: the entry comparison, the
// cap, dropping forward entries, the can-tests, the lock and the path
// rewrite of Save As.
#include "DocCore/YSDocViewHistory.h"
#include "DocCore/YSDocViewState.h"
#include "Document/YSDoc.h"
#include "Document/YSViewDest.h"
#include "Document/YSViewHistory.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the page, the horizontal position and the path vary; layout, zoom and the vertical position
// stay fixed, so a difference between two results comes from the arguments. A null path gives an
// entry without a file.
YSViewDest dest(int32_t page, double h = 0, const char* path = "/a.pdf")
{
  YSViewDest d;
  d.path = path ? QString::fromUtf8(path) : QString();
  d.pageNum = page;
  d.layoutMode = 2;
  d.zoomType = 0;
  d.zoom = FloatToDUFixed(1.0);
  d.pos = {FloatToDUFixed(h), FloatToDUFixed(100)};
  return d;
}

TEST(ViewDest, EqualityHasAToleranceAndIgnoresTheZoomOfFitTypes)
{
  struct Case {
    const char* name;
    YSViewDest a;
    YSViewDest b;
    bool equal;
  };
  // The two helpers differ only in zoomType: 2 here, and the 0 set by dest() in the next one. The
  // same pair of zooms, 1.0 and 2.0, can therefore be equal for one and different for the other.
  auto fit = [](double zoom) {
    YSViewDest d = dest(1);
    d.zoomType = 2;
    d.zoom = FloatToDUFixed(zoom);
    return d;
  };
  auto fixed = [](double zoom) {
    YSViewDest d = dest(1);
    d.zoom = FloatToDUFixed(zoom);
    return d;
  };
  // The position cases bracket the tolerance: 10 and 12.5 are equal, 10 and 13.5 are not. Two
  // negative positions count as equal however far apart, as -5 and -300 show, but a negative one
  // does not equal a positive one.
  const Case cases[] = {
      {"2.5 points apart", dest(1, 10), dest(1, 12.5), true},
      {"3.5 points apart", dest(1, 10), dest(1, 13.5), false},
      {"both left of the page", dest(1, -5), dest(1, -300), true},
      {"one left of the page", dest(1, -5), dest(1, 10), false},
      {"another page", dest(1), dest(2), false},
      {"fit width at two zooms", fit(1.0), fit(2.0), true},
      {"fixed zoom at two zooms", fixed(1.0), fixed(2.0), false},
      {"another path", dest(1), dest(1, 0, "/b.pdf"), false},
      {"one without a path", dest(1), dest(1, 0, nullptr), false},
      {"both without a path", dest(1, 0, nullptr), dest(1, 1, nullptr), true},
  };
  for (const Case& c : cases) {
    // Each pair is compared both ways, since the result must not depend on which side is asked.
    EXPECT_EQ(c.a.isEqual(c.b), c.equal) << c.name;
    EXPECT_EQ(c.b.isEqual(c.a), c.equal) << c.name;
  }
}

// One step of a history: "p7" records page 7, "q7" page 7 a point lower
// (equal to p7), "n7" page 7 of a file without a path, "b" and "f" step
// back and forward, "c" clears, "m105" records pages 0..104 in turn. Then
// the entry count, the index, the page at the index (-1: none) and the
// can-tests.
struct HistoryStep {
  std::string op;
  size_t count;
  // Signed, because an empty history has the index -1.
  int64_t index;
  int32_t page;
  bool back;
  bool forward;
};

struct HistoryCase {
  const char* name;
  std::vector<HistoryStep> steps;
};

TEST(ViewHistory, RecordsStepsBranchesAndKeepsTheCap)
{
  // In the branching case, p0, p1, p2 and one step back leave the index at 1. Recording page 5
  // then drops page 2 and lands at index 2, so the count stays 3 and a step forward has nowhere to
  // go. Steps back at index 0, or in a cleared history, change nothing.
  const HistoryCase cases[] = {
      {"an entry equal to the current one adds nothing",
       {{"p0", 1, 0, 0, false, false}, {"q0", 1, 0, 0, false, false}}},
      {"recording after a step back drops the newer entry",
       {{"p0", 1, 0, 0, false, false},
        {"p1", 2, 1, 1, true, false},
        {"p2", 3, 2, 2, true, false},
        {"b", 3, 1, 1, true, true},
        {"p5", 3, 2, 5, true, false},
        {"f", 3, 2, 5, true, false},
        {"b", 3, 1, 1, true, true},
        {"b", 3, 0, 0, false, true},
        {"b", 3, 0, 0, false, true},
        {"c", 0, -1, -1, false, false},
        {"b", 0, -1, -1, false, false}}},
      {"an unsaved document records an unchanged view once",
       {{"n3", 1, 0, 3, false, false},
        {"n3", 1, 0, 3, false, false},
        {"n3", 1, 0, 3, false, false}}},
      {"the cap keeps the index on the new entry",
       {{"m100", 100, 99, 99, true, false},
        {"m110", 100, 99, 109, true, false},
        {"b", 100, 98, 108, true, true},
        {"b", 100, 97, 107, true, true}}},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    YSDocViewHistory history;
    // Carries on from step to step within a case: m100 records pages 0 to 99, and the m110 after
    // it adds only 100 to 109. With the cap at 100 entries, pages 10 to 109 remain and index 99
    // shows page 109.
    int32_t made = 0;
    for (const HistoryStep& step : c.steps) {
      SCOPED_TRACE(step.op);
      // The steps "b", "f" and "c" have no number and get -1, which their branches do not use.
      const int32_t page = step.op.size() > 1 ? std::stoi(step.op.substr(1)) : -1;
      switch (step.op[0]) {
      case 'p':
        history.push(dest(page));
        break;
      case 'q':
        history.push(dest(page, 1));
        break;
      case 'n':
        history.push(dest(page, 0, nullptr));
        break;
      case 'm':
        while (made < page)
          history.push(dest(made++));
        break;
      case 'b':
        history.step(-1);
        break;
      case 'f':
        history.step(1);
        break;
      case 'c':
        history.clear();
        break;
      }
      EXPECT_EQ(history.entries().size(), step.count);
      EXPECT_EQ(history.index(), step.index);
      // The index is tested first because -1 must not be used to address the entries.
      const int32_t shown =
          history.index() >= 0 ? history.entries()[size_t(history.index())].pageNum : -1;
      EXPECT_EQ(shown, step.page);
      EXPECT_EQ(history.canGoBack(), step.back);
      EXPECT_EQ(history.canGoForward(), step.forward);
    }
  }
}

TEST(ViewHistory, TheCapDropsTheOldestAndTenStepsBackWalkTenEntries)
{
  YSDocViewHistory history;
  for (int i = 0; i < 110; ++i)
    history.push(dest(i));
  // Of the 110 recorded pages, 0 to 9 fall out at the old end, which leaves page 10 in front and
  // page 109 at the back.
  ASSERT_EQ(history.entries().size(), size_t(YSDocViewHistory::kMaxEntries));
  EXPECT_EQ(history.entries().front().pageNum, 10);
  EXPECT_EQ(history.entries().back().pageNum, 109);
  for (int step = 1; step <= 10; ++step) {
    // A successful step returns the entry it lands on: the first gives page 108, the tenth page
    // 99.
    const YSViewDest* entry = history.step(-1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->pageNum, 109 - step);
  }
}

TEST(ViewHistory, SaveAsRewritesThePathsOfTheOldFile)
{
  YSDoc doc;
  // This first call comes before anything is recorded: a rewrite on an empty history must pass
  // without effect, and it must not influence entries added later.
  doc.updateViewHistory(QStringLiteral("/old.pdf"), QStringLiteral("/new.pdf"));
  YSDocViewState* state = YSDocViewState::of(&doc);
  state->history().push(dest(0, 0, "/old.pdf"));
  state->history().push(dest(1, 0, "/other.pdf"));
  doc.updateViewHistory(QStringLiteral("/old.pdf"), QStringLiteral("/new.pdf"));
  // Only the entry whose path is the old file's changes; a view of another file in the same
  // history keeps its path.
  EXPECT_EQ(state->history().entries()[0].path, QStringLiteral("/new.pdf"));
  EXPECT_EQ(state->history().entries()[1].path, QStringLiteral("/other.pdf"));
}

TEST(ViewHistory, TheLockAnswersThePreviousValueThroughTheEntryPoints)
{
  YSDoc doc;
  // The lock keeps the number it was given, not just on or off: setting 5 answers the earlier 0,
  // the query answers 5, and setting 0 answers 5. A null document answers 0.
  EXPECT_EQ(LockViewHistory(doc.dvDoc(), 5), 0);
  EXPECT_EQ(IsViewHistoryLocked(doc.dvDoc()), 5);
  EXPECT_EQ(LockViewHistory(doc.dvDoc(), 0), 5);
  EXPECT_EQ(LockViewHistory(nullptr, 3), 0);
  EXPECT_EQ(YSDocViewState::of(nullptr), nullptr);
  // Without a page view there is nothing to record or to show.
  YSDocViewState* state = YSDocViewState::of(&doc);
  state->record();
  EXPECT_TRUE(state->history().entries().empty());
  EXPECT_FALSE(state->canGoBack());
  // No check follows these two calls; they only have to return when there is neither an entry nor
  // a page view.
  state->goBack();
  state->goForward();
}

} // namespace
