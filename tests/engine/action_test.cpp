// Actions: shadow GoTo actions, /Next chains copied and pasted between
// documents (cycles included), action handlers, view destinations.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

DUFixed fx(double v)
{
  return FloatToDUFixed(v);
}

DUAtom atom(const char* s)
{
  return DUAtomFromString(s);
}

// Pages are objects 3 and 4; `objects` get numbers 7, 8, ...
std::string twoPages(const std::string& path, const std::string& catalogExtra,
                     const std::string& pageExtra, const std::vector<std::string>& objects)
{
  // References are written as literal numbers, so this order matters: catalog 1, page tree 2,
  // pages 3 and 4, content streams 5 and 6. Another reserve or addStream ahead of the loop would
  // shift the extra objects away from 7 and break references such as "7 0 R" that the tests pass
  // in.
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int p1 = w.reserve();
  const int p2 = w.reserve();
  const int c1 = w.addStream("", "0 0 m 1 1 l S");
  const int c2 = w.addStream("", "0 0 m 1 1 l S");
  for (const std::string& o : objects)
    w.add(o);
  w.set(catalog, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
  w.set(pages, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  // pageExtra goes into the first page alone, so annotations given there are found on page index
  // 0, while a destination naming 4 0 R leads to page index 1.
  w.set(p1, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(c1) +
                " 0 R " + pageExtra + " >>");
  w.set(p2, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(c2) +
                " 0 R >>");
  writeFileBytes(path, w.finish(catalog));
  return path;
}

std::string stringOf(DabObj s)
{
  // The length is passed on instead of relying on a terminator, so a string holding zero bytes is
  // copied whole.
  int32_t len = 0;
  const char* b = DabStringValue(s, &len);
  return std::string(b, static_cast<size_t>(len));
}

// Follows one link that has /Dest but no /A: reading its action must leave the document
// unmodified, the first write must turn the destination into a real /A, and the result must still
// be there after a full save. The read checks have to stay ahead of the DabDictPut, which sets the
// modified flag.
TEST(ActionShadow, DestOnlyLinkReadsAsGoToAndAttachesOnFirstWrite)
{
  const std::string dir = makeScratchFolder("action-shadow");
  DDDoc doc = openDoc(twoPages(dir + "/s.pdf", "/OpenAction [4 0 R /Fit]", "/Annots [7 0 R]",
                               {"<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] "
                                "/Dest [4 0 R /XYZ 10 20 0] >>"}));
  DDPage page = DDDocAcquirePage(doc, 0);
  const DDAnnot link = DDPageGetAnnot(page, 0);
  const DDAction shadow = DDLinkAnnotGetAction(link);
  EXPECT_TRUE(DabObjEqual(DDActionGetDabObj(shadow), DDActionGetDabObj(DDLinkAnnotGetAction(link))))
      << "the same handle while the link is unchanged";
  EXPECT_TRUE(DDActionIsValid(shadow));
  EXPECT_EQ(DDActionGetSubtype(shadow), atom("GoTo"));
  // Starts at a number no page can have, so a call that leaves it untouched fails the check below.
  // The link names 4 0 R, the second kid, hence page 1 counted from 0.
  int32_t pageNum = -5;
  DUAtom fit = 0;
  DDViewDestGetAttr(DDActionGetDest(shadow), &pageNum, &fit, nullptr, nullptr);
  EXPECT_EQ(pageNum, 1);
  EXPECT_EQ(fit, atom("XYZ"));
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u) << "reading changes nothing";
  EXPECT_TRUE(DabDictKnown(DDAnnotGetDabObj(link), atom("Dest")));

  // /OpenAction is a bare destination array here, not an action dictionary, yet it too must read
  // as a GoTo action.
  const DDAction open = DDDocGetOpenAction(doc);
  EXPECT_EQ(DDActionGetSubtype(open), atom("GoTo"));

  // The first write through the object layer attaches it as /A.
  DabDictPut(DDActionGetDabObj(shadow), atom("Next"),
             DDActionGetDabObj(DDActionNew(doc, atom("Named"))));
  // The write went to the action, but its effect is checked on the annotation: /Dest gives way to
  // /A, so that the link never holds both.
  const DabObj annot = DDAnnotGetDabObj(link);
  EXPECT_FALSE(DabDictKnown(annot, atom("Dest")));
  const DabObj attached = DabDictGet(annot, atom("A"));
  EXPECT_TRUE(DabObjIsIndirect(attached));
  EXPECT_EQ(DabNameValue(DabDictGet(attached, atom("S"))), atom("GoTo"));
  EXPECT_TRUE(DabDictKnown(attached, atom("Next")));
  EXPECT_EQ(DabNameValue(DabDictGet(DDActionGetDabObj(shadow), atom("S"))), atom("GoTo"))
      << "the shadow handle stays usable";
  EXPECT_NE(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u);

  DDActionDestroy(open);
  EXPECT_FALSE(DDActionIsValid(open));
  EXPECT_EQ(raisedCode([&] { DDActionGetSubtype(open); }), DU_ERR_BAD_PARAMETER);
  DDPageRelease(page);

  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  // Asked for afresh through the link handle taken before the save, which must still work although
  // its page has been released. The /Next put in earlier must be reachable from this action.
  const DDAction afterSave = DDLinkAnnotGetAction(link);
  EXPECT_EQ(DDActionGetSubtype(afterSave), atom("GoTo"));
  EXPECT_EQ(DDActionGetSubtype(
                DDActionFromDabObj(DabDictGet(DDActionGetDabObj(afterSave), atom("Next")))),
            atom("Named"));
  DDDocClose(doc);
}

// Counts handler calls; refuses copies when `refuse` is set.
struct HandlerLog {
  int copies = 0, pastes = 0, destroyed = 0;
  bool refuse = false;
};
// Shared by the handler callbacks and the test. The counts are compared as absolute numbers, so
// the test resets it before the first copy.
HandlerLog gHandler;
DUAtom handlerType(const _t_DDActionHandler*)
{
  return DUAtomFromString("TessarinTest");
}
// Answering 0 makes DDActionCopy raise DU_ERR_NOT_PERMITTED, which the end of the clipboard test
// relies on.
DUBool handlerCanCopy(const _t_DDActionHandler*, DDAction)
{
  return gHandler.refuse ? 0 : 1;
}
// Keeps the /Tag bytes in a heap string of its own, with no object of the source document, so the
// data outlives that document. The string stays allocated until handlerDestroyData deletes it.
void* handlerCopy(const _t_DDActionHandler*, DDAction a)
{
  ++gHandler.copies;
  int32_t len = 0;
  const char* s = DabStringValue(DabDictGet(DDActionGetDabObj(a), DUAtomFromString("Tag")), &len);
  return new std::string(s, static_cast<size_t>(len));
}
// Builds a new action in the target document and only reads the data, so one copy can be pasted
// any number of times.
DDAction handlerPaste(const _t_DDActionHandler*, DDDoc doc, void* data)
{
  ++gHandler.pastes;
  const DDAction a = DDActionNew(doc, DUAtomFromString("TessarinTest"));
  const auto* tag = static_cast<std::string*>(data);
  DabDictPut(DDActionGetDabObj(a), DUAtomFromString("Tag"),
             DabNewString(DDDocGetDabDoc(doc), 0, tag->data(), static_cast<int32_t>(tag->size())));
  return a;
}
// The cast must name the type handlerCopy allocated, since deleting through a void pointer is
// undefined.
void handlerDestroyData(const _t_DDActionHandler*, void* data)
{
  ++gHandler.destroyed;
  delete static_cast<std::string*>(data);
}
// The initialisers go by position, so they must keep the order of the structure's fields; a null
// entry is a callback this handler does not supply.
const _t_DDActionHandler kHandler = {sizeof(_t_DDActionHandler),
                                     nullptr,
                                     &handlerType,
                                     &handlerCanCopy,
                                     &handlerCopy,
                                     nullptr,
                                     &handlerPaste,
                                     &handlerDestroyData,
                                     nullptr,
                                     {}};

TEST(ActionClipboard, CyclicNextChainCopiesBetweenDocumentsAndPastesTwice)
{
  DDRegisterActionHandler(&kHandler);
  gHandler = HandlerLog{};
  const std::string dir = makeScratchFolder("action-copy");
  // 7 -> [8 9]; 9 -> 7 closes a cycle; 8 goes through the test handler; 9 is
  // a GoTo to the second page.
  DDDoc src = openDoc(
      twoPages(dir + "/src.pdf", "/OpenAction 7 0 R", "",
               {"<< /Type /Action /S /URI /URI (https://example.org) /Next [8 0 R 9 0 R] >>",
                "<< /Type /Action /S /TessarinTest /Tag (kept) >>",
                "<< /Type /Action /S /GoTo /D [4 0 R /FitH 500] /Next 7 0 R >>"}));
  // The copy starts at object 7 and follows /Next to 8 and 9. Only 8 has the handler's type, so
  // one handler copy is expected even though the chain loops.
  void* clip = DDActionCopy(DDDocGetOpenAction(src));
  EXPECT_EQ(gHandler.copies, 1);
  DDDocClose(src); // the data does not depend on the source

  DDDoc dst = openDoc(twoPages(dir + "/dst.pdf", "", "", {}));
  const DDAction first = DDActionPaste(dst, clip);
  const DDAction second = DDActionPaste(dst, clip);
  EXPECT_EQ(gHandler.pastes, 2);
  // Each paste must create its own objects; with one handled action in the chain, two pastes make
  // two handler pastes.
  EXPECT_FALSE(DabObjEqual(DDActionGetDabObj(first), DDActionGetDabObj(second)));
  for (const DDAction head : {first, second}) {
    const DabObj h = DDActionGetDabObj(head);
    EXPECT_EQ(DDActionGetSubtype(head), atom("URI"));
    EXPECT_EQ(stringOf(DabDictGet(h, atom("URI"))), "https://example.org");
    const DabObj next = DabDictGet(h, atom("Next"));
    ASSERT_EQ(DabArrayLength(next), 2);
    // The order of the /Next array is kept: object 8 comes first, then the GoTo from object 9.
    const DabObj handled = DabArrayGet(next, 0);
    EXPECT_EQ(stringOf(DabDictGet(handled, atom("Tag"))), "kept");
    const DabObj go = DabArrayGet(next, 1);
    EXPECT_EQ(DabNameValue(DabDictGet(go, atom("S"))), atom("GoTo"));
    EXPECT_FALSE(DabDictKnown(go, atom("Next"))) << "the cycle back to the head is cut";
    int32_t page = -5;
    _t_DUFixedRect r{};
    // The source wrote [4 0 R /FitH 500]. The rectangle starts at zero, so a top of 500 can only
    // come from the pasted destination.
    DDViewDestGetAttr(DDActionGetDest(DDActionFromDabObj(go)), &page, nullptr, &r, nullptr);
    EXPECT_EQ(page, 1) << "the page survives the trip between documents";
    EXPECT_EQ(r.top, fx(500));
  }
  DDActionDestroyClipboardData(clip);
  // One release for one handler copy, however often the data was pasted.
  EXPECT_EQ(gHandler.destroyed, 1);
  EXPECT_EQ(raisedCode([&] { DDActionPaste(dst, clip); }), DU_ERR_BAD_PARAMETER)
      << "freed data is refused, not read";

  gHandler.refuse = true;
  const DDAction mine = DDActionNew(dst, atom("TessarinTest"));
  EXPECT_EQ(raisedCode([&] { DDActionCopy(mine); }), DU_ERR_NOT_PERMITTED);
  // Put back because the log is global and the handler stays registered.
  gHandler.refuse = false;
  DDDocClose(dst);
}

TEST(ActionNew, ConstructorsAndReaders)
{
  const std::string dir = makeScratchFolder("action-new");
  DDDoc doc = openDoc(twoPages(dir + "/n.pdf", "", "", {}));
  DDDoc other = openDoc(twoPages(dir + "/o.pdf", "", "", {}));
  DDPage page = DDDocAcquirePage(doc, 1);
  const _t_DUFixedRect r{fx(10), fx(20), fx(30), fx(5)};
  const DDViewDest dest = DDViewDestCreate(doc, page, atom("FitR"), &r, 0, 0);
  const DDAction go = DDActionNewFromDest(doc, dest, doc);
  EXPECT_EQ(DDActionGetSubtype(go), atom("GoTo"));
  EXPECT_TRUE(DabObjEqual(DDViewDestGetDabObj(DDActionGetDest(go)), DDViewDestGetDabObj(dest)));
  // The destination was made in doc, so creating the action in the other document must be refused.
  EXPECT_EQ(raisedCode([&] { DDActionNewFromDest(other, dest, doc); }), DU_ERR_BAD_PARAMETER);
  const DabObj fs = DabNewString(DDDocGetDabDoc(doc), 0, "a.pdf", 5);
  const DDAction remote = DDActionNewFromFileSpec(doc, atom("GoToR"), DDFileSpecFromDabObj(fs));
  EXPECT_TRUE(DabObjEqual(DDFileSpecGetDabObj(DDActionGetFileSpec(remote)), fs));
  // Type 0 is the null object: a remote action built from a file specification alone has no
  // destination yet.
  EXPECT_EQ(DabObjGetType(DDViewDestGetDabObj(DDActionGetDest(remote))), 0);
  EXPECT_EQ(DDActionGetSubtype(DDActionFromDabObj(DabNewNull())), DU_ATOM_NULL);
  EXPECT_FALSE(DDActionIsValid(DDActionFromDabObj(DabNewInteger(DDDocGetDabDoc(doc), 0, 3))));
  // Even an empty array passes as an action, while the integer above does not.
  EXPECT_TRUE(DDActionIsValid(DDActionFromDabObj(DabNewArray(DDDocGetDabDoc(doc), 0, 0))));
  DDPageRelease(page);
  DDDocClose(other);
  DDDocClose(doc);
}

TEST(ActionViewDest, AttributesByFitTypeAndResolution)
{
  const std::string dir = makeScratchFolder("action-dest");
  // A "Dests" name tree with two leaves (one needs /Limits to be found) and
  // a catalog /Dests dictionary; 10 and 11 point at each other as kids.
  DDDoc doc = openDoc(
      twoPages(dir + "/d.pdf", "/Names << /Dests 7 0 R >> /Dests << /old [3 0 R /Fit] >>", "",
               {"<< /Kids [8 0 R 9 0 R 10 0 R] >>",
                "<< /Limits [(a) (c)] /Names [(a) [3 0 R /FitB] (c) << /D [4 0 R /FitV 33] >>] >>",
                "<< /Limits [(m) (z)] /Names [(x) [4 0 R /XYZ null 700 1.5]] >>",
                "<< /Kids [11 0 R] >>", "<< /Kids [10 0 R] >>"}));
  const DabDoc dd = DDDocGetDabDoc(doc);
  struct Case {
    const char* name;
    int32_t page;
    const char* fit;
    // -1 stands for a value the fit type does not set.
    double left, top, zoom;
  };
  // Each name takes another route: "a" is a plain array in the first leaf, "c" a dictionary with
  // its array under /D, "x" lies in the second leaf, and "old" is found in the catalog's /Dests
  // dictionary.
  const Case cases[] = {{"a", 0, "FitB", -1, -1, -1},
                        {"c", 1, "FitV", 33, -1, -1},
                        {"x", 1, "XYZ", 0, 700, 1.5},
                        {"old", 0, "Fit", -1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DDViewDest named =
        DDViewDestFromDabObj(DabNewString(dd, 0, c.name, static_cast<int32_t>(strlen(c.name))));
    EXPECT_TRUE(DDViewDestIsValid(named));
    const DDViewDest resolved = DDViewDestResolve(named, doc);
    ASSERT_TRUE(DDViewDestIsValid(resolved));
    int32_t page = -5;
    DUAtom fit = 0;
    // Preset to -1 to show which fields the call writes. For "c", /FitV 33 sets left to 33 and
    // leaves top and zoom at -1; for "x", the null left is reported as 0.
    _t_DUFixedRect r{-fx(1), -fx(1), -fx(1), -fx(1)};
    DUFixed zoom = -fx(1);
    DDViewDestGetAttr(resolved, &page, &fit, &r, &zoom);
    EXPECT_EQ(page, c.page);
    EXPECT_EQ(fit, atom(c.fit));
    EXPECT_EQ(r.left, fx(c.left));
    EXPECT_EQ(r.top, fx(c.top));
    EXPECT_EQ(zoom, fx(c.zoom));
  }
  // The name sorts between (m) and (z), but that leaf lacks it, and the looping kids 10 and 11
  // have no /Limits that would rule them out.
  const DDViewDest missing = DDViewDestFromDabObj(DabNewName(dd, 0, atom("nowhere")));
  EXPECT_EQ(DabObjGetType(DDViewDestGetDabObj(DDViewDestResolve(missing, doc))), 0)
      << "the cyclic kids end the walk";
  int32_t page = 9;
  DDViewDestGetAttr(missing, &page, nullptr, nullptr, nullptr);
  // An unresolved name overwrites the 9 with -1 instead of leaving it alone.
  EXPECT_EQ(page, -1);

  // Created destinations: remote page numbers, null zoom, unknown fits.
  const _t_DUFixedRect r{fx(1), fx(2), fx(3), fx(4)};
  // Without a page, the last argument becomes the page number, stored as an integer where a page
  // reference would stand. The five entries are page, fit name, left, top and zoom.
  const DDViewDest remote = DDViewDestCreate(doc, nullptr, atom("XYZ"), &r, 0, 7);
  const DabObj arr = DDViewDestGetDabObj(remote);
  EXPECT_EQ(DabArrayLength(arr), 5);
  EXPECT_EQ(DabIntegerValue(DabArrayGet(arr, 0)), 7);
  EXPECT_EQ(DabObjGetType(DabArrayGet(arr, 4)), 0) << "zoom 0 is written as null";
  DDViewDestGetAttr(remote, &page, nullptr, nullptr, nullptr);
  EXPECT_EQ(page, 7);
  EXPECT_EQ(raisedCode([&] { DDViewDestCreate(doc, nullptr, atom("FitZ"), &r, 0, 0); }),
            DU_ERR_BAD_PARAMETER);
  // Built by hand because DDViewDestCreate refuses unknown fit names; the validity check must
  // catch the name by itself.
  const DabObj bad = DabNewArray(dd, 0, 2);
  DabArrayPut(bad, 0, DabNewInteger(dd, 0, 1));
  DabArrayPut(bad, 1, DabNewName(dd, 0, atom("Stretch")));
  EXPECT_FALSE(DDViewDestIsValid(DDViewDestFromDabObj(bad)));
  DDDocClose(doc);
}

} // namespace
