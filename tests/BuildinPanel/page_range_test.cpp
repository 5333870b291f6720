// Page-range texts, the text of a page selection, the thumbnail selection
// and typed page numbers with their alerts.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "Common/LocalizedString.h"
#include "Common/YSPageLabels.h"
#include "Viewer/FakeSelectionHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using thumbnail_test::PageTest;

namespace {

// Checks both directions of page-selection text: range texts are parsed into zero-based page sets,
// and page lists or a document's current selection are written back as one-based text. The two
// table tests need no document, while the fixture tests open one. Typed page numbers report
// through the shared alerts.messages list, which has to be emptied before a call whose messages
// are compared. The selection test steers a fake host, changing its type and data between calls on
// the same document.
TEST(PageRanges, TextsOfATenPageDocument)
{
  // A refused text gives nullopt, which differs from an accepted text that names no page: ",,"
  // yields an empty set. Of "2-5-9" only the first two numbers count, giving pages 1 to 4.
  struct Case {
    const char* text;
    std::optional<std::set<int32_t>> pages;
  } cases[] = {
      {"1-3,5", std::set<int32_t>{0, 1, 2, 4}},
      {"3-1", std::set<int32_t>{0, 1, 2}},
      {"1,1", std::set<int32_t>{0}},
      {",,", std::set<int32_t>{}},
      {"2,", std::set<int32_t>{1}},
      {"2-5-9", std::set<int32_t>{1, 2, 3, 4}},
      {"10", std::set<int32_t>{9}},
      {"", std::nullopt},
      {"1, 2", std::nullopt},
      {"a", std::nullopt},
      {"0", std::nullopt},
      {"11", std::nullopt},
      {"3-", std::nullopt},
      {"-3", std::nullopt},
      {"1-11", std::nullopt},
      // Digits past the 32-bit range must not wrap into the document.
      {"4294967297", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParsePageRanges(QString::fromLatin1(c.text), 10), c.pages) << c.text;
}

TEST(PageRanges, TextOfAPageList)
{
  // List order and duplicates are kept, and only pages rising by one are joined: {4, 2} stays
  // "5,3" while 2, 3, 4 become "3-5". An empty list gives "1", just as a null one does.
  struct Case {
    std::vector<int32_t> pages;
    const char* text;
  } cases[] = {
      {{0, 1, 2, 4}, "1-3,5"},      {{4, 2}, "5,3"}, {{3, 3}, "4,4"}, {{}, "1"}, {{9}, "10"},
      {{0, 2, 3, 4, 7}, "1,3-5,8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseFromThumbSelection(&c.pages), QString::fromLatin1(c.text));
  EXPECT_EQ(ParseFromThumbSelection(nullptr), QStringLiteral("1"));
}

using PageNumbers = PageTest;

TEST_F(PageNumbers, TypedNumbersAndTheirAlerts)
{
  const QString notExist =
      LocalizedString::Lookup(QStringLiteral("error_pagenum_not_exist_string"));
  const QString empty = LocalizedString::Lookup(QStringLiteral("error_pagenum_empty"));
  struct Case {
    const char* text;
    int32_t page;
    QString alert;
  } cases[] = {
      {" 7 ", 7, {}},
      {"+3", 3, {}},
      {"10", 10, {}},
      {"7a", -1, QString(notExist).replace("%@", "7a")},
      {"0", -1, QString(notExist).replace("%@", "0")},
      {"11", -1, QString(notExist).replace("%@", "11")},
      {"", -1, empty},
  };
  for (const Case& c : cases) {
    alerts.messages.clear();
    EXPECT_EQ(CheckPageNumber(QString::fromLatin1(c.text), 10, true), c.page) << c.text;
    // A null alert marks an accepted text, for which the message list must stay empty.
    EXPECT_EQ(alerts.messages, c.alert.isNull() ? QStringList() : QStringList{c.alert}) << c.text;
    // Without the alert flag the answer is the same and nothing is shown.
    alerts.messages.clear();
    EXPECT_EQ(CheckPageNumber(QString::fromLatin1(c.text), 10, false), c.page);
    EXPECT_TRUE(alerts.messages.isEmpty());
  }
}

TEST_F(PageNumbers, LabelsComeBeforeNumbers)
{
  // Labels i, ii, 1, 2.
  std::vector<tessarin::test::PageSpec> pages(4);
  const std::string path = tessarin::test::makePdf(
      folder() + "/labels.pdf", pages, "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D >>] >>");
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  const YSPageLabels labels(doc->pdDoc());
  EXPECT_EQ(CheckPageNumberEx("ii", &labels, 4, false), 2);
  // The third page carries the label 1, so the answer is 3 and not page number 1.
  EXPECT_EQ(CheckPageNumberEx("1", &labels, 4, false), 3);
  EXPECT_EQ(CheckPageNumberEx("iii", &labels, 4, true), -1);
  EXPECT_EQ(alerts.messages.size(), 1);
}

using ThumbSelection = PageTest;

TEST_F(ThumbSelection, OnlyAThumbnailSelectionNamesPages)
{
  YSDoc* doc = openNumbered(5);
  ASSERT_NE(doc, nullptr);
  viewer_test::FakeSelectionHost host;
  // None of the expected results is -9, so a value left unwritten would show.
  int32_t first = -9, last = -9, count = -9;

  EXPECT_EQ(GetThumbSelection(doc->dvDoc()), nullptr);
  EXPECT_EQ(ParseFromSelection(doc->dvDoc(), 5, &first, &last, &count), QStringLiteral("1"));
  // With nothing selected the range spans the whole document, yet the count is 0.
  EXPECT_EQ(std::vector<int32_t>({first, last, count}), std::vector<int32_t>({0, 4, 0}));

  YSThumbSelectionData pages{1, 2, 4};
  host.type = DUAtomFromString("Thumbnail");
  host.data = &pages;
  EXPECT_EQ(GetThumbSelection(doc->dvDoc()), &pages);
  EXPECT_EQ(ParseFromSelection(doc->dvDoc(), 5, &first, &last, &count), QStringLiteral("2-3,5"));
  EXPECT_EQ(std::vector<int32_t>({first, last, count}), std::vector<int32_t>({1, 4, 3}));
  // Out arguments may be left out.
  EXPECT_EQ(ParseFromSelection(doc->dvDoc(), 5, nullptr, nullptr, nullptr),
            QStringLiteral("2-3,5"));

  // The data still points to the pages; the changed type alone makes the selection unusable.
  host.type = DUAtomFromString("Text");
  EXPECT_EQ(GetThumbSelection(doc->dvDoc()), nullptr);
  EXPECT_EQ(GetThumbSelection(nullptr), nullptr);
}

} // namespace
