// Gathering a document's fonts on a worker thread: what each font becomes,
// the order and percentages of the rows, and stopping.
#include "DocInfo/YDocFontTreeItem.h"
#include "DocInfo/YDocFontsGathering.h"
#include "DocInfoTestEnv.h"

#include <folvane/folvane.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessarin::test;

namespace {

// Collects what both callbacks deliver. The row callback pushes to both vectors together, so
// rows[i] and percents[i] belong to the same call.
struct Gathered {
  std::vector<YDocFontTreeItem> rows;
  std::vector<int32_t> percents;
  // Counts the end calls instead of just noting one, so a second end call would show as 2.
  int done = 0;
  bool anyRow = false;
};

// Runs a gathering to its end, the main thread handling the rows.
Gathered gather(DDDoc doc)
{
  // Both callbacks write here by reference, so it has to outlive the waiting loop below.
  Gathered out;
  const auto gathering = YDocFontsGathering::start(
      doc,
      [&out](const YDocFontTreeItem& item, int32_t percent) {
        out.rows.push_back(item);
        out.percents.push_back(percent);
      },
      [&out](bool anyRow) {
        ++out.done;
        out.anyRow = anyRow;
      });
  QElapsedTimer timer;
  timer.start();
  // The callbacks run while this thread processes events, so the loop has to keep doing that until
  // the end call arrives. The 20-second limit ends the loop for a gathering that never reports its
  // end; done then stays 0 and the tests notice.
  while (out.done == 0 && timer.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // The callers close the document soon after this returns, so the gathering must have let go of
  // it first.
  YDocFontsGathering::waitForDocument(doc);
  return out;
}

} // namespace

TEST(FontsGathering, FontsAreNamedMarkedAndSortedWithDetails)
{
  DDDoc doc = openPdf(writePdf(scratchFile("fonts.pdf"), fontParts(4)));
  ASSERT_TRUE(doc);
  const Gathered got = gather(doc);
  // Has to stop the test on failure, because the checks below index up to rows[3].
  ASSERT_EQ(got.rows.size(), 4u);
  const struct {
    const char* name;
    uint32_t embeded;
    const char* type;
    const char* encoding;
  } expected[] = {{"EmbFull", YDocFontTreeItem::kEmbedded, "TrueType", ""},
                  {"FormFont", YDocFontTreeItem::kEmbedded, "TrueType", ""},
                  {"Helvetica", YDocFontTreeItem::kNotEmbedded, "Type1", "WinAnsiEncoding"},
                  {"Subset", YDocFontTreeItem::kEmbeddedSubset, "TrueType", "WinAnsiEncoding"}};
  // The table is in the expected display order, so comparing by index checks the sorting along
  // with the content.
  for (size_t i = 0; i < got.rows.size(); ++i) {
    const YDocFontTreeItem& row = got.rows[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(row.name, QString::fromLatin1(expected[i].name));
    EXPECT_EQ(row.embeded, expected[i].embeded);
    EXPECT_EQ(row.type, QString::fromLatin1(expected[i].type));
    EXPECT_EQ(row.encoding, QString::fromLatin1(expected[i].encoding));
    EXPECT_EQ(row.typeWithIndex(0), 0);
  }
  // A font drawn with a stand-in names it; the details skip empty texts.
  const YDocFontTreeItem& helvetica = got.rows[2];
  EXPECT_FALSE(helvetica.currentFontName.isEmpty());
  // typeCount() counts only the details that have text. EmbFull has a type but no encoding, so its
  // count is 1 and asking for index 1 gives -1.
  EXPECT_EQ(helvetica.typeCount(), 4);
  EXPECT_EQ(got.rows[0].typeCount(), 1);
  EXPECT_EQ(got.rows[0].typeWithIndex(1), -1);
  // typeWithIndex() turns a visible position into a detail number. For Subset the second visible
  // detail is number 3, as the empty ones between are passed over.
  EXPECT_EQ(got.rows[3].typeWithIndex(1), 3);
  EXPECT_EQ(got.done, 1);
  EXPECT_TRUE(got.anyRow);
  DDDocClose(doc);
}

TEST(FontsGathering, RowsCarryRisingPercentages)
{
  // The percentage is the share of rows delivered so far, rounded down: with 3 fonts, 100/3, 200/3
  // and 300/3 give 33, 66 and 100. With no fonts no row comes, yet the end call still comes once,
  // with anyRow false.
  const struct {
    int fonts;
    std::vector<int32_t> percents;
  } cases[] = {{1, {100}}, {3, {33, 66, 100}}, {4, {25, 50, 75, 100}}, {0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fonts);
    DDDoc doc = openPdf(writePdf(scratchFile("percent.pdf"), fontParts(c.fonts)));
    ASSERT_TRUE(doc);
    const Gathered got = gather(doc);
    EXPECT_EQ(got.percents, c.percents);
    EXPECT_EQ(got.done, 1);
    EXPECT_EQ(got.anyRow, c.fonts > 0);
    DDDocClose(doc);
  }
}

TEST(FontsGathering, AStoppedGatheringDeliversNothingAndIsJoinedBeforeClose)
{
  DDDoc doc = openPdf(writePdf(scratchFile("stop.pdf"), fontParts(4)));
  ASSERT_TRUE(doc);
  int calls = 0;
  const auto gathering = YDocFontsGathering::start(
      doc, [&calls](const YDocFontTreeItem&, int32_t) { ++calls; }, [&calls](bool) { ++calls; });
  // No events are processed between start and stop, so no row can have been handled through the
  // event loop by now.
  gathering->stop();
  YDocFontsGathering::waitForDocument(doc);
  EXPECT_TRUE(gathering->finished());
  DDDocClose(doc);
  // Gives calls that might still be queued their chance to run. Without this a count of 0 would
  // only show that nobody had looked at the queue.
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

TEST(FontsGathering, EqualFontsGiveOneRow)
{
  YDocFontTreeItem a;
  a.name = QStringLiteral("F");
  a.encoding = QStringLiteral("WinAnsiEncoding");
  YDocFontTreeItem b = a;
  EXPECT_TRUE(a.equal(b));
  b.encoding = QStringLiteral("MacRomanEncoding");
  EXPECT_FALSE(a.equal(b));
  // Start again from an equal copy, so that the embedding state is the only difference in the last
  // check.
  b = a;
  b.embeded = YDocFontTreeItem::kEmbedded;
  EXPECT_FALSE(a.equal(b));
}

TEST(FontsGathering, ManyRowsArriveInTextOrderOnceEachWithTagsStripped)
{
  PdfParts parts;
  parts.pages = 1;
  // The references in this test fix the numbering: the stream is object 6, the descriptor is
  // object 7 and the fonts follow from 8, so names[0] is object 8 and names[85] is object 93. An
  // object inserted here would shift them all.
  parts.objects = {"<< /Length 4 >>\nstream\nabcd\nendstream",
                   "<< /Type /FontDescriptor /FontName /X /Flags 32 /FontFile2 6 0 R >>"};
  std::vector<std::string> names = {"alpha", "Zeta",       "Caf#C3#A9",
                                    "Cafz",  "AAAAAA+Dup", "BBBBBB+Dup"};
  // Added from F79 down to F00, so the rows can only come out in order by being sorted. The
  // padding makes F07 sort before F10.
  for (int i = 79; i >= 0; --i)
    names.push_back((i < 10 ? "F0" : "F") + std::to_string(i));
  std::string fonts;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool subset = names[i].find('+') != std::string::npos;
    parts.objects.push_back(std::string("<< /Type /Font /Subtype /") +
                            (subset ? "TrueType" : "Type1") + " /BaseFont /" + names[i] +
                            (subset ? " /FontDescriptor 7 0 R" : "") + " >>");
    fonts += "/R" + std::to_string(i) + " " + std::to_string(8 + i) + " 0 R ";
  }
  parts.page = "/Resources << /Font << " + fonts + ">> >>";
  DDDoc doc = openPdf(writePdf(scratchFile("many.pdf"), parts));
  ASSERT_TRUE(doc);
  const Gathered got = gather(doc);
  // Code-unit order: "z" comes before "\u00e9", capitals before small letters.
  QStringList expected = {QStringLiteral("Cafz"), QStringLiteral("Caf\u00e9"),
                          QStringLiteral("Dup")};
  for (int i = 0; i < 80; ++i)
    expected << QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
  expected << QStringLiteral("Zeta") << QStringLiteral("alpha");
  QStringList gotNames;
  for (const YDocFontTreeItem& row : got.rows)
    gotNames << row.name;
  EXPECT_EQ(gotNames, expected);
  // Guards the back() call below, which is undefined on an empty vector.
  ASSERT_EQ(got.percents.size(), size_t(expected.size()));
  EXPECT_TRUE(std::is_sorted(got.percents.begin(), got.percents.end()));
  EXPECT_EQ(got.percents.back(), 100);
  EXPECT_EQ(got.done, 1);
  DDDocClose(doc);
}
