// Bookmarks: the root made on demand, tree edits with /Count upkeep and
// notifications, undo by re-linking, destruction, damaged outlines.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// Writes small PDF files whose outline objects are spelled out by hand, runs the bookmark calls on
// them and compares the outcome as text. outlinePdf puts the file on disk, shape flattens the
// outline into one string with its counts, and Recorder collects notifications, in order, in the
// log that gLog points at. That pointer is shared, so one Recorder at a time can be active. The
// tests cover edits, undo, destruction, actions, titles, and outlines with wrong counts, loops or
// great depth.
DUAtom atom(const char* s)
{
  return DUAtomFromString(s);
}

// One page (object 3); `objects` get numbers 5, 6, ...
std::string outlinePdf(const std::string& path, const std::string& catalogExtra,
                       const std::vector<std::string>& objects)
{
  // Object numbers follow the order of the reserve and add calls: catalog 1, pages 2, page 3,
  // contents 4. The literal references below and the tests' "5 0 R" for the outline root rely on
  // it, so a new object may only go after the loop.
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.reserve();
  const int contents = w.addStream("", "0 0 m 1 1 l S");
  for (const std::string& o : objects)
    w.add(o);
  w.set(catalog, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
  w.set(pages, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.set(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                  std::to_string(contents) + " 0 R >>");
  writeFileBytes(path, w.finish(catalog));
  return path;
}

std::string title(DDBookmark b)
{
  char buf[128] = {};
  // The string is built from the returned length and not up to a zero byte, because UTF-16 titles
  // hold zero bytes.
  const int32_t n = DDBookmarkGetTitle(b, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n));
}

// "title(child child ...)" with the signed /Count when present.
std::string shape(DDBookmark b)
{
  std::string out = title(b);
  const int32_t count = DDBookmarkGetCount(b);
  // The sign comes from the open state and the number from the count call, so a closed item that
  // would show two lines if opened reads "A-2". An item with a count of zero gets neither.
  if (count)
    out += (DDBookmarkIsOpen(b) ? "+" : "-") + std::to_string(count);
  if (!DDBookmarkHasChildren(b))
    return out;
  out += "(";
  // Neither this walk nor the recursion has a guard against loops, so the tests with cyclic links
  // use single calls instead. The separator depends on the last child, so a wrong last link would
  // leave a trailing space in the result.
  for (DDBookmark c = DDBookmarkGetFirstChild(b); DDBookmarkIsValid(c); c = DDBookmarkGetNext(c))
    out += shape(c) + (DDBookmarkEqual(c, DDBookmarkGetLastChild(b)) ? "" : " ");
  return out + ")";
}

// The procedures are registered with null data, so they reach the log through this pointer. It
// refers to a vector local to the running test.
std::vector<std::string>* gLog = nullptr;
// Entries start with a fixed number for the kind of notification, so one list shows kind, item and
// order together, as in "44:A".
void onPosition(DDBookmark b, void*)
{
  gLog->push_back("44:" + title(b));
}
// The title is read while the notification runs, so an entry written during a destroy also shows
// that the item still answered at that moment.
void onUnlink(DDBookmark b, void*)
{
  gLog->push_back("82:" + title(b));
}
void onOpen(DDBookmark b, void*)
{
  gLog->push_back("105:" + title(b));
}
// The key tells which dictionary entry changed, such as Title, F or C in the expected log.
void onChange(DDBookmark b, DUAtom key, void*)
{
  gLog->push_back("46:" + title(b) + ":" + DUAtomGetString(key));
}
// The casts drop the procedure types, so the compiler can't check that a signature fits its
// notification. Each pair has to be matched by hand.
const std::pair<int32_t, void*> kProcs[] = {
    {NTF_DDBookmarkDidChangePosition, reinterpret_cast<void*>(&onPosition)},
    {NTF_DDBookmarkDidUnlink, reinterpret_cast<void*>(&onUnlink)},
    {NTF_DDBookmarkDidChangeOpenState, reinterpret_cast<void*>(&onOpen)},
    {NTF_DDBookmarkDidChange, reinterpret_cast<void*>(&onChange)}};

// Registration lasts as long as the object, so the tests put it in a block of its own. The
// destructor also runs when a raise leaves that block, and no procedure stays behind with a dead
// log.
struct Recorder {
  explicit Recorder(std::vector<std::string>& log)
  {
    // Set before registering, so that the first notification already finds its log.
    gLog = &log;
    for (const auto& [i, p] : kProcs)
      __DVAppRegisterNotification(i, gExtensionID, p, nullptr);
  }
  ~Recorder()
  {
    for (const auto& [i, p] : kProcs)
      __DVAppUnregisterNotification(i, gExtensionID, p, nullptr);
  }
};

TEST(BookmarkTree, EditsWithoutOutlinesKeepCountsNotifyAndSurviveSave)
{
  const std::string dir = makeScratchFolder("bookmark-edit");
  const std::string path = outlinePdf(dir + "/b.pdf", "", {});
  DDDoc doc = openDoc(path);
  const DDBookmark root = DDDocGetBookmarkRoot(doc);
  EXPECT_TRUE(DDBookmarkIsValid(root));
  EXPECT_TRUE(DDBookmarkEqual(root, DDDocGetBookmarkRoot(doc)));
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u) << "making the root is no modification";
  // Type 0 is the null object, which is how these tests recognise a bookmark or action that isn't
  // there.
  EXPECT_EQ(DabObjGetType(DDBookmarkGetDabObj(DDBookmarkGetParent(root))), 0);

  std::vector<std::string> log;
  {
    Recorder rec(log);
    const DDBookmark a = DDBookmarkAddNewChild(root, "A");
    const DDBookmark c = DDBookmarkAddNewChild(root, "C");
    // B is added after C but as the sibling following A, so the outline reads A B C while the log
    // has C before B.
    const DDBookmark b = DDBookmarkAddNewSibling(a, "B");
    const DDBookmark a1 = DDBookmarkAddNewChild(a, "A1");
    DDBookmarkAddNewChild(a1, "A1x");
    // With A open the root counts A, A1, B and C, which makes 4. A1x stays out because A1 is still
    // closed.
    DDBookmarkSetOpen(a, 1);
    EXPECT_EQ(shape(root), "+4(A+1(A1-1(A1x)) B C)");
    DDBookmarkSetOpen(a1, 1);
    EXPECT_EQ(shape(root), "+5(A+2(A1+1(A1x)) B C)");
    // Closing A takes its two visible descendants off the root, 5 down to 3, while A keeps the 2
    // as the number it would show when opened again.
    DDBookmarkSetOpen(a, 0);
    EXPECT_EQ(shape(root), "+3(A-2(A1+1(A1x)) B C)");
    DDBookmarkSetTitle(c, "Cee", 3);
    DDBookmarkSetFlags(b, DD_BOOKMARK_BOLD);
    const _t_DDColorValue grey{DD_COLOR_GRAY, 0, {FloatToDUFixed(0.5), 0, 0, 0}};
    DDBookmarkSetColor(b, &grey);
    EXPECT_TRUE(
        DDBookmarkEqual(DDBookmarkGetByTitle(root, "A1x", 3, -1), DDBookmarkGetFirstChild(a1)));
    // The last argument limits the depth: A is on level 1, A1 on 2 and A1x on 3, so a limit of 2
    // misses it and -1 searches all levels.
    EXPECT_EQ(DabObjGetType(DDBookmarkGetDabObj(DDBookmarkGetByTitle(root, "A1x", 3, 2))), 0)
        << "deeper than two levels";
  }
  // The order is that of the calls. Adding an item reports a position change only, although the
  // counts of its ancestors change with it.
  EXPECT_EQ(log, (std::vector<std::string>{"44:A", "44:C", "44:B", "44:A1", "44:A1x", "105:A",
                                           "105:A1", "105:A", "46:Cee:Title", "46:B:F", "46:B:C"}));
  EXPECT_NE(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u);
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);

  doc = openDoc(path);
  const DDBookmark reopened = DDDocGetBookmarkRoot(doc);
  EXPECT_EQ(shape(reopened), "+3(A-2(A1+1(A1x)) B Cee)");
  const DDBookmark b = DDBookmarkGetByTitle(reopened, "B", 1, 1);
  EXPECT_EQ(DDBookmarkGetFlags(b), DD_BOOKMARK_BOLD);
  _t_DDColorValue col{};
  ASSERT_TRUE(DDBookmarkGetColor(b, &col));
  // The color was set as a gray of 0.5 and comes back as RGB, so a caller can't expect the space
  // it passed in.
  EXPECT_EQ(col.space, DD_COLOR_RGB);
  EXPECT_EQ(col.value[2], FloatToDUFixed(0.5));
  DDDocClose(doc);
}

TEST(BookmarkTree, UnlinkKeepsTheSubtreeAliveAndRelinkingUndoesIt)
{
  const std::string dir = makeScratchFolder("bookmark-undo");
  DDDoc doc = openDoc(outlinePdf(dir + "/u.pdf", "", {}));
  const DDBookmark root = DDDocGetBookmarkRoot(doc);
  const DDBookmark a = DDBookmarkAddNewChild(root, "A");
  const DDBookmark b = DDBookmarkAddNewChild(root, "B");
  const DDBookmark b1 = DDBookmarkAddNewChild(b, "B1");
  DDBookmarkAddNewChild(b, "B2");
  DDBookmarkSetOpen(b, 1);
  ASSERT_EQ(shape(root), "+4(A B+2(B1 B2))");

  std::vector<std::string> log;
  {
    Recorder rec(log);
    DDBookmarkUnlink(b);
    DDBookmarkUnlink(b); // already unlinked: nothing
  }
  EXPECT_EQ(log, (std::vector<std::string>{"82:B"}));
  EXPECT_EQ(shape(root), "+1(A)");
  EXPECT_TRUE(DDBookmarkIsValid(b));
  EXPECT_EQ(DabObjGetType(DDBookmarkGetDabObj(DDBookmarkGetParent(b))), 0);
  EXPECT_EQ(shape(b), "B+2(B1 B2)") << "the subtree stays with it";

  // Links that would make cycles or double links are refused.
  const DDBookmark loose = DDBookmarkAddNewChild(root, "L");
  DDBookmarkUnlink(loose);
  // Pairs of place and item. B is unlinked at this point, so its two entries fail for the cycle
  // they would make and not for a link that still exists.
  const std::pair<DDBookmark, DDBookmark> refused[] = {
      {b1, b},   // b under its own child
      {b, b},    // itself
      {root, a}, // a is still linked
      {b, root}, // the root
  };
  for (const auto& [place, item] : refused)
    EXPECT_EQ(raisedCode([&] { DDBookmarkAddChild(place, item); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedCode([&] { DDBookmarkAddNext(root, loose); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedCode([&] { DDBookmarkUnlink(root); }), DU_ERR_BAD_PARAMETER);

  // B was the second item and goes back in front of A. Its open subtree comes along, so with L the
  // root counts B, B1, B2, A and L, which makes 5.
  DDBookmarkAddPrev(a, b); // undo, at another place
  DDBookmarkAddNext(a, loose);
  EXPECT_EQ(shape(root), "+5(B+2(B1 B2) A L)");
  EXPECT_TRUE(DDBookmarkEqual(DDBookmarkGetParent(b1), b));
  EXPECT_TRUE(DDBookmarkEqual(DDBookmarkGetPrev(a), b));

  log.clear();
  {
    Recorder rec(log);
    DDBookmarkDestroy(b);
  }
  // Destroying reports one unlink for the item itself and none for B1 and B2, although their
  // handles become invalid too.
  EXPECT_EQ(log, (std::vector<std::string>{"82:B"}));
  EXPECT_FALSE(DDBookmarkIsValid(b));
  EXPECT_FALSE(DDBookmarkIsValid(b1));
  EXPECT_EQ(raisedCode([&] { DDBookmarkGetTitle(b1, nullptr, 0); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(shape(root), "+2(A L)");
  DDDocClose(doc);
}

// Counts a file got wrong, or that the object layer changed between edits,
// are recounted by the next edit of their item's children, and a chain with
// a stray /Prev still ends with the right counts.
TEST(BookmarkBadInput, WrongCountsAreRepairedByTheNextEdit)
{
  // The steps of a case run in order on one open document, so each expected shape builds on the
  // steps before it.
  struct Case {
    const char* name;
    std::vector<std::string> objects; // 5 is the root
    // "unlink T", "next E T" (T after E), "prev E T" (T before E),
    // "count T N" (/Count written through the object layer), each with the
    // outline's shape after it.
    std::vector<std::pair<std::string, std::string>> steps;
  };
  // The counts must come from a fresh recount and not from adjusting the old number: /Count 9 less
  // one item would be 8, while the first step expects 1. The sign of an item is kept as its open
  // state, so writing 42 into the closed "one" opens it, and the next edit gives it 1 and the root
  // 2. The root itself goes back to a positive count even after -1 was written.
  const Case cases[] = {
      {"the root's count too high",
       {"<< /Type /Outlines /First 6 0 R /Last 7 0 R /Count 9 >>",
        "<< /Title (one) /Parent 5 0 R /Next 7 0 R >>",
        "<< /Title (two) /Parent 5 0 R /Prev 6 0 R >>"},
       {{"unlink two", "+1(one)"},
        {"next one two", "+2(one two)"},
        {"count root 42", "+42(one two)"},
        {"unlink one", "+1(two)"}}},
      {"a closed item's count",
       {"<< /Type /Outlines /First 6 0 R /Last 6 0 R /Count 1 >>",
        "<< /Title (one) /Parent 5 0 R /First 7 0 R /Last 8 0 R /Count -7 >>",
        "<< /Title (x) /Parent 6 0 R /Next 8 0 R >>", "<< /Title (y) /Parent 6 0 R /Prev 7 0 R >>"},
       {{"unlink x", "+1(one-1(y))"},
        {"prev y x", "+1(one-2(x y))"},
        {"count one 42", "+1(one+42(x y))"},
        {"unlink x", "+2(one+1(y))"}}},
      {"an open item's and the root's counts",
       {"<< /Type /Outlines /First 6 0 R /Last 6 0 R /Count 2 >>",
        "<< /Title (one) /Parent 5 0 R /First 7 0 R /Last 8 0 R /Count 5 >>",
        "<< /Title (x) /Parent 6 0 R /Next 8 0 R >>", "<< /Title (y) /Parent 6 0 R /Prev 7 0 R >>"},
       {{"unlink x", "+2(one+1(y))"},
        {"prev y x", "+3(one+2(x y))"},
        {"count root 42", "+42(one+2(x y))"},
        {"unlink y", "+2(one+1(x))"}}},
      {"a stray /Prev",
       {"<< /Type /Outlines /First 6 0 R /Last 8 0 R /Count 3 >>",
        "<< /Title (one) /Parent 5 0 R /Next 7 0 R >>",
        "<< /Title (two) /Parent 5 0 R /Prev 6 0 R /Next 8 0 R >>",
        "<< /Title (three) /Parent 5 0 R /Prev 6 0 R >>"},
       {{"unlink one", "+2(two three)"},
        {"prev two one", "+3(one two three)"},
        {"count root -1", "-1(one two three)"},
        {"unlink one", "+2(two three)"}}},
  };
  const std::string dir = makeScratchFolder("bookmark-counts");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one file name, so each document is closed before the next case writes over
    // it.
    DDDoc doc = openDoc(outlinePdf(dir + "/n.pdf", "/Outlines 5 0 R", c.objects));
    const DDBookmark root = DDDocGetBookmarkRoot(doc);
    // A search from the root can't reach an unlinked item, so its handle is kept here for the step
    // that links it again. Entries stay after relinking, as the handle remains good.
    std::map<std::string, DDBookmark> unlinked;
    auto find = [&](const std::string& t) {
      if (t == "root")
        return root;
      const auto it = unlinked.find(t);
      return it != unlinked.end()
                 ? it->second
                 : DDBookmarkGetByTitle(root, t.data(), static_cast<int32_t>(t.size()), -1);
    };
    for (const auto& [step, after] : c.steps) {
      SCOPED_TRACE(step);
      char verb[16] = {}, a[16] = {}, b[16] = {};
      // "unlink" has one operand and the other verbs two, so two fields are enough. The widths of
      // 15 leave room for the terminating zero in the 16-byte buffers.
      ASSERT_GE(std::sscanf(step.c_str(), "%15s %15s %15s", verb, a, b), 2);
      const std::string v = verb;
      if (v == "unlink") {
        // Looked up before the unlink, while the title search can still find it.
        const DDBookmark item = find(a);
        unlinked[a] = item;
        DDBookmarkUnlink(item);
      } else if (v == "count")
        DabDictPut(DDBookmarkGetDabObj(find(a)), atom("Count"),
                   DabNewInteger(doc, 0, std::atoi(b)));
      else
        (v == "next" ? DDBookmarkAddNext : DDBookmarkAddPrev)(find(a), find(b));
      // This also runs after a "count" step, where the wrong number has to show up as written,
      // since only an edit repairs it.
      EXPECT_EQ(shape(root), after);
    }
    DDDocClose(doc);
  }
}

TEST(BookmarkAction, DestItemsAnswerGoToAndTitlesDecode)
{
  const std::string dir = makeScratchFolder("bookmark-action");
  DDDoc doc = openDoc(outlinePdf(dir + "/a.pdf", "/Outlines 5 0 R",
                                 {"<< /Type /Outlines /First 6 0 R /Last 6 0 R /Count 1 >>",
                                  "<< /Title (Dest) /Parent 5 0 R /Dest [3 0 R /Fit] >>"}));
  const DDBookmark root = DDDocGetBookmarkRoot(doc);
  const DDBookmark item = DDBookmarkGetFirstChild(root);
  // The item has a /Dest and no action of its own, so the GoTo action is made for the answer. The
  // check of the modified flag shows that asking for it doesn't change the document.
  const DDAction go = DDBookmarkGetAction(item);
  EXPECT_EQ(DDActionGetSubtype(go), atom("GoTo"));
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u);
  // Setting a null action also removes /Dest. If it stayed, the next call would answer GoTo again.
  DDBookmarkSetAction(item, DDActionFromDabObj(DabNewNull()));
  EXPECT_FALSE(DabDictKnown(DDBookmarkGetDabObj(item), atom("Dest")));
  EXPECT_EQ(DabObjGetType(DDActionGetDabObj(DDBookmarkGetAction(item))), 0);

  // A given title ends at a zero byte, except that one starting with FE FF ends at a pair of
  // zeros: FE FF 00 41 00 00 is stored as its first four bytes. Expected values with zero bytes
  // need an explicit length for the same reason.
  struct Case {
    const char* given;
    std::string stored;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xE9"},                           // UTF-8 into PDFDocEncoding
      {"\xE2\x82\xAC", "\xA0"},                             // the euro sign has a code too
      {"\xE4\xB8\xAD", std::string("\xFE\xFF\x4E\x2D", 4)}, // needs UTF-16
      {"\xFE\xFF\x00\x41\x00\x00", std::string("\xFE\xFF\x00\x41", 4)},
      {"bad \xE9", "bad \xE9"}, // not UTF-8: taken as PDFDocEncoding
  };
  for (const Case& c : cases) {
    const DDBookmark b = DDBookmarkAddNewChild(root, c.given);
    EXPECT_EQ(title(b), c.stored);
  }
  DDDocClose(doc);
}

TEST(BookmarkBadInput, CyclesAndDeepTreesEndTheWalks)
{
  const std::string dir = makeScratchFolder("bookmark-cycles");
  // The root's children loop (6 <-> 7), 7's child is the root itself, and
  // the /Parent links of 8 and 9 point at each other.
  DDDoc doc = openDoc(outlinePdf(
      dir + "/c.pdf", "/Outlines 5 0 R",
      {"<< /Type /Outlines /First 6 0 R /Last 7 0 R /Count 3 >>",
       "<< /Title (one) /Parent 5 0 R /Next 7 0 R /Prev 7 0 R /First 8 0 R /Last 8 0 R /Count 1 >>",
       "<< /Title (two) /Parent 5 0 R /Next 6 0 R /Prev 6 0 R /First 5 0 R /Last 5 0 R /Count 2 >>",
       "<< /Title (p) /Parent 9 0 R >>", "<< /Title (q) /Parent 8 0 R >>"}));
  const DDBookmark root = DDDocGetBookmarkRoot(doc);
  // A title that doesn't exist forces the search through the whole outline, so it returns only if
  // the loops are noticed.
  EXPECT_EQ(DabObjGetType(DDBookmarkGetDabObj(DDBookmarkGetByTitle(root, "none", 4, -1))), 0);
  const DDBookmark two = DDBookmarkGetByTitle(root, "two", 3, -1);
  const DDBookmark p = DDBookmarkGetByTitle(root, "p", 1, -1);
  ASSERT_TRUE(DDBookmarkIsValid(two));
  ASSERT_TRUE(DDBookmarkIsValid(p));
  DDBookmarkSetOpen(two, 0); // counts walk looping children
  DDBookmarkSetOpen(p, 1);   // and looping parents
  const DDBookmark loose = DDBookmarkAddNewChild(root, "loose");
  DDBookmarkUnlink(loose);
  EXPECT_EQ(raisedCode([&] { DDBookmarkAddChild(p, loose); }), DU_ERR_BAD_PARAMETER)
      << "the ancestors of p run in a cycle";
  // The child links of "two" name the root, so a destroy that followed them blindly would take the
  // root along.
  DDBookmarkDestroy(two);
  EXPECT_TRUE(DDBookmarkIsValid(root)) << "a child link to the root is no descendant";
  EXPECT_FALSE(DDBookmarkIsValid(two));
  DDDocClose(doc);

  // A chain 3000 levels deep: found, opened and extended without recursion.
  constexpr int kDepth = 3000;
  std::vector<std::string> items{"<< /Type /Outlines /First 6 0 R /Last 6 0 R >>"};
  // Item k is object 6 + k, its parent 5 + k and its child 7 + k. For k = 0 that is object 6 under
  // the root 5 with child 7, and the last item gets no child links.
  for (int k = 0; k < kDepth; ++k) {
    std::string item =
        "<< /Title (d" + std::to_string(k) + ") /Parent " + std::to_string(5 + k) + " 0 R";
    if (k + 1 < kDepth)
      item += " /First " + std::to_string(7 + k) + " 0 R /Last " + std::to_string(7 + k) + " 0 R";
    items.push_back(item + " >>");
  }
  doc = openDoc(outlinePdf(dir + "/deep.pdf", "/Outlines 5 0 R", items));
  const std::string last = "d" + std::to_string(kDepth - 1);
  const DDBookmark deepest = DDBookmarkGetByTitle(DDDocGetBookmarkRoot(doc), last.data(),
                                                  static_cast<int32_t>(last.size()), -1);
  ASSERT_TRUE(DDBookmarkIsValid(deepest));
  DDBookmarkAddNewChild(deepest, "leaf");
  DDBookmarkSetOpen(deepest, 1);
  // The parent would show the deepest item and its new leaf, hence 2, although it is closed
  // itself. The root sees just d0.
  EXPECT_EQ(DDBookmarkGetCount(DDBookmarkGetParent(deepest)), 2);
  EXPECT_EQ(DDBookmarkGetCount(DDDocGetBookmarkRoot(doc)), 1) << "closed ancestors hide the rest";
  DDDocClose(doc);
}

// A level listed in one call answers what the single calls answer, also
// where links loop, point at no dictionary or hold the item itself.
TEST(BookmarkBadInput, ChildListingMatchesTheSingleCalls)
{
  struct Case {
    const char* name;
    std::vector<std::string> objects; // 5 is the root
    int children;
  };
  // Objects are numbered from 5 in list order. In the first case object 11 is the number 7, so the
  // /First that names it leads to no dictionary. In the last case /Next and /First hold
  // dictionaries in place instead of references.
  const Case cases[] = {
      {"plain",
       {"<< /Type /Outlines /First 6 0 R /Last 8 0 R /Count 4 >>",
        "<< /Title (open) /Parent 5 0 R /Next 7 0 R /First 9 0 R /Last 9 0 R /Count 1 >>",
        "<< /Title (closed) /Parent 5 0 R /Prev 6 0 R /Next 8 0 R /First 10 0 R /Last 10 0 R "
        "/Count -1 >>",
        "<< /Title (bad first) /Parent 5 0 R /Prev 7 0 R /First 11 0 R /Last 11 0 R >>",
        "<< /Title (a) /Parent 6 0 R >>", "<< /Title (b) /Parent 7 0 R >>", "7"},
       3},
      {"looping",
       {"<< /Type /Outlines /First 6 0 R /Last 7 0 R >>",
        "<< /Title (one) /Parent 5 0 R /Next 7 0 R /First 5 0 R >>",
        "<< /Title (two) /Parent 5 0 R /Next 6 0 R >>"},
       2},
      {"direct",
       {"<< /Type /Outlines /First 6 0 R /Last 6 0 R >>",
        "<< /Title (one) /Parent 5 0 R /Next << /Title (two) /Parent 5 0 R >> "
        "/First << /Title (in) /Parent 6 0 R >> >>"},
       2},
  };
  const std::string dir = makeScratchFolder("bookmark-listing");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDDoc doc = openDoc(outlinePdf(dir + "/" + c.name + ".pdf", "/Outlines 5 0 R", c.objects));
    const DDBookmark root = DDDocGetBookmarkRoot(doc);
    // Starts at a value no listing gives, so the check below proves that the call wrote it.
    int32_t count = -1;
    _t_DDBookmarkChild* listed = DDBookmarkGetChildren(root, &count);
    ASSERT_EQ(count, c.children);
    int32_t i = 0;
    // The bound on i ends the walk in the looping case, where the next links go round without end.
    // The check after the loop catches a walk that stopped short of the listing.
    for (DDBookmark b = DDBookmarkGetFirstChild(root); DDBookmarkIsValid(b) && i < count;
         b = DDBookmarkGetNext(b), ++i) {
      EXPECT_TRUE(DDBookmarkEqual(listed[i].bookmark, b)) << i;
      EXPECT_EQ(listed[i].hasChildren, DDBookmarkHasChildren(b)) << title(b);
      EXPECT_EQ(listed[i].isOpen, DDBookmarkIsOpen(b)) << title(b);
    }
    EXPECT_EQ(i, count);
    const DDBookmark leaf = DDBookmarkGetLastChild(listed[0].bookmark);
    if (DDBookmarkIsValid(leaf) && !DDBookmarkHasChildren(leaf)) {
      int32_t none = -1;
      // An item without children gives a null list and a count of 0, so there is nothing to free.
      EXPECT_EQ(DDBookmarkGetChildren(leaf, &none), nullptr);
      EXPECT_EQ(none, 0);
    }
    // The caller owns the list and frees it in one piece.
    DUfree(listed);
    DDDocClose(doc);
  }
}

} // namespace
