// The document's view history without windows: the entry comparison, the
// cap, dropping forward entries, the can-tests, the lock and the path
// rewrite of Save As.
#include "Document/YSDoc.h"
#include "Document/YSViewDest.h"
#include "Document/YSViewHistory.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(c.a.isEqual(c.b), c.equal) << c.name;
    EXPECT_EQ(c.b.isEqual(c.a), c.equal) << c.name;
  }
}

TEST(ViewHistory, TheCapKeepsTheIndexOnTheNewEntry)
{
  YSDoc doc;
  for (int i = 0; i < YSDoc::kMaxViewHistory; ++i)
    doc.pushViewDest(dest(i));
  ASSERT_EQ(doc.viewHistoryIndex(), 99);
  for (int i = 100; i < 110; ++i)
    doc.pushViewDest(dest(i));
  ASSERT_EQ(doc.viewHistory().size(), 100u);
  EXPECT_EQ(doc.viewHistoryIndex(), 99);
  EXPECT_EQ(doc.viewHistory().front().pageNum, 10);
  EXPECT_EQ(doc.viewHistory().back().pageNum, 109);
  EXPECT_FALSE(doc.canDoNextView());
  // Ten steps back walk over ten distinct entries.
  for (int step = 1; step <= 10; ++step) {
    ASSERT_TRUE(doc.canDoPreviousView());
    doc.goToPreviousView(nullptr);
    EXPECT_EQ(doc.viewHistory()[size_t(doc.viewHistoryIndex())].pageNum, 109 - step);
  }
}

TEST(ViewHistory, PushingAfterPreviousViewDropsTheNewerEntry)
{
  YSDoc doc;
  doc.pushViewDest(dest(0));
  doc.pushViewDest(dest(0, 1)); // equal to the current entry
  EXPECT_EQ(doc.viewHistory().size(), 1u);
  EXPECT_FALSE(doc.canDoPreviousView());
  doc.pushViewDest(dest(1));
  doc.pushViewDest(dest(2));
  doc.goToPreviousView(nullptr);
  EXPECT_TRUE(doc.canDoNextView());
  doc.pushViewDest(dest(5));
  ASSERT_EQ(doc.viewHistory().size(), 3u);
  EXPECT_EQ(doc.viewHistory().back().pageNum, 5);
  EXPECT_EQ(doc.viewHistoryIndex(), 2);
  EXPECT_FALSE(doc.canDoNextView());

  doc.clearViewHistory();
  EXPECT_EQ(doc.viewHistoryIndex(), -1);
  EXPECT_FALSE(doc.canDoPreviousView());
  EXPECT_FALSE(doc.canDoNextView());
}

TEST(ViewHistory, AnUnsavedDocumentRecordsAnUnchangedViewOnce)
{
  YSDoc doc;
  for (int sample = 0; sample < 5; ++sample)
    doc.pushViewDest(dest(3, 0, nullptr));
  EXPECT_EQ(doc.viewHistory().size(), 1u);
}

TEST(ViewHistory, SaveAsRewritesThePathsOfTheOldFile)
{
  YSDoc doc;
  doc.pushViewDest(dest(0, 0, "/old.pdf"));
  doc.pushViewDest(dest(1, 0, "/other.pdf"));
  doc.updateViewHistory(QStringLiteral("/old.pdf"), QStringLiteral("/new.pdf"));
  EXPECT_EQ(doc.viewHistory()[0].path, QStringLiteral("/new.pdf"));
  EXPECT_EQ(doc.viewHistory()[1].path, QStringLiteral("/other.pdf"));
}

TEST(ViewHistory, TheLockAnswersThePreviousValueThroughTheEntryPoints)
{
  YSDoc doc;
  EXPECT_EQ(LockViewHistory(doc.dvDoc(), 5), 0);
  EXPECT_EQ(IsViewHistoryLocked(doc.dvDoc()), 5);
  EXPECT_EQ(LockViewHistory(doc.dvDoc(), 0), 5);
  EXPECT_EQ(LockViewHistory(nullptr, 3), 0);
  EXPECT_FALSE(CanDoPreviousView(nullptr));
  PushViewHistory(nullptr);
}

} // namespace
