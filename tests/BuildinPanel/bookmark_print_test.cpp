// Printing the pages and sections of selected bookmarks: the ranges and the
// request that reach the print bridge, over a twelve-page document.
#include "bookmark_ops_fixture.h"

#include "BuildinPanel/Bookmark/BookmarkOperations.h"
#include "BuildinPanel/Bookmark/YSPageRange.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVDocParams.h"
#include "DVAPI/DVDocPrint.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace bookmark_test;

namespace {

using Ranges = std::vector<std::pair<int, int>>;

class RecordingPrintBridge final : public DVPrintBridge {
public:
  RecordingPrintBridge() : previous_(DVInstallPrintBridge(this)) {}
  ~RecordingPrintBridge() override { DVInstallPrintBridge(previous_); }
  void print(DVDoc) override {}
  void printPagesWithParams(DVDoc, _t_DVDocPrintParams* params) override
  {
    ++jobs;
    std::memcpy(&last, params, sizeof last);
    ranges.clear();
    for (int i = 0; i < params->numPageRanges; ++i)
      ranges.emplace_back(params->pageRanges[i].startPage, params->pageRanges[i].endPage);
  }
  int jobs = 0;
  _t_DVDocPrintParams last{};
  Ranges ranges;

private:
  DVPrintBridge* previous_;
};

// A (p3) with children at pages 4, 5 and 9; B (p2); C without an action;
// D with a URI action; E (p6) with a child past the last page; F (p8) last.
const std::vector<Entry>& printOutline()
{
  static const std::vector<Entry> entries{
      {"A", 0, 0, QColor(), 3, true},    {"A1", 1, 0, QColor(), 4, false},
      {"A2", 1, 0, QColor(), 5, false},  {"A3", 1, 0, QColor(), 9, false},
      {"B", 0, 0, QColor(), 2, false},   {"C", 0, 0, QColor(), -1, false},
      {"D", 0, 0, QColor(), -1, false},  {"E", 0, 0, QColor(), 6, true},
      {"E1", 1, 0, QColor(), 11, false}, {"F", 0, 0, QColor(), 8, false},
  };
  return entries;
}

class BookmarkPrint : public BookmarkOpsTest {
protected:
  // Twelve pages; E1's page is removed afterwards, so it points past the end.
  YSDoc* openPrintOutline(const std::function<void(DDDoc)>& craft = {})
  {
    const std::string path = tessarin::test::makePdf(folder() + "/print.pdf", 12);
    document_test::editFile(path, [&](DDDoc pd, DabDoc, DabObj) {
      addOutline(pd, printOutline());
      DDBookmarkSetAction(at(pd, {3}), DDActionNew(pd, DUAtomFromString("URI")));
      DDDocDeletePages(pd, 10, 11, nullptr, nullptr);
      if (craft)
        craft(pd);
    });
    YSDoc* doc = openPath(path);
    settle();
    return doc;
  }

  Ranges printed(YSBookmarkPanel& panel, const QStringList& rows, bool sections)
  {
    RecordingPrintBridge bridge;
    select(panel, rows);
    if (sections)
      panel.printSections();
    else
      panel.print();
    if (bridge.jobs > 0)
      lastParams_ = bridge.last;
    return bridge.ranges;
  }

  _t_DVDocPrintParams lastParams_{};
};

} // namespace

TEST(PageRuns, SortsDropsRepeatsAndSplitsRuns)
{
  const struct {
    QList<int32_t> pages;
    std::vector<YSPageRange> runs;
  } cases[] = {
      {{}, {}},
      {{4}, {{4, 4}}},
      {{3, 3}, {{3, 3}}},
      {{1, 2, 3, 5, 6, 9}, {{1, 3}, {5, 6}, {9, 9}}},
      {{9, 1, 2, 1}, {{1, 2}, {9, 9}}},
  };
  for (const auto& c : cases) {
    const QList<YSPageRange> runs = PageRuns(c.pages);
    EXPECT_EQ(std::vector<YSPageRange>(runs.begin(), runs.end()), c.runs);
  }
}

TEST_F(BookmarkPrint, PagesAndSectionsOfTheSelectedBookmarks)
{
  YSDoc* doc = openPrintOutline();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(DDDocGetNumPages(doc->pdDoc()), 10);
  auto panel = shownPanel(doc);
  const struct {
    QStringList rows;
    bool sections;
    Ranges ranges; // empty: nothing printed
  } cases[] = {
      {{"A"}, false, {{3, 5}, {9, 9}}},
      {{"A", "B"}, false, {{3, 5}, {9, 9}, {2, 2}}},
      {{"A1", "A2"}, false, {{4, 4}, {5, 5}}}, // not merged across bookmarks
      {{"E"}, false, {{6, 6}}},                // a page past the end is left out
      {{"D"}, false, {}},
      {{"C", "D"}, true, {}},
      {{"F"}, true, {{8, 9}}}, // the last section runs to the last page
      {{"A"}, true, {{3, 3}}}, // the next section starts earlier
      {{"B"}, true, {{2, 6}}}, // C and D have no page
      {{"A2", "A3"}, true, {{5, 9}, {9, 9}}},
      {{"E"}, true, {{6, 8}}},
      {{"E1"}, true, {}}, // its page is gone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.join(",").toStdString() + (c.sections ? " sections" : ""));
    EXPECT_EQ(printed(*panel, c.rows, c.sections), c.ranges);
  }

  printed(*panel, {"A"}, false);
  const _t_DVDocPrintParams& p = lastParams_;
  EXPECT_EQ(p.size, 1216u);
  EXPECT_EQ(p.interactive, 1);
  EXPECT_EQ(p.firstPage, -1);
  EXPECT_EQ(p.i20, 2);
  EXPECT_EQ(p.u24, 1);
  EXPECT_EQ(p.shrinkToFit, 0);
  EXPECT_EQ(p.u68, 1);
  EXPECT_EQ(p.numPageRanges, 2);
  EXPECT_EQ(p.printAsImage, 0);
}

TEST_F(BookmarkPrint, CanPrintOnlyWhatHasAPage)
{
  YSDoc* doc = openPrintOutline();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  const struct {
    QStringList rows;
    bool can;
  } cases[] = {
      {{"A"}, true},        {{"C"}, false},     {{"D"}, false},
      {{"C", "E1"}, false}, {{"C", "E"}, true}, {{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.join(",").toStdString());
    select(*panel, c.rows);
    EXPECT_EQ(panel->canPrint(), c.can);
  }
}

TEST_F(BookmarkPrint, ALoopingOutlineEndsThePageWalk)
{
  // A3 leads back to A1, and A1 is its own first child.
  YSDoc* doc = openPrintOutline([](DDDoc pd) {
    const DabObj a1 = DDBookmarkGetDabObj(at(pd, {0, 0}));
    DabDictPut(DDBookmarkGetDabObj(at(pd, {0, 2})), DUAtomFromString("Next"), a1);
    DabDictPut(a1, DUAtomFromString("First"), a1);
  });
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  select(*panel, {"A"});
  EXPECT_TRUE(panel->canPrint());
  EXPECT_EQ(printed(*panel, {"A"}, false), (Ranges{{3, 5}, {9, 9}}));
}

// A bookmark the engine cannot read stops the collection: the ranges found
// before it are not printed either.
TEST_F(BookmarkPrint, AnEngineErrorWhileCollectingPrintsNothing)
{
  YSDoc* doc = openPrintOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  const DDBookmark a = at(pd, {0});
  // A direct dictionary passes for a bookmark, but reading it raises.
  const DabObj direct = DabNewDict(DDDocGetDabDoc(pd), 0, 1);
  DDBookmark unreadable{};
  static_assert(sizeof unreadable == sizeof direct);
  std::memcpy(&unreadable, &direct, sizeof unreadable);
  ASSERT_TRUE(DDBookmarkIsValid(unreadable));
  ASSERT_FALSE(CallInEngineFrame([&] { DDBookmarkGetAction(unreadable); }));

  EXPECT_EQ(BookmarkPageRanges(pd, {a}).size(), 2);
  EXPECT_TRUE(BookmarkPageRanges(pd, {a, unreadable}).isEmpty());
  EXPECT_EQ(BookmarkSectionRanges(pd, {a}).size(), 1);
  EXPECT_TRUE(BookmarkSectionRanges(pd, {a, unreadable}).isEmpty());
  RecordingPrintBridge bridge;
  PrintBookmarkRanges(doc->dvDoc(), BookmarkPageRanges(pd, {a, unreadable}));
  EXPECT_EQ(bridge.jobs, 0);
}
