// Word finder: units, attribute bits, character types, quads in user space,
// reading order, visible and full lists, list counting.
#include "Fixtures.h"
#include "HostileFixtures.h"
#include "text_fixture.h"

#include <folvane/diagnostics.h>
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace tessarin::test::text;

namespace {

double toD(DUFixed f)
{
  return f / 65536.0;
}

// An open document with a word finder; closes both at the end of a test.
class Words {
public:
  explicit Words(const std::string& pdf, const char* name = "words.pdf")
      : doc_(openPdf(writeFile(pdf, name))), wf_(DDDocCreateWordFinderUCS(doc_, 0, 0, nullptr))
  {}
  ~Words()
  {
    DDWordFinderDestroy(wf_);
    DDDocClose(doc_);
  }
  // The page's words (the list stays held until the finder goes).
  std::vector<DDWord> visible(int page = 0)
  {
    DDWord* words = nullptr;
    const int n =
        DDWordFinderAcquireVisibleWordList(wf_, page, nullptr, &words, nullptr, nullptr, nullptr);
    return std::vector<DDWord>(words, words + n);
  }
  std::vector<DDWord> all(int page = 0)
  {
    DDWord* words = nullptr;
    int32_t count = -1;
    const int n = DDWordFinderAcquireWordList(wf_, page, nullptr, &words, nullptr, nullptr, &count);
    EXPECT_EQ(n, count);
    return std::vector<DDWord>(words, words + n);
  }
  DDDoc doc() const { return doc_; }
  DDWordFinder finder() const { return wf_; }

private:
  DDDoc doc_;
  DDWordFinder wf_;
};

std::vector<std::string> texts(const std::vector<DDWord>& words)
{
  std::vector<std::string> out;
  for (DDWord w : words)
    out.push_back(wordText(w));
  return out;
}

_t_DUFixedQuad quad(DDWord w, int n = 0)
{
  _t_DUFixedQuad q{};
  EXPECT_TRUE(DDWordGetNthQuad(w, static_cast<int16_t>(n), &q));
  return q;
}

_t_DUFixedQuad charQuad(DDWord w, int i)
{
  _t_DUFixedQuad q{};
  EXPECT_TRUE(DDWordGetCharQuad(w, i, &q));
  return q;
}

} // namespace

// A line ending in a soft hyphen, a soft hyphen inside a word, a "fi"
// ligature and a hard hyphen.
TEST(TextWords, UnitsAttributesAndCharacterTypes)
{
  Words f(textPdf({{"BT /F2 12 Tf 72 700 Td (\001nd the ex\255) Tj 0 -14 Td "
                    "(ample mid\255dle a-b) Tj ET"}}));
  const auto words = f.visible();
  ASSERT_EQ(texts(words),
            (std::vector<std::string>{"find", "the", "ex\u00AD", "ample", "mid\u00ADdle", "a-b"}));
  struct Case {
    int length, lengthWithoutSoftHyphens, attr, ignoredUnit;
  };
  const Case cases[] = {
      {4, 8, DD_WORD_SPACE_AFTER, -1},
      {3, 6, DD_WORD_SPACE_AFTER, -1},
      {3, 6,
       DD_WORD_LAST_OF_LINE | DD_WORD_HAS_IGNORABLE | DD_WORD_HAS_HYPHEN | DD_WORD_LINE_END_HYPHEN,
       2},
      {5, 10, DD_WORD_SPACE_AFTER, -1},
      {7, 12, DD_WORD_SPACE_AFTER | DD_WORD_HAS_HYPHEN | DD_WORD_HAS_IGNORABLE, 3},
      {3, 6, DD_WORD_LAST_OF_LINE | DD_WORD_HAS_HYPHEN, -1},
  };
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(wordText(words[i]));
    const Case& c = cases[i];
    EXPECT_EQ(DDWordGetLength(words[i]), c.length);
    EXPECT_EQ(DDWordGetLengthExcludeSoftHyphen(words[i]), c.lengthWithoutSoftHyphens);
    EXPECT_EQ(DDWordGetAttr(words[i]), c.attr);
    EXPECT_EQ(DDWordGetWritingMode(words[i]), DD_WRITING_HORIZONTAL);
    std::vector<uint8_t> types(2 * c.length, 0xEE);
    DDWordGetCharacterTypes(words[i], types.data(), static_cast<int32_t>(types.size()));
    for (int u = 0; u < c.length; ++u) {
      EXPECT_EQ(types[2 * u], u == c.ignoredUnit ? DD_CHAR_TYPE_IGNORE : 0) << "unit " << u;
      EXPECT_EQ(types[2 * u + 1], 0);
    }
  }

  // The soft hyphen inside a word goes; the one ending the line stays.
  char bytes[16];
  DDWordGetStringExcludeSoftHyphen(words[4], bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes, 12), std::string("\0m\0i\0d\0d\0l\0e", 12));
  DDWordGetStringExcludeSoftHyphen(words[2], bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes, 6), std::string("\0e\0x\0\xAD", 6));

  // At most size bytes are written, even an odd count.
  char cut[4] = {'#', '#', '#', '#'};
  DDWordGetString(words[0], cut, 3);
  EXPECT_EQ(std::string(cut, 4), std::string("\0f\0#", 4));

  // The ligature's glyph (Helvetica fi: 500/1000 em) is shared by f and i.
  EXPECT_NEAR(toD(charQuad(words[0], 0).tl.h), 72.0, 0.05);
  EXPECT_NEAR(toD(charQuad(words[0], 1).tl.h), 75.0, 0.05);
  EXPECT_NEAR(toD(charQuad(words[0], 1).tr.h), 78.0, 0.05);
  EXPECT_NEAR(toD(charQuad(words[0], 2).tl.h), 78.0, 0.05);
  _t_DUFixedQuad untouched{};
  EXPECT_FALSE(DDWordGetCharQuad(words[0], 4, &untouched));
  EXPECT_FALSE(DDWordGetNthQuad(words[0], 1, &untouched));
  EXPECT_EQ(untouched.tl.h, 0);
}

// Text drawn at the same user-space place gives the same user-space quads
// whatever the page's /Rotate; corners run along the text direction.
TEST(TextWords, QuadsAreInUserSpaceOnRotatedPages)
{
  std::vector<TextPage> pages;
  for (int rotate : {0, 90, 180, 270})
    pages.push_back({"BT /F1 20 Tf 100 500 Td (Hi) Tj ET", "/Rotate " + std::to_string(rotate)});
  Words f(textPdf(pages));
  _t_DUFixedQuad first{};
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    const auto words = f.visible(page);
    ASSERT_EQ(texts(words), std::vector<std::string>{"Hi"});
    ASSERT_EQ(DDWordGetNumQuads(words[0]), 1);
    const _t_DUFixedQuad q = quad(words[0]);
    // Helvetica H 722 + i 222 per 1000 em at 20 points.
    EXPECT_NEAR(toD(q.tl.h), 100.0, 0.05);
    EXPECT_NEAR(toD(q.bl.h), 100.0, 0.05);
    EXPECT_NEAR(toD(q.tr.h), 118.88, 0.05);
    EXPECT_NEAR(toD(q.br.h), 118.88, 0.05);
    EXPECT_GT(toD(q.tl.v), 510.0);
    EXPECT_NEAR(toD(q.tl.v), toD(q.tr.v), 0.01);
    EXPECT_LE(toD(q.bl.v), 500.0);
    EXPECT_GT(toD(q.bl.v), 490.0);
    EXPECT_NEAR(toD(q.bl.v), toD(q.br.v), 0.01);
    const _t_DUFixedQuad i = charQuad(words[0], 1);
    EXPECT_NEAR(toD(i.tl.h), 114.44, 0.05);
    EXPECT_NEAR(toD(i.tr.h), 118.88, 0.05);
    if (page == 0)
      first = q;
    EXPECT_NEAR(toD(q.tl.v), toD(first.tl.v), 0.01);
    EXPECT_NEAR(toD(q.bl.v), toD(first.bl.v), 0.01);

    DDStyle style = DDWordGetNthCharStyle(f.finder(), words[0], 0);
    EXPECT_NEAR(toD(DDStyleGetFontSize(style)), 20.0, 0.01);
    EXPECT_NEAR(toD(DDStyleGetFontWidth(style)), 5.56, 0.05); // space: 278/1000 em
  }
}

// Columns drawn line by line across the page read column by column; the
// heading drawn last comes first; hyphenated words sit where they are drawn.
TEST(TextWords, TwoColumnPageReadsByColumnWithHyphenatedQuads)
{
  Words f(textPdf({{"BT /F1 12 Tf 72 700 Td (Alpha beta gam-) Tj ET\n"
                    "BT /F1 12 Tf 320 700 Td (Epsilon zeta et-) Tj ET\n"
                    "BT /F1 12 Tf 72 686 Td (ma delta) Tj ET\n"
                    "BT /F1 12 Tf 320 686 Td (a theta) Tj ET\n"
                    "BT /F1 18 Tf 72 740 Td (Two Columns) Tj ET"}}));
  const auto words = f.visible();
  ASSERT_EQ(texts(words),
            (std::vector<std::string>{"Two", "Columns", "Alpha", "beta", "gam-", "ma", "delta",
                                      "Epsilon", "zeta", "et-", "a", "theta"}));
  const int hyphenated = DD_WORD_LAST_OF_LINE | DD_WORD_HAS_HYPHEN | DD_WORD_LINE_END_HYPHEN;
  EXPECT_EQ(DDWordGetAttr(words[4]), hyphenated);
  EXPECT_EQ(DDWordGetAttr(words[9]), hyphenated);

  // Helvetica at 12: "Alpha beta " 5059, "gam-" 2278, "Epsilon zeta " 5725, "et-" 1167
  // thousandths of an em.
  struct Expect {
    int word;
    double left, right, baseline;
  };
  const Expect expected[] = {
      {4, 132.708, 160.044, 700},
      {5, 72.0, 88.668, 686}, // gam- | ma
      {9, 388.7, 402.704, 700},
      {10, 320.0, 326.672, 686}, // et- | a
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(wordText(words[e.word]));
    ASSERT_EQ(DDWordGetNumQuads(words[e.word]), 1);
    const _t_DUFixedQuad q = quad(words[e.word]);
    EXPECT_NEAR(toD(q.tl.h), e.left, 0.05);
    EXPECT_NEAR(toD(q.br.h), e.right, 0.05);
    EXPECT_GT(toD(q.tl.v), e.baseline + 6);
    EXPECT_LE(toD(q.bl.v), e.baseline);
    EXPECT_GT(toD(q.bl.v), e.baseline - 4);
  }
}

TEST(TextWords, VisibleListLeavesOutHiddenLayersAndTextOutsideTheCropBox)
{
  Words f(textPdf({{"BT /F1 12 Tf 72 700 Td (Inside) Tj ET\n"
                    "BT /F1 12 Tf 400 700 Td (Outside) Tj ET\n"
                    "/OC /Hidden BDC BT /F1 12 Tf 72 600 Td (Secret) Tj ET EMC",
                    "/CropBox [0 0 300 792]"}}));
  EXPECT_EQ(texts(f.visible()), std::vector<std::string>{"Inside"});
  const auto all = texts(f.all());
  EXPECT_EQ(std::multiset<std::string>(all.begin(), all.end()),
            (std::multiset<std::string>{"Inside", "Outside", "Secret"}));
  // Showing every layer for the full list leaves the visible list as it was.
  Words again(textPdf({{"/OC /Hidden BDC BT /F1 12 Tf 72 600 Td (Secret) Tj ET EMC"}}),
              "layers.pdf");
  EXPECT_EQ(again.all().size(), 1u);
  EXPECT_TRUE(again.visible().empty());
}

TEST(TextWords, LongWordsSplitAt127Units)
{
  Words f(textPdf({{"BT /F1 2 Tf 10 700 Td (" + std::string(300, 'x') + " y) Tj ET"}}));
  const auto words = f.visible();
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(DDWordGetLength(words[0]), 127);
  EXPECT_EQ(DDWordGetLength(words[1]), 127);
  EXPECT_EQ(DDWordGetLength(words[2]), 46);
  EXPECT_EQ(DDWordGetAttr(words[0]), 0);
  EXPECT_EQ(DDWordGetAttr(words[1]), 0);
  EXPECT_EQ(DDWordGetAttr(words[2]), DD_WORD_SPACE_AFTER);
  EXPECT_EQ(DDWordGetAttr(words[3]), DD_WORD_LAST_OF_LINE);
  // The pieces continue one another.
  EXPECT_NEAR(toD(quad(words[0]).tr.h), toD(quad(words[1]).tl.h), 0.01);
}

TEST(TextWordFinder, ListsAreCountedPerPageAndOutlastTheCurrentList)
{
  Words f(textPdf(
      {{"BT /F1 12 Tf 72 700 Td (one two) Tj ET"}, {"BT /F1 12 Tf 72 700 Td (three) Tj ET"}}));
  DDWordFinder wf = f.finder();
  EXPECT_EQ(DDWordFinderGetNthWord(wf, 0), nullptr); // no current list yet

  const auto first = f.visible(0);
  f.visible(0);
  DDWordFinderReleaseWordList(wf, 0);
  EXPECT_EQ(DDWordFinderGetNthWord(wf, 1), first[1]);
  EXPECT_EQ(DDWordFinderGetNthWord(wf, 2), nullptr);
  EXPECT_EQ(DDWordFinderGetNthWord(wf, -1), nullptr);

  const auto second = f.visible(1);
  EXPECT_EQ(DDWordFinderGetNthWord(wf, 0), second[0]);
  EXPECT_EQ(wordText(first[1]), "two"); // page 0 is still held
  DDWordFinderReleaseWordList(wf, 1);
  EXPECT_EQ(DDWordFinderGetNthWord(wf, 0), nullptr);
  DDWordFinderReleaseWordList(wf, 0);

  for (int page : {-1, 2}) {
    try {
      f.visible(page);
      ADD_FAILURE() << "page " << page << " was accepted";
    } catch (const folvane::EngineError& e) {
      EXPECT_EQ(e.code(), DU_ERR_BAD_PARAMETER);
    }
  }
  try {
    DDDocCreateWordFinderUCS(nullptr, 0, 0, nullptr);
    ADD_FAILURE() << "a null document was accepted";
  } catch (const folvane::EngineError& e) {
    EXPECT_EQ(e.code(), DU_ERR_BAD_PARAMETER);
  }
  DDWordFinderDestroy(nullptr);
}

// A page tree that contains itself ends in the engine's damaged-file error,
// at open or when the word finder reaches for the page; never a hang.
TEST(TextWordFinder, CyclicPageTreeRaisesDamaged)
{
  const std::string path =
      writeFile(pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>"}),
                "cyclic.pdf");
  DDDoc doc = nullptr;
  DDWordFinder wf = nullptr;
  try {
    doc = openPdf(path);
    wf = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
    DDWordFinderAcquireVisibleWordList(wf, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    ADD_FAILURE() << "the cyclic page tree gave a word list";
  } catch (const folvane::EngineError& e) {
    EXPECT_EQ(e.code(), DU_ERR_DAMAGED);
  }
  DDWordFinderDestroy(wf);
  DDDocClose(doc);
}

// A change to the page drops the document's cached list; lists a finder
// already holds stay readable.
TEST(TextWordFinder, PageChangeDropsTheCachedList)
{
  Words f(textPdf({{"BT /F1 12 Tf 72 700 Td (left) Tj ET BT /F1 12 Tf 400 700 Td (right) Tj ET"}}));
  const auto before = f.visible();
  ASSERT_EQ(texts(before), (std::vector<std::string>{"left", "right"}));
  DDPage page = DDDocAcquirePage(f.doc(), 0);
  const _t_DUFixedRect crop{0, 792 << 16, 300 << 16, 0};
  DDPageSetCropBox(page, &crop);
  DDPageRelease(page);
  EXPECT_EQ(texts(f.visible()), std::vector<std::string>{"left"});
  EXPECT_EQ(wordText(before[1]), "right");
}

// Lists asked for again by page number follow the pages when they move or
// go, whether the document's page index is built or not.
TEST(TextWordFinder, ListsByNumberFollowMovedAndDeletedPages)
{
  Words f(textPdf({{"BT /F1 12 Tf 72 700 Td (one) Tj ET"},
                   {"BT /F1 12 Tf 72 700 Td (two) Tj ET"},
                   {"BT /F1 12 Tf 72 700 Td (three) Tj ET"}}));
  DDWordFinder wf = f.finder();
  const auto firstWords = [&] {
    std::string out;
    for (int page = 0; page < DDDocGetNumPages(f.doc()); ++page) {
      DDWord* words = nullptr;
      DDWordFinderAcquireVisibleWordList(wf, page, nullptr, &words, nullptr, nullptr, nullptr);
      out += wordText(words[0]) + " ";
      DDWordFinderReleaseWordList(wf, page);
    }
    return out;
  };
  EXPECT_EQ(firstWords(), "one two three ");
  DDDocMovePage(f.doc(), -1, 2);
  EXPECT_EQ(firstWords(), "three one two ");
  EXPECT_EQ(firstWords(), "three one two ");
  DDDocDeletePages(f.doc(), 0, 0, nullptr, nullptr);
  EXPECT_EQ(firstWords(), "one two ");
  try {
    DDWordFinderAcquireVisibleWordList(wf, 2, nullptr, nullptr, nullptr, nullptr, nullptr);
    ADD_FAILURE() << "a page past the end was accepted";
  } catch (const folvane::EngineError& e) {
    EXPECT_EQ(e.code(), DU_ERR_BAD_PARAMETER);
  }
}

// Finders alive and the lists they hold are counted, so a caller can see that
// each path gave back what it took.
TEST(TextWordFinder, LiveCountFollowsFindersAndHeldLists)
{
  Words f(textPdf({{"BT /F1 12 Tf 72 700 Td (one) Tj ET"}}));
  int32_t held = 0;
  const int32_t finders = DDWordFinderGetLiveCount(&held);
  DDWordFinder wf = DDDocCreateWordFinderUCS(f.doc(), 0, 0, nullptr);
  DDWordFinderAcquireVisibleWordList(wf, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  DDWordFinderAcquireWordList(wf, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  int32_t nowHeld = 0;
  EXPECT_EQ(DDWordFinderGetLiveCount(&nowHeld), finders + 1);
  EXPECT_EQ(nowHeld, held + 2);
  DDWordFinderReleaseWordList(wf, 0);
  EXPECT_EQ(DDWordFinderGetLiveCount(&nowHeld), finders + 1);
  EXPECT_EQ(nowHeld, held + 1);
  // Destroying gives back the counts still held.
  DDWordFinderDestroy(wf);
  EXPECT_EQ(DDWordFinderGetLiveCount(&nowHeld), finders);
  EXPECT_EQ(nowHeld, held);
}

namespace {

// Each word of a list as text, attributes and first quad.
std::vector<std::string> listSummary(DDWordFinder wf, int page, bool visibleOnly)
{
  DDWord* words = nullptr;
  const int n =
      visibleOnly
          ? DDWordFinderAcquireVisibleWordList(wf, page, nullptr, &words, nullptr, nullptr, nullptr)
          : DDWordFinderAcquireWordList(wf, page, nullptr, &words, nullptr, nullptr, nullptr);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    const _t_DUFixedQuad q = quad(words[i]);
    out.push_back(wordText(words[i]) + " " + std::to_string(DDWordGetAttr(words[i])) + " " +
                  std::to_string(q.tl.h) + "," + std::to_string(q.tl.v) + "," +
                  std::to_string(q.br.h) + "," + std::to_string(q.br.v) + " " +
                  std::to_string(DDWordGetNumQuads(words[i])));
  }
  DDWordFinderReleaseWordList(wf, page);
  return out;
}

// The same, or the code the finder raised.
std::vector<std::string> summaryOrCode(DDWordFinder wf, int page, bool visibleOnly)
{
  try {
    return listSummary(wf, page, visibleOnly);
  } catch (const folvane::EngineError& e) {
    return {"raised " + std::to_string(e.code())};
  }
}

// The same, read by a finder of its own on another thread.
std::vector<std::string> summaryOffMainThread(DDDoc doc, int page, bool visibleOnly)
{
  std::vector<std::string> out;
  std::thread([&] {
    DUExceptionMgrCreate(nullptr);
    DDWordFinder wf = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
    out = summaryOrCode(wf, page, visibleOnly);
    DDWordFinderDestroy(wf);
    DUExceptionMgrRelease(nullptr);
  }).join();
  return out;
}

DUBool giveUserPassword(DDDoc doc, void*)
{
  return DDDocAuthorize(doc, 0, const_cast<char*>("user")) != 0;
}

} // namespace

// Another thread reads lists of an unchanged document apart from the
// document the main thread uses: the lists are the same, changes made in
// memory show at once, and an encrypted file is read with the password the
// document was opened with.
TEST(TextWordFinder, ListsReadOffTheMainThreadMatchAndFollowChanges)
{
  const std::string pdf = textPdf({{"BT /F1 12 Tf 72 700 Td (Alpha beta gam-) Tj ET\n"
                                    "BT /F2 12 Tf 320 700 Td (\001nd a\255ter) Tj ET\n"
                                    "BT /F1 12 Tf 72 686 Td (ma delta) Tj ET\n"
                                    "/OC /Hidden BDC BT /F1 12 Tf 72 600 Td (Secret) Tj ET EMC\n"
                                    "BT /F1 12 Tf 500 686 Td (right) Tj ET",
                                    "/CropBox [0 0 450 792]"},
                                   {"BT /F1 12 Tf 72 700 Td (Second page) Tj ET", "/Rotate 90"}});
  Words f(pdf);
  for (int page : {0, 1})
    for (bool visibleOnly : {true, false}) {
      SCOPED_TRACE(std::to_string(page) + (visibleOnly ? " visible" : " all"));
      const auto onMain = listSummary(f.finder(), page, visibleOnly);
      ASSERT_FALSE(onMain.empty());
      EXPECT_EQ(summaryOffMainThread(f.doc(), page, visibleOnly), onMain);
    }

  const auto uncropped = listSummary(f.finder(), 0, true);
  DDPage page = DDDocAcquirePage(f.doc(), 0);
  const _t_DUFixedRect crop{0, 792 << 16, 200 << 16, 0};
  DDPageSetCropBox(page, &crop);
  DDPageRelease(page);
  const auto cropped = summaryOffMainThread(f.doc(), 0, true);
  EXPECT_LT(cropped.size(), uncropped.size());
  EXPECT_EQ(cropped, listSummary(f.finder(), 0, true));

  const std::string plain = writeFile(pdf, "plain.pdf");
  const std::string locked = plain + ".locked.pdf";
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(plain, locked, "user", "owner", 128, true));
  DDDoc doc = tessarin::test::openDoc(locked, true, &giveUserPassword, nullptr);
  DDWordFinder wf = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
  EXPECT_EQ(summaryOffMainThread(doc, 0, true), listSummary(wf, 0, true));
  DDWordFinderDestroy(wf);
  DDDocClose(doc);
}

// Pages of a damaged file are numbered as the document numbers them, and a
// page it cannot read raises the same code, whichever thread asks.
TEST(TextWordFinder, DamagedPagesReadOffTheMainThreadAsOnIt)
{
  DDDoc doc = openPdf(writeFile(tessarin::test::damagedPagesPdf(), "damaged.pdf"));
  DDWordFinder wf = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
  const int pages = DDDocGetNumPages(doc);
  for (int page = -1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(summaryOffMainThread(doc, page, true), summaryOrCode(wf, page, true));
  }
  DDWordFinderDestroy(wf);
  DDDocClose(doc);
}

// A long document is read off the main thread from the finder's own copy to
// its last page, so the document itself (and its lock) is left alone.
TEST(TextWordFinder, EveryPageOfALongDocumentIsReadFromTheCopy)
{
  std::vector<TextPage> pages;
  for (int i = 0; i < 100; ++i)
    pages.push_back({"BT /F1 12 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET", ""});
  Words f(textPdf(pages));
  // The document knows its pages by number, as once a view has laid it out.
  std::vector<_t_DDPageGeometry> geometry(100);
  DDDocGetPageGeometry(f.doc(), 0, 100, geometry.data());
  const int64_t before = DDDocGetPageReadCount(f.doc());
  std::vector<std::string> last;
  std::thread([&] {
    DUExceptionMgrCreate(nullptr);
    DDWordFinder wf = DDDocCreateWordFinderUCS(f.doc(), 0, 0, nullptr);
    for (int page = 0; page < 100; ++page)
      last = summaryOrCode(wf, page, true);
    DDWordFinderDestroy(wf);
    DUExceptionMgrRelease(nullptr);
  }).join();
  EXPECT_EQ(DDDocGetPageReadCount(f.doc()), before);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].substr(0, 4), "100 ");
}

namespace {

// Each word of a page's visible list as text, attributes and character
// types, and whether any of its quads can be read.
struct TextOnly {
  std::vector<std::string> words;
  bool anyQuad = false;
};

TextOnly textSummary(DDWordFinder wf, int page)
{
  TextOnly out;
  DDWord* words = nullptr;
  const int n =
      DDWordFinderAcquireVisibleWordList(wf, page, nullptr, &words, nullptr, nullptr, nullptr);
  for (int i = 0; i < n; ++i) {
    uint8_t types[2 * DD_WORD_MAX_UNITS] = {};
    DDWordGetCharacterTypes(words[i], types, 2 * DDWordGetLength(words[i]));
    std::string line = wordText(words[i]) + " " + std::to_string(DDWordGetAttr(words[i]));
    for (int u = 0; u < DDWordGetLength(words[i]); ++u)
      line += types[2 * u] ? "i" : ".";
    out.words.push_back(line);
    _t_DUFixedQuad q{};
    out.anyQuad = out.anyQuad || DDWordGetNumQuads(words[i]) > 0 ||
                  DDWordGetNthQuad(words[i], 0, &q) || DDWordGetCharQuad(words[i], 0, &q);
  }
  DDWordFinderReleaseWordList(wf, page);
  return out;
}

} // namespace

// A text-only finder reading off the main thread, as a search does, gets
// the words any finder gets, in the same order (a match found in them is
// selected by word index in the document's own list), without positions.
TEST(TextWordFinder, TextOnlyListsOffTheMainThreadHoldTheSameWordsWithoutQuads)
{
  const std::string pdf = textPdf({{"BT /F1 12 Tf 72 700 Td (Alpha beta gam-) Tj ET\n"
                                    "BT /F2 12 Tf 320 700 Td (\001nd a\255ter) Tj ET\n"
                                    "BT /F1 12 Tf 72 686 Td (ma delta) Tj ET\n"
                                    "BT /F1 12 Tf 320 686 Td (right column) Tj ET",
                                    ""},
                                   {"BT /F1 12 Tf 72 700 Td (Second page) Tj ET", "/Rotate 90"}});
  Words f(pdf);
  for (int page : {0, 1}) {
    SCOPED_TRACE(page);
    // Read before the document's own list is made: the other thread would
    // share that one.
    TextOnly off;
    std::thread([&] {
      DUExceptionMgrCreate(nullptr);
      DDWordFinder wf = DDDocCreateWordFinderUCS(f.doc(), 0, DD_WORD_FINDER_TEXT_ONLY, nullptr);
      off = textSummary(wf, page);
      DDWordFinderDestroy(wf);
      DUExceptionMgrRelease(nullptr);
    }).join();
    const TextOnly onMain = textSummary(f.finder(), page);
    ASSERT_FALSE(onMain.words.empty());
    EXPECT_TRUE(onMain.anyQuad);
    EXPECT_EQ(off.words, onMain.words);
    EXPECT_FALSE(off.anyQuad);
  }
}
