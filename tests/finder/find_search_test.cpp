// Page text read from real engine pages, and the whole-document search
// over a real document.
#include "EngineTestEnv.h"
#include "FindEngineDirect.h"
#include "FindSearch.h"
#include "Fixtures.h"

#include <folvane/diagnostics.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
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

// Everything one search reports, in order: "found P N" (page, matches),
// "progress D/T", "finished S".
struct Events {
  std::vector<std::string> log;
  bool finished = false;
  FindSearch::Listener listener()
  {
    return {[this](int32_t page, std::vector<FindMatch> m) {
              log.push_back("found " + std::to_string(page) + " " + std::to_string(m.size()));
            },
            [this](int32_t done, int32_t total) {
              log.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
            },
            [this](int32_t skipped) {
              log.push_back("finished " + std::to_string(skipped));
              finished = true;
            }};
  }
};

bool spinUntil(const std::function<bool()>& done, int ms = 20000)
{
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

std::vector<PageSpec> pagesOf(int count, const std::function<std::string(int)>& text)
{
  std::vector<PageSpec> pages;
  for (int i = 0; i < count; ++i)
    pages.push_back(pageWith({text(i)}));
  return pages;
}

// The count is final when the search says it finished: every page with
// matches came before, in order from the start page round to the page
// before it, the last progress counts every page, and nothing follows.
TEST(FindSearch, TheFinishComesLastAfterEveryMatch)
{
  // Page i holds i % 3 matches.
  Doc d(pagesOf(30, [](int i) {
    std::string t = "page";
    for (int k = 0; k < i % 3; ++k)
      t += " matrix";
    return t;
  }));
  Events events;
  FindSearch search(FindEngineDirect(), events.listener());
  search.start(d.doc, 7, FindFoldQuery(u"matrix", false), {});
  ASSERT_TRUE(spinUntil([&] { return events.finished; }));
  EXPECT_FALSE(search.running());
  // More events would come by now.
  spinUntil([] { return false; }, 100);

  std::vector<std::string> found;
  std::string lastProgress;
  int32_t total = 0;
  for (const std::string& e : events.log) {
    if (e.rfind("found ", 0) == 0) {
      found.push_back(e);
      total += std::stoi(e.substr(e.rfind(' ') + 1));
    } else if (e.rfind("progress ", 0) == 0) {
      lastProgress = e;
    }
  }
  std::vector<std::string> expected;
  for (int k = 0; k < 30; ++k) {
    const int page = (7 + k) % 30;
    if (page % 3)
      expected.push_back("found " + std::to_string(page) + " " + std::to_string(page % 3));
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(total, 30);
  EXPECT_EQ(lastProgress, "progress 30/30");
  ASSERT_FALSE(events.log.empty());
  EXPECT_EQ(events.log.back(), "finished 0");
  EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "finished 0"), 1);
}

// Starting again while a search runs (a new query) or cancelling and
// closing the document stops the running one: nothing of it is reported
// afterwards, and its thread gives back every list and finder it took.
TEST(FindSearch, ANewQueryOrClosingTheDocumentStopsTheRunningSearch)
{
  int32_t heldBefore = 0;
  const int32_t findersBefore = DDWordFinderGetLiveCount(&heldBefore);
  // Every page has "alpha"; every tenth "beta" as well.
  Doc d(pagesOf(400, [](int i) { return i % 10 ? "alpha" : "alpha beta"; }));
  Events events;
  FindSearch search(FindEngineDirect(), events.listener());
  search.start(d.doc, 0, FindFoldQuery(u"alpha", false), {});
  ASSERT_TRUE(spinUntil([&] { return !events.log.empty(); }));
  // On a busy machine the first search may have ended already.
  events = {};
  search.start(d.doc, 5, FindFoldQuery(u"beta", false), {});
  ASSERT_TRUE(spinUntil([&] { return events.finished; }));
  std::vector<std::string> found;
  for (const std::string& e : events.log)
    if (e.rfind("found ", 0) == 0)
      found.push_back(e);
  ASSERT_EQ(found.size(), 40u) << "only the new query's pages";
  EXPECT_EQ(found.front(), "found 10 1");
  EXPECT_EQ(found.back(), "found 0 1");

  // As the document closes under a running search.
  events = {};
  search.start(d.doc, 0, FindFoldQuery(u"alpha", false), {});
  ASSERT_TRUE(spinUntil([&] { return !events.log.empty(); }));
  search.cancel();
  DDDocClose(d.doc);
  d.doc = nullptr;
  events.log.clear();
  spinUntil([] { return false; }, 100);
  EXPECT_TRUE(events.log.empty());
  EXPECT_FALSE(search.running());
  int32_t held = 0;
  EXPECT_EQ(DDWordFinderGetLiveCount(&held), findersBefore);
  EXPECT_EQ(held, heldBefore);
}

// The search's owner going away while it runs (its window closing) waits
// for the thread; what it had queued is not delivered.
TEST(FindSearch, DestroyingARunningSearchDeliversNothingMore)
{
  Doc d(pagesOf(300, [](int) { return "alpha"; }));
  Events events;
  {
    FindSearch search(FindEngineDirect(), events.listener());
    search.start(d.doc, 0, FindFoldQuery(u"alpha", false), {});
    ASSERT_TRUE(spinUntil([&] { return !events.log.empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  events.log.clear();
  spinUntil([] { return false; }, 100);
  EXPECT_TRUE(events.log.empty());
}

} // namespace
