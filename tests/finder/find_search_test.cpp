// Page text read from real engine pages, and the whole-document search
// over a real document.
#include "EngineTestEnv.h"
#include "FindEngineDirect.h"
#include "FindSearch.h"
#include "Fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tessarin::test;

std::string lines(const std::vector<std::string>& texts)
{
  std::string content = "BT /F1 12 Tf 72 700 Td 14 TL";
  for (const std::string& t : texts)
    content += " (" + t + ") Tj T*";
  return content + " ET";
}

PageSpec pageWith(const std::vector<std::string>& texts)
{
  PageSpec page;
  page.content = lines(texts);
  return page;
}

struct Doc {
  DDDoc doc = nullptr;
  explicit Doc(const std::vector<PageSpec>& pages)
  {
    const std::string path = makeScratchFolder("find") + "/doc.pdf";
    makePdf(path, pages);
    doc = openDoc(path);
  }
  ~Doc() { DDDocClose(doc); }
};

TEST(FindPageTextFromEngine, JoinsLinesAndHyphenatedWords)
{
  Doc d({pageWith({"The inverse of the", "Matrix is a ma-", "trix too."})});
  const FindEngineProcs engine = FindEngineDirect();
  DDWordFinder finder = DDDocCreateWordFinderUCS(d.doc, 0, 0, nullptr);
  FindPageText text;
  ASSERT_TRUE(FindReadPage(engine, finder, 0, text));
  const FindOptions options;
  EXPECT_EQ(text.find(FindFoldQuery(u"the matrix", false), options).size(), 1u);
  EXPECT_EQ(text.find(FindFoldQuery(u"matrix", false), options).size(), 2u);
  // The match ends inside the next line's first word: "trix" of word 8.
  const auto found = text.find(FindFoldQuery(u"a matrix", false), options);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], (FindMatch{6, 0, 8, 4}));
  EXPECT_FALSE(FindReadPage(engine, finder, 5, text)) << "a page that does not exist";
  DDWordFinderDestroy(finder);
}

struct Recorded {
  std::vector<int32_t> pages;
  int32_t matches = 0;
  bool finished = false;
  int32_t skipped = -1;
};

Recorded searchAll(DDDoc doc, int32_t from, const std::u16string& query, FindOptions options = {},
                   const FindEngineProcs& engine = FindEngineDirect())
{
  Recorded r;
  FindSearch search(engine, {[&](int32_t page, std::vector<FindMatch> m) {
                               r.pages.push_back(page);
                               r.matches += int32_t(m.size());
                             },
                             [](int32_t, int32_t) {},
                             [&](int32_t skipped) {
                               r.finished = true;
                               r.skipped = skipped;
                             }});
  search.start(doc, from, FindFoldQuery(query, options.matchCase), options);
  QElapsedTimer timer;
  timer.start();
  while (!r.finished && timer.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return r;
}

TEST(FindSearch, ReadsPagesInOrderFromTheStartPageAndWraps)
{
  std::vector<PageSpec> pages;
  for (int i = 0; i < 5; ++i)
    pages.push_back(pageWith({i == 2 ? "nothing here" : "matrix and Matrix"}));
  Doc d(pages);
  const Recorded all = searchAll(d.doc, 3, u"matrix");
  EXPECT_TRUE(all.finished);
  EXPECT_EQ(all.pages, (std::vector<int32_t>{3, 4, 0, 1}));
  EXPECT_EQ(all.matches, 8);
  EXPECT_EQ(all.skipped, 0);
  EXPECT_EQ(searchAll(d.doc, 0, u"Matrix", {true, false}).matches, 4);
}

// The engine as it answers a page whose text it cannot read.
int32_t failingOnPage1(DDWordFinder finder, int32_t page, void* reserved, DDWord** words,
                       void* reserved2, void* reserved3, int32_t* count)
{
  if (page == 1)
    DURaise(0x40000002);
  return DDWordFinderAcquireVisibleWordList(finder, page, reserved, words, reserved2, reserved3,
                                            count);
}

TEST(FindSearch, UnreadablePagesAreSkippedAndCounted)
{
  Doc d(std::vector<PageSpec>(3, pageWith({"matrix"})));
  FindEngineProcs engine = FindEngineDirect();
  engine.acquireWords = failingOnPage1;
  const Recorded r = searchAll(d.doc, 0, u"matrix", {}, engine);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.pages, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(r.skipped, 1);
}

TEST(FindSearch, SearchesADocumentThatForbidsCopyingItsText)
{
  const std::string folder = makeScratchFolder("find-locked");
  makePdf(folder + "/plain.pdf", {pageWith({"matrix here"}), pageWith({"and a matrix"})});
  ASSERT_TRUE(encryptWithQpdf(folder + "/plain.pdf", folder + "/locked.pdf", "", "owner", 128, true,
                              {"--extract=n"}));
  DDDoc doc = openDoc(folder + "/locked.pdf");
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(DDDocGetPermissions(doc) & DD_PERM_COPY, 0u) << "the fixture forbids copying";
  EXPECT_EQ(searchAll(doc, 0, u"matrix").matches, 2);
  DDDocClose(doc);
}

TEST(FindSearch, CancellingReportsNothingMore)
{
  Doc d(std::vector<PageSpec>(40, pageWith({"matrix"})));
  int32_t reported = 0;
  FindSearch search(FindEngineDirect(), {[&](int32_t, std::vector<FindMatch>) { ++reported; },
                                         [](int32_t, int32_t) {}, [&](int32_t) { ++reported; }});
  search.start(d.doc, 0, FindFoldQuery(u"matrix", false), {});
  search.cancel();
  EXPECT_FALSE(search.running());
  QCoreApplication::processEvents();
  EXPECT_EQ(reported, 0);
}

} // namespace
