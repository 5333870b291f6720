// Page-tree edits: move, delete, insert from another document, create,
// rotate and boxes, with their notifications in order.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace tessarin::test;

namespace {

using Log = std::vector<std::string>;

std::string n(int32_t v)
{
  return std::to_string(v);
}
// Null is tested first, so a missing source document logs as "null"; the recorder's own document
// logs as "doc" and any different one as "other".
std::string d(DDDoc doc, DDDoc self)
{
  return doc == nullptr ? "null" : doc == self ? "doc" : "other";
}

// Turns page notifications into text lines in the order they arrive: the notification number
// first, then its arguments, with the error code last on the "did" ones. The constructor registers
// the callbacks with this as client data and the destructor unregisters them, so a Recorder must
// stay at one address for its whole life; a copy would unregister callbacks it never registered.
struct Recorder {
  Log log;
  DDDoc self = nullptr;

  // A line such as "15 doc 0 other 0 1" reads: insert after page 0 of the recorded document,
  // taking pages 0 to 1 of a different one. The last two numbers are a first and last page, not a
  // first page and a count.
  static void willInsert(DDDoc doc, int32_t after, DDDoc src, int32_t a, int32_t b, void* r)
  {
    auto* me = static_cast<Recorder*>(r);
    me->log.push_back("15 " + d(doc, me->self) + " " + n(after) + " " + d(src, me->self) + " " +
                      n(a) + " " + n(b));
  }
  static void didInsert(DDDoc doc, int32_t after, DDDoc src, int32_t a, int32_t b, DUErrorCode e,
                        void* r)
  {
    auto* me = static_cast<Recorder*>(r);
    me->log.push_back("16 " + d(doc, me->self) + " " + n(after) + " " + d(src, me->self) + " " +
                      n(a) + " " + n(b) + " " + n(e));
  }
  // The document argument is dropped here and in the move, delete and change callbacks below, so
  // their lines do not tell which document was edited.
  static void willMove(DDDoc, int32_t after, int32_t a, int32_t b, void* r)
  {
    static_cast<Recorder*>(r)->log.push_back("19 " + n(after) + " " + n(a) + " " + n(b));
  }
  static void didMove(DDDoc, int32_t after, int32_t a, int32_t b, DUErrorCode e, void* r)
  {
    static_cast<Recorder*>(r)->log.push_back("20 " + n(after) + " " + n(a) + " " + n(b) + " " +
                                             n(e));
  }
  static void willDelete(DDDoc, int32_t a, int32_t b, void* r)
  {
    static_cast<Recorder*>(r)->log.push_back("21 " + n(a) + " " + n(b));
  }
  static void didDelete(DDDoc, int32_t a, int32_t b, DUErrorCode e, void* r)
  {
    static_cast<Recorder*>(r)->log.push_back("22 " + n(a) + " " + n(b) + " " + n(e));
  }
  // op is logged as a bare number. The tests expect 0 after an insert or create, 1 after a delete,
  // 3 after a move, 4 after a rotation, 5 after a crop box and 10 after DDPageSetBox.
  static void didChange(DDDoc, uint16_t op, int32_t a, int32_t b, DUErrorCode e, void* r)
  {
    static_cast<Recorder*>(r)->log.push_back("24 " + n(op) + " " + n(a) + " " + n(b) + " " + n(e));
  }

  // A template because the callbacks differ in signature and are passed on as void*. Registering
  // and unregistering use the same four arguments, this included, so that the second call names
  // the same entry as the first.
  template <class P> void reg(int index, P proc, bool on)
  {
    auto* fn = on ? &__DVAppRegisterNotification : &__DVAppUnregisterNotification;
    fn(index, gExtensionID, reinterpret_cast<void*>(proc), this);
  }
  // Constructor and destructor both go through this one list, so a notification added here is also
  // removed again. One registered elsewhere would outlive the Recorder and write through a
  // dangling pointer.
  void all(bool on)
  {
    reg(NTF_DDDocWillInsertPages, &willInsert, on);
    reg(NTF_DDDocDidInsertPages, &didInsert, on);
    reg(NTF_DDDocWillMovePages, &willMove, on);
    reg(NTF_DDDocDidMovePages, &didMove, on);
    reg(NTF_DDDocWillDeletePages, &willDelete, on);
    reg(NTF_DDDocDidDeletePages, &didDelete, on);
    reg(NTF_DDDocDidChangePages, &didChange, on);
  }
  explicit Recorder(DDDoc doc) : self(doc) { all(true); }
  ~Recorder() { all(false); }
  // Swapping with an empty log clears it, so the next expectation sees only what was posted after
  // this call.
  Log take()
  {
    Log out;
    out.swap(log);
    return out;
  }
};

// Page order as the original page numbers (1-based) shown on each page.
std::vector<int> order(DDDoc doc, const std::vector<int32_t>& ids)
{
  std::vector<int> out;
  for (int i = 0; i < DDDocGetNumPages(doc); ++i) {
    // Pages are recognised by object ID, which stays with the page object while its number
    // changes.
    const int32_t id = DabObjGetID(DDDocGetPageObjByNum(doc, i));
    // 0 stands for a page that is not in ids. After an insert the copies show up this way, as in
    // {1, 0, 0, 2}.
    int found = 0;
    for (size_t k = 0; k < ids.size(); ++k)
      if (ids[k] == id)
        found = static_cast<int>(k) + 1;
    out.push_back(found);
  }
  return out;
}

// Taken before an edit, this snapshot is what order() later uses to translate pages back to their
// original positions.
std::vector<int32_t> ids(DDDoc doc)
{
  std::vector<int32_t> out;
  for (int i = 0; i < DDDocGetNumPages(doc); ++i)
    out.push_back(DabObjGetID(DDDocGetPageObjByNum(doc, i)));
  return out;
}

TEST(DdPageTree, MovesAndTheirNotifications)
{
  const std::string dir = makeScratchFolder("dd-move");
  struct Case {
    int count, after, page;
    std::vector<int> expected;
    Log posts;
  };
  // after uses the numbering from before the move. With after 2 and page 0, the page lands at
  // index 2, because its removal shifts the two pages it passes down by one: 1 2 3 4 becomes 2 3 1
  // 4. The closing 24 line spans the pages whose number changed, here 0 to 2; for after 0 and page
  // 3 the page lands at 1 and the span is 1 to 3.
  const std::vector<Case> cases = {
      {4, 2, 0, {2, 3, 1, 4}, {"19 2 0 0", "20 2 0 0 0", "24 3 0 2 0"}},
      {4, 0, 3, {1, 4, 2, 3}, {"19 0 3 3", "20 0 3 3 0", "24 3 1 3 0"}},
      {4, -1, 2, {3, 1, 2, 4}, {"19 -1 2 2", "20 -1 2 2 0", "24 3 0 2 0"}},
      {4, 3, 0, {2, 3, 4, 1}, {"19 3 0 0", "20 3 0 0 0", "24 3 0 3 0"}},
      {4, 1, 1, {1, 2, 3, 4}, {}}, // after == page: nothing, no posts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.after) + "/" + std::to_string(c.page));
    DDDoc doc = openDoc(makePdf(dir + "/m" + n(c.after) + n(c.page) + ".pdf", c.count));
    const auto original = ids(doc);
    // Acquired before the move, so the later check shows that an existing record gets its number
    // updated.
    DDPage held = DDDocAcquirePage(doc, c.page);
    Recorder r(doc);
    DDDocMovePage(doc, c.after, c.page);
    EXPECT_EQ(order(doc, original), c.expected);
    EXPECT_EQ(r.take(), c.posts);
    EXPECT_EQ(DabObjGetID(DDDocGetPageObjByNum(doc, DDPageGetNumber(held))), original[c.page])
        << "a held record follows its page";
    DDPageRelease(held);
    DDDocClose(doc);
  }

  // Two moves exchange two pages (hi after lo, then the page now at lo after hi).
  DDDoc doc = openDoc(makePdf(dir + "/swap.pdf", 5));
  const auto original = ids(doc);
  // Traced on 1 2 3 4 5: the first move puts page 4 behind page 2, giving 1 2 4 3 5. The second
  // takes index 1, now page 2, behind index 3, giving 1 4 3 2 5.
  DDDocMovePage(doc, 1, 3);
  DDDocMovePage(doc, 3, 1);
  EXPECT_EQ(order(doc, original), (std::vector<int>{1, 4, 3, 2, 5}));
  // Five pages are numbered 0 to 4, so 5 is out of range both as a target and as the page to move.
  EXPECT_EQ(raisedCode([&] { DDDocMovePage(doc, 5, 0); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedCode([&] { DDDocMovePage(doc, 0, 5); }), DU_ERR_BAD_PARAMETER);
  DDDocClose(doc);
}

TEST(DdPageTree, BatchMovesPostEachStepAndOneChange)
{
  const std::string dir = makeScratchFolder("dd-batch");
  struct Case {
    std::vector<int32_t> pages;
    int32_t after;
    std::vector<int> expected;
    Log posts;
  };
  // pages and after use the numbering from before the batch, while the 19 and 20 lines give the
  // numbers at each step. Pages 3 and 4 to the front post targets -1 and then 0, since the first
  // arrival pushes the target up. When the target is itself in the list, as with {3, 5} after 5,
  // page 3 goes behind 4 and page 5 stays put without a post. A single 24 line covers the whole
  // changed span.
  const std::vector<Case> cases = {
      {{2, 5},
       3,
       {1, 2, 4, 3, 6, 5, 7, 8},
       {"19 3 2 2", "20 3 2 2 0", "19 3 5 5", "20 3 5 5 0", "24 3 2 5 0"}},
      {{3, 4},
       -1,
       {4, 5, 1, 2, 3, 6, 7, 8},
       {"19 -1 3 3", "20 -1 3 3 0", "19 0 4 4", "20 0 4 4 0", "24 3 0 4 0"}},
      {{3, 5}, 5, {1, 2, 3, 5, 4, 6, 7, 8}, {"19 4 3 3", "20 4 3 3 0", "24 3 3 4 0"}},
      {{0, 7}, 7, {2, 3, 4, 5, 6, 7, 1, 8}, {"19 6 0 0", "20 6 0 0 0", "24 3 0 6 0"}},
      {{3, 4, 5}, 4, {1, 2, 3, 4, 5, 6, 7, 8}, {}}, // already in place: no posts
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    DDDoc doc = openDoc(makePdf(dir + "/b" + n(int32_t(k)) + ".pdf", 8));
    const auto original = ids(doc);
    // The last page of the list is held because earlier steps can renumber it before its own turn
    // comes.
    DDPage held = DDDocAcquirePage(doc, c.pages.back());
    Recorder r(doc);
    DDDocMovePages(doc, c.after, c.pages.data(), int32_t(c.pages.size()));
    EXPECT_EQ(order(doc, original), c.expected);
    EXPECT_EQ(r.take(), c.posts);
    EXPECT_EQ(DabObjGetID(DDDocGetPageObjByNum(doc, DDPageGetNumber(held))),
              original[c.pages.back()])
        << "a held record follows its page";
    DDPageRelease(held);
    DDDocClose(doc);
  }

  // Lists that are not ascending, pages or targets outside: refused whole.
  DDDoc doc = openDoc(makePdf(dir + "/bad.pdf", 4));
  const auto original = ids(doc);
  Recorder r(doc);
  // In order: descending, duplicate, page 4 of a document numbered 0 to 3, a negative page, a
  // target past the end, and a target below -1, the value for the front.
  const std::vector<std::pair<std::vector<int32_t>, int32_t>> refused = {
      {{2, 1}, 0}, {{1, 1}, 0}, {{1, 4}, 0}, {{-1}, 0}, {{1}, 4}, {{1}, -2}};
  for (const auto& [pages, after] : refused)
    EXPECT_EQ(raisedCode([&] { DDDocMovePages(doc, after, pages.data(), int32_t(pages.size())); }),
              DU_ERR_BAD_PARAMETER);
  // A null list is refused only when the count says there is something in it; with a count of 0 it
  // is accepted.
  EXPECT_EQ(raisedCode([&] { DDDocMovePages(doc, 0, nullptr, 1); }), DU_ERR_BAD_PARAMETER);
  DDDocMovePages(doc, 0, nullptr, 0); // nothing to move
  // {1, 4} starts with a valid page, so an empty log shows that the list is checked to its end
  // before the first step is posted or carried out.
  EXPECT_TRUE(r.take().empty());
  EXPECT_EQ(order(doc, original), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(DDDocGetFlags(doc) & DD_DOC_NEEDS_FULL_SAVE);
  DDDocClose(doc);
}

TEST(DdPageTree, DeletesAndTheirNotifications)
{
  const std::string dir = makeScratchFolder("dd-delete");
  DDDoc doc = openDoc(makePdf(dir + "/d.pdf", 5));
  const auto original = ids(doc);
  // One record inside the deleted range 1 to 2 and one behind it, to see both fates: the first
  // becomes unusable, the second drops from number 4 to 2.
  DDPage gone = DDDocAcquirePage(doc, 2);
  DDPage kept = DDDocAcquirePage(doc, 4);
  Recorder r(doc);
  // The range includes both ends: pages 1 and 2 go, and three of five are left.
  DDDocDeletePages(doc, 1, 2, nullptr, nullptr);
  EXPECT_EQ(r.take(), (Log{"21 1 2", "22 1 2 0", "24 1 1 2 0"}));
  EXPECT_EQ(order(doc, original), (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(raisedCode([&] { DDPageGetNumber(gone); }), DU_ERR_PAGE_GONE);
  EXPECT_EQ(DDPageGetNumber(kept), 2);
  DDPageRelease(gone);                           // still releasable
  DDDocDeletePages(doc, 2, 1, nullptr, nullptr); // first > last: nothing
  EXPECT_TRUE(r.take().empty());
  // Pages 0 to 2 are all that is left, and a document may not lose its last page. That has its own
  // error code, distinct from the one for a range reaching past the end, as 2 to 3 does below.
  EXPECT_EQ(raisedCode([&] { DDDocDeletePages(doc, 0, 2, nullptr, nullptr); }),
            DU_ERR_CANNOT_DELETE_PAGES);
  EXPECT_EQ(raisedCode([&] { DDDocDeletePages(doc, 2, 3, nullptr, nullptr); }),
            DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(DDDocGetNumPages(doc), 3);
  DDDocDeletePages(doc, 2, 2, nullptr, nullptr); // the last page, exclusive end not leaked
  EXPECT_EQ(order(doc, original), (std::vector<int>{1, 4}));
  EXPECT_EQ(raisedCode([&] { DDPageGetNumber(kept); }), DU_ERR_PAGE_GONE);
  DDPageRelease(kept);
  EXPECT_TRUE(DDDocGetFlags(doc) & DD_DOC_NEEDS_FULL_SAVE);
  DDDocClose(doc);
}

TEST(DdPageTree, InsertFromAnotherDocumentRoundTrip)
{
  const std::string dir = makeScratchFolder("dd-insert");
  // The source's second page has a link to its first page and a popup pair.
  std::vector<PageSpec> specs(3);
  DDDoc dst = openDoc(makePdf(dir + "/dst.pdf", 2));
  DDDoc src = openDoc(makePdf(dir + "/src.pdf", specs));
  {
    const DabObj p0 = DDDocGetPageObjByNum(src, 0);
    const DabObj p1 = DDDocGetPageObjByNum(src, 1);
    const DabObj p2 = DDDocGetPageObjByNum(src, 2);
    // Builds an annotation whose P entry points back at its page. That back reference is what the
    // copy has to redirect to the new page.
    auto annot = [&](const char* subtype, DabObj page) {
      const DabObj a = DabNewDict(src, 1, 4);
      DabDictPut(a, DUAtomFromString("Subtype"), DabNewName(src, 0, DUAtomFromString(subtype)));
      DabDictPut(a, DUAtomFromString("P"), page);
      return a;
    };
    const DabObj link0 = annot("Link", p1);
    const DabObj dest = DabNewArray(src, 0, 2);
    DabArrayPut(dest, 0, p0);
    DabArrayPut(dest, 1, DabNewName(src, 0, DUAtomFromString("Fit")));
    DabDictPut(link0, DUAtomFromString("Dest"), dest);
    // Its target, the third page, stays behind, so this is the link the copy must drop.
    const DabObj link2 = annot("Link", p1);
    const DabObj dest2 = DabNewArray(src, 0, 2);
    DabArrayPut(dest2, 0, p2); // a page that is not copied
    DabArrayPut(dest2, 1, DabNewName(src, 0, DUAtomFromString("Fit")));
    DabDictPut(link2, DUAtomFromString("Dest"), dest2);
    const DabObj text = annot("Text", p1);
    const DabObj popup = annot("Popup", p1);
    // Text and popup refer to each other, a cycle the copy has to reproduce among the new objects
    // without looping or pointing back into src.
    DabDictPut(text, DUAtomFromString("Popup"), popup);
    DabDictPut(popup, DUAtomFromString("Parent"), text);
    const DabObj annots = DabNewArray(src, 0, 4);
    for (DabObj a : {link0, link2, text, popup})
      DabArrayPut(annots, DabArrayLength(annots), a);
    DabDictPut(p1, DUAtomFromString("Annots"), annots);
    DDPage rotated = DDDocAcquirePage(src, 1);
    DDPageSetRotate(rotated, -90);
    DDPageRelease(rotated);
  }
  const auto before = ids(dst);
  Recorder r(dst);
  // Takes two pages from page 0 of src and puts them behind page 0 of dst, so the copies become
  // pages 1 and 2. The notifications give the source as first and last, 0 and 1.
  DDDocInsertPages(dst, 0, src, 0, 2, 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.take(), (Log{"15 doc 0 other 0 1", "16 doc 0 other 0 1 0", "24 0 1 2 0"}));
  ASSERT_EQ(DDDocGetNumPages(dst), 4);
  EXPECT_EQ(order(dst, before), (std::vector<int>{1, 0, 0, 2}));

  const DabObj np1 = DDDocGetPageObjByNum(dst, 1);
  const DabObj np2 = DDDocGetPageObjByNum(dst, 2);
  DDPage page2 = DDDocAcquirePage(dst, 2);
  // The -90 set on the source page reads back as 270.
  EXPECT_EQ(DDPageGetRotate(page2), 270);
  DDPageRelease(page2);
  const DabObj annots = DabDictGet(np2, DUAtomFromString("Annots"));
  // Fatal on failure because the indexes below rely on it: with the second link gone, text moves
  // up to 1 and popup to 2.
  ASSERT_EQ(DabArrayLength(annots), 3) << "the link to a page not copied leads nowhere: left out";
  const DabObj link0 = DabArrayGet(annots, 0);
  EXPECT_TRUE(DabObjEqual(DabDictGet(link0, DUAtomFromString("P")), np2)) << "/P re-pointed";
  EXPECT_TRUE(DabObjEqual(DabArrayGet(DabDictGet(link0, DUAtomFromString("Dest")), 0), np1))
      << "a link to a copied page lands on its copy";
  const DabObj text = DabArrayGet(annots, 1);
  const DabObj popup = DabArrayGet(annots, 2);
  EXPECT_TRUE(DabObjEqual(DabDictGet(text, DUAtomFromString("Popup")), popup));
  EXPECT_TRUE(DabObjEqual(DabDictGet(popup, DUAtomFromString("Parent")), text));
  DUStm stm = DabStreamOpenStm(DabDictGet(np2, DUAtomFromString("Contents")), DAB_STM_DECODED);
  char buf[64] = {};
  // At most 63 bytes are read into a zero-filled buffer of 64, so it stays terminated for the
  // std::string below.
  DUStmRead(buf, 1, sizeof buf - 1, stm);
  DUStmClose(stm);
  EXPECT_NE(std::string(buf).find("(Page 2)"), std::string::npos);

  // Deleting them restores the original order; the insert survives a save.
  DDDocSave(dst, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(DDDocGetNumPages(dst), 4);
  DDDocDeletePages(dst, 1, 2, nullptr, nullptr);
  // Compares the object IDs themselves, so the full save must also have left the IDs of the
  // original pages unchanged.
  EXPECT_EQ(ids(dst), before);
  EXPECT_EQ(r.take(), (Log{"21 1 2", "22 1 2 0", "24 1 1 2 0"}));

  // Range errors, empty counts, a cancel before the first page.
  EXPECT_EQ(raisedCode([&] {
              // Two pages from page 2 would need a page 3, and src ends at 2.
              DDDocInsertPages(dst, 0, src, 2, 2, 0, nullptr, nullptr, nullptr, nullptr);
            }),
            DU_ERR_BAD_PARAMETER);
  DDDocInsertPages(dst, 0, src, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(r.take().empty());
  auto cancel = [](void*) -> DUBool { return 1; };
  EXPECT_EQ(raisedCode([&] {
              DDDocInsertPages(dst, -2, dst, 0, 1, 0, nullptr, nullptr, cancel, nullptr);
            }),
            DU_ERR_CANCELLED);
  // The callback cancels at its first call, and no page has been added.
  EXPECT_EQ(DDDocGetNumPages(dst), 2);
  // A document may insert from itself.
  DDDocInsertPages(dst, -2, dst, 0, 2, 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(DDDocGetNumPages(dst), 4);
  DDDocClose(src);
  DDDocClose(dst);
}

// Two threads copying pages between the same two documents in opposite
// directions both finish: the documents are locked in one fixed order.
TEST(DdPageTree, OppositeInsertsOnTwoThreadsFinish)
{
  const std::string dir = makeScratchFolder("dd-insert-threads");
  DDDoc a = openDoc(makePdf(dir + "/a.pdf", 1));
  DDDoc b = openDoc(makePdf(dir + "/b.pdf", 1));
  std::atomic<int> started{0};
  // Each round inserts a copy behind page 0 and then deletes page 0, so the copy becomes the only
  // page. The count moves between 1 and 2 and never reaches 0, which keeps page 0 available as the
  // source for the other thread.
  auto copyInto = [&](DDDoc dst, DDDoc src) {
    // Set up on the worker thread itself before its first library call, and released there at the
    // end.
    DUExceptionMgrCreate(nullptr);
    ++started;
    // Holds each thread until both have arrived, so that their inserts really overlap.
    while (started.load() < 2)
      std::this_thread::yield();
    for (int i = 0; i < 300; ++i) {
      DDDocInsertPages(dst, 0, src, 0, 1, 0, nullptr, nullptr, nullptr, nullptr);
      DDDocDeletePages(dst, 0, 0, nullptr, nullptr);
    }
    DUExceptionMgrRelease(nullptr);
  };
  // launch::async forces a real thread. A deferred task would not start until get(), and wait_for
  // would never report it ready.
  auto intoA = std::async(std::launch::async, copyInto, a, b);
  auto intoB = std::async(std::launch::async, copyInto, b, a);
  const auto limit = std::chrono::seconds(60);
  if (intoA.wait_for(limit) != std::future_status::ready ||
      intoB.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << "the two inserts locked each other out";
    // _Exit runs no destructors, which avoids the futures blocking on threads that never end, but
    // it may also leave buffered output unwritten, so the streams are flushed first.
    std::fflush(nullptr);
    std::_Exit(1); // the blocked threads cannot be joined
  }
  intoA.get();
  intoB.get();
  EXPECT_EQ(DDDocGetNumPages(a), 1);
  EXPECT_EQ(DDDocGetNumPages(b), 1);
  DDDocClose(a);
  DDDocClose(b);
}

TEST(DdPageTree, RotateAndBoxesPostTheirChange)
{
  DDDoc doc = openDoc(makePdf(makeScratchFolder("dd-rotate") + "/r.pdf", 3));
  DDPage page = DDDocAcquirePage(doc, 1);
  Recorder r(doc);
  DDPageSetRotate(page, -270);
  EXPECT_EQ(DDPageGetRotate(page), 90);
  EXPECT_EQ(raisedCode([&] { DDPageSetRotate(page, 45); }), DU_ERR_BAD_PARAMETER);
  // The horizontal edges 50 and 10 and the vertical edges 10 and 60 are given the wrong way round
  // on purpose; they read back as left 10 and top 60.
  const _t_DUFixedRect crop{FloatToDUFixed(50), FloatToDUFixed(10), FloatToDUFixed(10),
                            FloatToDUFixed(60)};
  DDPageSetCropBox(page, &crop);
  DDPageSetBox(page, DUAtomFromString("Trim"), &crop);
  // Three lines for four calls: the refused rotation by 45 posts nothing.
  EXPECT_EQ(r.take(), (Log{"24 4 1 1 0", "24 5 1 1 0", "24 10 1 1 0"}));
  _t_DUFixedRect out{};
  DDPageGetCropBox(page, &out);
  EXPECT_EQ(out.left, FloatToDUFixed(10)) << "normalised";
  EXPECT_EQ(out.top, FloatToDUFixed(60));
  EXPECT_TRUE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);

  // Create posts 15, 16 with a null source, then 24.
  const _t_DUFixedRect box{0, FloatToDUFixed(10), FloatToDUFixed(10), 0};
  DDPageRelease(DDDocCreatePage(doc, 0, &box));
  EXPECT_EQ(r.take(), (Log{"15 doc 0 null 0 0", "16 doc 0 null 0 0 0", "24 0 1 1 0"}));
  // The new page went in behind page 0, so the held record moves from number 1 to 2.
  EXPECT_EQ(DDPageGetNumber(page), 2);
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace
