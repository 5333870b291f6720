// The "Bookmark", "Data", "Stream", "Link", "Identity" and
// "fullScreenPrefs" classes in the real script engine over real engine
// documents made by the tests.
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DocApiFakes.h"
#include "EScriptRuntime.h"
#include "Fixtures.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInit.h"
#include "ScriptDocFixtures.h"
#include "ScriptTestSupport.h"
#include "ViewerTestSupport.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using script_test::RealEngine;
using script_test::ref;

// What the maker hands to scripts as new "Stream" and "Link" objects.
DabObj gStream{};
// A test sets these handles before its script calls the maker. They outlive the test, so TearDown
// resets them.
DDAnnot gLink{};

// Creates an object of the named class in the calling script's context, hands it data, and stores
// it as the call's result. The answer is 1 when an object was made and 0 otherwise; the three
// maker methods return it unchanged as their own answer.
DUBool makeObject(ESContext cx, const char* cls, const void* data, ESValue* result)
{
  const ESHFTView* es = JSEngine();
  const ESObject object = es->createObject(cx, DUAtomFromString(cls), nullptr, 0, data);
  *result = es->objectValue(object);
  return object ? 1 : 0;
}

// Passes the address of the global, so the stream a script receives depends on what the test put
// there before running it.
DUBool makeStream(ESContext cx, ESObject, int32_t, ESValue*, ESValue* result)
{
  return makeObject(cx, "Stream", &gStream, result);
}

DUBool makeFullScreen(ESContext cx, ESObject, int32_t, ESValue*, ESValue* result)
{
  // This class gets no data: its settings live in the preferences and not in a handle.
  return makeObject(cx, "fullScreenPrefs", nullptr, result);
}

DUBool makeLink(ESContext cx, ESObject, int32_t, ESValue*, ESValue* result)
{
  return makeObject(cx, "Link", &gLink, result);
}

// Runs scripts in the real engine on small documents written by open(). Classes that a script
// cannot reach from a document are made through the global object "maker", whose methods wrap the
// handles in gStream and gLink. Documents opened here are closed in TearDown unless a test hands
// them over with forget().
class ScriptObjects : public RealEngine {
protected:
  // The order matters: the base class provides es, InitBuildinJS registers the classes the maker
  // creates by name, and the Maker class has its methods before its one instance is created.
  void SetUp() override
  {
    RealEngine::SetUp();
    InitBuildinJS();
    JSCreateClass("Maker", 0);
    JSAddMethod("Maker", "stream", 0, &makeStream);
    JSAddMethod("Maker", "link", 0, &makeLink);
    JSAddMethod("Maker", "fullScreen", 0, &makeFullScreen);
    // The instance is put under the global object by the name "maker", which is how the scripts
    // below call it, as in maker.stream().
    es->createObject(es->globalContext(nullptr), DUAtomFromString("Maker"), "maker",
                     es->globalObject(), nullptr);
  }
  // The base class is torn down while the documents are still open, and they are closed after it.
  // The global handles refer to objects of those documents, so they are emptied last and none
  // reaches the next test.
  void TearDown() override
  {
    RealEngine::TearDown();
    for (DDDoc doc : docs_)
      DDDocClose(doc);
    gStream = DabObj{};
    gLink = DDAnnot{};
  }

  // A one-page document: catalogExtra may add objects and answers the
  // catalog's further entries; pageExtra goes into the page dictionary.
  DDDoc open(const std::function<std::string(tessarin::test::PdfWriter&)>& catalogExtra = {},
             const std::string& pageExtra = {})
  {
    // The numbers of the catalog and the page tree are reserved first, because the page must name
    // its parent before the parent's own content is written.
    tessarin::test::PdfWriter w;
    const int catalog = w.reserve();
    const int pages = w.reserve();
    const int page = w.add("<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 200 200] " +
                           pageExtra + " >>");
    w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
    // Runs before the catalog is written, so objects it adds can be referred to from the entries
    // it returns. An empty function is not called, as that would throw.
    const std::string extra = catalogExtra ? catalogExtra(w) : std::string();
    w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " " + extra + " >>");
    // The name comes from the number of documents held: d0.pdf, then d1.pdf. Since forget() lowers
    // that number, open all the documents a test needs before forgetting one.
    const std::string path =
        dir.filePath(QStringLiteral("d%1.pdf").arg(docs_.size())).toStdString();
    tessarin::test::writeFileBytes(path, w.finish(catalog, {}));
    DDDoc doc = script_test::openEngineDoc(path);
    docs_.push_back(doc);
    return doc;
  }

  // The document is someone else's to close from now on.
  void forget(DDDoc doc) { docs_.erase(std::find(docs_.begin(), docs_.end(), doc)); }

  // Results are compared as UTF-8 bytes, which is why an expected accented letter is written as
  // two escaped bytes.
  std::string runOn(DDDoc doc, const char* script) { return run(script, doc).toStdString(); }

  // Removed with its files when the fixture is destroyed, which is after TearDown has closed the
  // documents.
  QTemporaryDir dir;

private:
  // The documents that TearDown closes; each handle must be in here only as long as nobody else
  // closes it.
  std::vector<DDDoc> docs_;
};

// A document whose outline's root holds "A" (with child "A1") and "B".
DDDoc withOutline(DDDoc doc)
{
  // The inner call adds A and returns it, so that A1 becomes its child and not a child of the
  // root.
  const DDBookmark root = DDDocGetBookmarkRoot(doc);
  DDBookmarkAddNewChild(DDBookmarkAddNewChild(root, "A"), "A1");
  DDBookmarkAddNewChild(root, "B");
  return doc;
}

TEST_F(ScriptObjects, BookmarksAreWalkedAndEdited)
{
  struct Case {
    const char* script;
    const char* expected;
  };
  // Joining an array prints undefined as nothing, so a leading comma in an expected text means
  // that the call answered nothing. For example, a.insertChild(b, 5) moves B behind A1: the result
  // is undefined, then A1,B, then 1 for the one child left at the root, which gives ",A1,B,1". A
  // position past the end appends, and insertChild without a position puts the bookmark first.
  const Case cases[] = {
      {"var r = this.bookmarkRoot; r.name + ' ' + r.children.map(c => c.name)", "Root A,B"},
      {"typeof this.bookmarkRoot.children[1].children", "undefined"},
      {"typeof this.bookmarkRoot.parent", "undefined"},
      {"this.bookmarkRoot.children[0].children[0].parent.name", "A"},
      // Colours are stored as RGB.
      {"var b = this.bookmarkRoot.children[0]; b.color = ['CMYK', 0, 0, 0, 1]; "
       "JSON.stringify(b.color)",
       "[\"RGB\",0,0,0]"},
      {"var b = this.bookmarkRoot.children[0]; b.color = ['T']; JSON.stringify(b.color)",
       "[\"RGB\",0.5,0.5,0.5]"},
      {"var b = this.bookmarkRoot.children[0]; b.color = ['G', 0.25]; JSON.stringify(b.color)",
       "[\"RGB\",0.25,0.25,0.25]"},
      {"var b = this.bookmarkRoot.children[0]; b.color = []; JSON.stringify(b.color)",
       "[\"RGB\",0,0,0]"},
      // New children by position.
      {"var r = this.bookmarkRoot; r.createChild('N', '', 0); r.children.map(c => c.name) + ''",
       "N,A,B"},
      {"var r = this.bookmarkRoot; r.createChild('N', '', 1); r.children.map(c => c.name) + ''",
       "A,N,B"},
      {"var r = this.bookmarkRoot; r.createChild('N', '', 9); r.children.map(c => c.name) + ''",
       "A,B,N"},
      {"var r = this.bookmarkRoot.children[1]; r.createChild('N'); r.children[0].name", "N"},
      // Moves, and the moves that would make a cycle.
      {"var r = this.bookmarkRoot, a = r.children[0], b = r.children[1]; "
       "[r.insertChild(b), r.children.map(c => c.name)] + ''",
       ",B,A"},
      {"var r = this.bookmarkRoot, a = r.children[0], b = r.children[1]; "
       "[a.insertChild(b, 5), a.children.map(c => c.name), r.children.length] + ''",
       ",A1,B,1"},
      // A refused move answers nothing and leaves the outline.
      {"var r = this.bookmarkRoot, a = r.children[0]; "
       "[a.insertChild(a), r.children.map(c => c.name), a.children.map(c => c.name)] + ''",
       ",A,B,A1"},
      {"var r = this.bookmarkRoot, a = r.children[0]; "
       "[a.children[0].insertChild(a), r.children.map(c => c.name), a.children[0].name] + ''",
       ",A,B,A1"},
      {"var r = this.bookmarkRoot; [r.children[0].insertChild(r), r.children.length] + ''", ",2"},
      {"var r = this.bookmarkRoot; [r.insertChild(this), r.children.length] + ''", ",2"},
      {"var b = this.bookmarkRoot.children[1]; b.remove(); this.bookmarkRoot.children.length", "1"},
      {"var b = this.bookmarkRoot.children[1]; b.name = 'Bee'; b.open = true; b.style = 2; "
       "[b.name, b.style, b.doc.numPages] + ''",
       "Bee,2,1"},
  };
  for (const Case& c : cases) {
    // Most scripts edit the outline, so every case starts from a newly written document.
    DDDoc doc = withOutline(open({}));
    EXPECT_EQ(runOn(doc, c.script), c.expected) << c.script;
  }
}

TEST_F(ScriptObjects, BookmarkScriptActionsHoldTheScriptUnderJS)
{
  DDDoc doc = withOutline(open({}));
  // Go is inserted at position 0, which moves A to index 1. The second setAction call, with two
  // arguments, is expected to leave the action "x = 2" as it was.
  ASSERT_EQ(runOn(doc, "var r = this.bookmarkRoot; r.createChild('Go', 'app.alert(1)', 0); "
                       "r.children[1].setAction('x = 2'); r.children[1].setAction('a', 'b'); "
                       "r.children.length"),
            "3");
  // The outline is read back through the document interface, not through a script, to check what
  // was really stored in the action dictionaries.
  const DDBookmark root = DDDocGetBookmarkRoot(doc);
  const DDBookmark made = DDBookmarkGetFirstChild(root);
  const DDBookmark a = DDBookmarkGetNext(made);
  for (const auto& [bookmark, script] : {std::pair{made, "app.alert(1)"}, std::pair{a, "x = 2"}}) {
    const DabObj action = DDActionGetDabObj(DDBookmarkGetAction(bookmark));
    EXPECT_EQ(DabNameValue(DabDictGet(action, DUAtomFromString("S"))),
              DUAtomFromString("JavaScript"));
    int32_t length = 0;
    const char* js = DabStringValue(DabDictGet(action, DUAtomFromString("JS")), &length);
    // The string is built from the pointer and the reported length, so the comparison does not
    // depend on a terminating zero.
    EXPECT_EQ(std::string(js, size_t(length)), script);
  }
}

TEST_F(ScriptObjects, DataObjectsReadTheirFileSpecificationAndStream)
{
  DDDoc doc = open([](tessarin::test::PdfWriter& w) {
    // In a PDF name #2F stands for a slash, so the subtype is read as text/plain.
    const int withParams =
        w.addStream("/Type /EmbeddedFile /Subtype /text#2Fplain /Params << /Size 10 /CreationDate "
                    "(D:20240101000000Z) /ModDate (D:20240202000000Z) >>",
                    "0123456789");
    const int bare = w.addStream("/Type /EmbeddedFile", "abc");
    // Entry a has both /F and /UF, and the script must see the latter: its hexadecimal text is
    // UTF-16 with a byte order mark and spells the accented file name. Entry b has only /F and an
    // empty description. The icon tree reuses the bare stream, since only its name is checked.
    return "/Names << /EmbeddedFiles << /Names [(a) << /Type /Filespec /F (f.txt) /UF "
           "<FEFF00E9002E007400780074> /Desc (About) /EF << /F " +
           ref(withParams) + " >> >> (b) << /Type /Filespec /F (g.txt) /Desc () /EF << /F " +
           ref(bare) + " >> >>] >> /AP << /Names [(ic) " + ref(bare) + "] >> >>";
  });
  struct Case {
    const char* script;
    const char* expected;
  };
  // The cases share one document, so their order counts: the description of the second object is
  // seen empty before a later case sets it. Its size is undefined although the stream holds three
  // bytes, because the value comes from Params and not from the data.
  const Case cases[] = {
      {"var d = this.dataObjects[0]; [d.name, d.path, d.MIMEType, d.size, d.creationDate, "
       "d.modDate, d.description].join('|')",
       "a|\xC3\xA9.txt|text/plain|10|D:20240101000000Z|D:20240202000000Z|About"},
      // No Params: empty values; an empty description too.
      {"var d = this.dataObjects[1]; [d.path, typeof d.size, typeof d.creationDate, "
       "typeof d.modDate, typeof d.description].join('|')",
       "g.txt|undefined|undefined|undefined|undefined"},
      {"var d = this.dataObjects[1]; d.description = 'New'; d.description", "New"},
      {"this.icons[0].name", "ic"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runOn(doc, c.script), c.expected) << c.script;
}

TEST_F(ScriptObjects, StreamsAreReadFromTheirStartUpToTheCount)
{
  DDDoc doc = open(
      [](tessarin::test::PdfWriter& w) { return "/Test " + ref(w.addStream("", "0123456789")); });
  // The stream hangs on a catalog key of its own, which lets the test fetch it without going
  // through any script class.
  gStream = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("Test"));
  struct Case {
    const char* script;
    const char* expected;
  };
  // Both reads of five characters answer "01234", so a stream object keeps no position between
  // calls. A negative or missing count answers undefined, while zero answers an empty string.
  const Case cases[] = {
      {"var s = maker.stream(); s.read(5) + '|' + s.read(5)", "01234|01234"},
      {"var s = maker.stream(); '[' + s.read(0) + ']'", "[]"},
      {"String(maker.stream().read(-1))", "undefined"},
      {"String(maker.stream().read())", "undefined"},
      // A count far beyond the stream reads what there is.
      {"maker.stream().read(2147483647)", "0123456789"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runOn(doc, c.script), c.expected) << c.script;
}

TEST_F(ScriptObjects, LinksShowAndChangeTheirAnnotation)
{
  struct Case {
    // Further entries for the annotation's dictionary, such as a colour or a highlight mode; an
    // empty text leaves the defaults to be tested.
    const char* entries;
    const char* script;
    const char* expected;
  };
  // The file stores a rectangle as left, bottom, right, top, but the script reads left, top,
  // right, bottom: [10 10 50 30] becomes "10,30,50,10". Arrays that do not have four numbers leave
  // it unchanged. An assignment yields its right-hand side, so the refused colour is printed first
  // as RGB,1,0 and the kept one follows.
  const Case cases[] = {
      {"",
       "var l = maker.link(); l.borderColor = ['CMYK', 0, 0, 0, 1]; "
       "JSON.stringify(l.borderColor)",
       "[\"RGB\",0,0,0]"},
      {"", "var l = maker.link(); l.borderColor = ['G', 0.5]; JSON.stringify(l.borderColor)",
       "[\"RGB\",0.5,0.5,0.5]"},
      {"/C [0 0 1]",
       "var l = maker.link(); [l.borderColor = ['RGB', 1, 0], "
       "JSON.stringify(l.borderColor)] + ''",
       "RGB,1,0,[\"RGB\",0,0,1]"},
      {"", "JSON.stringify(maker.link().borderColor)", "[]"},
      {"/C [0 0 1]", "var l = maker.link(); l.borderColor = []; JSON.stringify(l.borderColor)",
       "[\"RGB\",0,0,1]"},
      {"", "maker.link().highlightMode", "Invert"},
      {"/H /N", "maker.link().highlightMode", "None"},
      {"/H /O", "maker.link().highlightMode", "Outline"},
      {"", "var l = maker.link(); l.borderWidth = 3; l.borderWidth", "3"},
      {"", "var l = maker.link(); l.rect = [1, 2, 3]; l.rect + ''", "10,30,50,10"},
      {"", "var l = maker.link(); l.rect = [1, 2, 3, 4, 5]; l.rect + ''", "10,30,50,10"},
      {"", "var l = maker.link(); l.rect = [0, 0, 20, 40.5]; l.rect + ''", "0,40.5,20,0"},
  };
  for (const Case& c : cases) {
    DDDoc doc = open({}, "/Annots [<< /Type /Annot /Subtype /Link /Rect [10 10 50 30] " +
                             std::string(c.entries) + " >>]");
    DDPage page = DDDocAcquirePage(doc, 0);
    // The annotation must be in gLink before the script runs, as the maker reads it at the call.
    // It is used after the page has been released.
    gLink = DDPageGetAnnot(page, 0);
    DDPageRelease(page);
    EXPECT_EQ(runOn(doc, c.script), c.expected) << c.script;
  }
}

TEST_F(ScriptObjects, LinkFeedbackAndActionsBelongToTheActiveDocument)
{
  viewer_test::FakeDocModel model;
  const std::string annot = "/Annots [<< /Type /Annot /Subtype /Link /Rect [10 10 50 30] >>]";
  DDDoc other = open({}, annot);
  DDDoc doc = open({}, annot);
  // The model closes this document, so TearDown must not close it a second time. The other
  // document stays with the fixture.
  forget(doc);
  model.registry.push_back(model.make({}, doc));
  DDPage page = DDDocAcquirePage(doc, 0);
  gLink = DDPageGetAnnot(page, 0);
  DDPageRelease(page);
  // Sideways is not a known mode and is ignored, so the last accepted value, Push, is what the
  // script reads back.
  EXPECT_EQ(runOn(doc, "var l = maker.link(); l.highlightMode = 'Push'; "
                       "l.highlightMode = 'Sideways'; l.setAction('a = 1'); l.highlightMode"),
            "Push");
  const DabObj dict = DDAnnotGetDabObj(gLink);
  // The mode is stored as a one-letter name in the dictionary: Push becomes P.
  EXPECT_EQ(DabNameValue(DabDictGet(dict, DUAtomFromString("H"))), DUAtomFromString("P"));
  int32_t length = 0;
  const char* js = DabStringValue(
      DabDictGet(DDActionGetDabObj(DDLinkAnnotGetAction(gLink)), DUAtomFromString("JS")), &length);
  EXPECT_EQ(std::string(js, size_t(length)), "a = 1");
  // A link of a document that is not the active one keeps its action.
  page = DDDocAcquirePage(other, 0);
  // The script still runs in the active document, but its link now belongs to the other one.
  gLink = DDPageGetAnnot(page, 0);
  DDPageRelease(page);
  runOn(doc, "maker.link().setAction('b = 2')");
  // The other link started without an action, so an invalid action shows that the call changed
  // nothing.
  EXPECT_FALSE(DDActionIsValid(DDLinkAnnotGetAction(gLink)));
  // The model closes the document: its engine goes first.
  EScriptRuntime::shared().dropDocument(doc);
}

TEST_F(ScriptObjects, IdentityAndFullScreenSettingsLiveInThePreferences)
{
  // For this preference the integer value is a pointer to a colour record.
  const auto* colour =
      reinterpret_cast<const _t_DDColorValue*>(DVAppGetPreference(kDVPrefFullScreenColor));
  ASSERT_NE(colour, nullptr);
  // Copied by value, because the scripts below change the colour and the pointer alone would not
  // keep the old one.
  const _t_DDColorValue saved = *colour;
  const intptr_t delay = DVAppGetPreference(kDVPrefFullScreenDelay);
  const intptr_t loop = DVAppGetPreference(kDVPrefFullScreenLoop);
  DDDoc doc = open();
  EXPECT_EQ(runOn(doc, "identity.name = 'Ann Lee'; identity.email = undefined; "
                       "identity.title = 7; [identity.name, identity.title] + ''"),
            "Ann Lee,7");
  // The returned string belongs to the caller and is released with DUfree after the comparison.
  char* stored = DVAppGetPrefString(nullptr, "identity.name");
  ASSERT_NE(stored, nullptr);
  EXPECT_STREQ(stored, "Ann Lee");
  DUfree(stored);
  struct Case {
    const char* script;
    const char* expected;
  };
  // The settings are shared by all documents and carry over from case to case, so each case that
  // checks a stored value sets it first. Setting usePageTiming is accepted without an error but
  // still reads false.
  const Case cases[] = {
      {"var f = maker.fullScreen(); f.backgroundColor = ['RGB', 1, 0, 0]; "
       "JSON.stringify(f.backgroundColor)",
       "[\"RGB\",1,0,0]"},
      {"var f = maker.fullScreen(); f.backgroundColor = ['G', 0.25]; "
       "JSON.stringify(f.backgroundColor)",
       "[\"RGB\",0.25,0.25,0.25]"},
      // Three elements name no colour: nothing changes; [] is refused.
      {"var f = maker.fullScreen(); f.backgroundColor = ['RGB', 0, 1, 0]; "
       "f.backgroundColor = ['RGB', 1, 0]; f.backgroundColor = []; "
       "JSON.stringify(f.backgroundColor)",
       "[\"RGB\",0,1,0]"},
      {"var f = maker.fullScreen(); f.usePageTiming = true; f.usePageTiming", "false"},
      {"typeof maker.fullScreen().defaultTransition", "undefined"},
      {"var f = maker.fullScreen(); f.timeDelay = 7; f.loop = false; [f.timeDelay, f.loop] + ''",
       "7,false"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runOn(doc, c.script), c.expected) << c.script;
  // Preferences outlast the test, so the saved values are put back and the identity entries
  // removed.
  DVAppSetPreference(kDVPrefFullScreenColor, reinterpret_cast<intptr_t>(&saved));
  DVAppSetPreference(kDVPrefFullScreenDelay, delay);
  DVAppSetPreference(kDVPrefFullScreenLoop, loop);
  DVAppRemovePref("identity");
}

TEST_F(ScriptObjects, ADocumentWithoutAWindowReportsItAndHasEmptyRectangles)
{
  viewer_test::ScriptedAlerts alerts;
  viewer_test::FakeDocModel model;
  DDDoc doc = open();
  forget(doc);
  // Registers the document without giving it a window, so that it is known but has nothing to show
  // or measure.
  model.registry.push_back(model.make({}, doc));
  EXPECT_EQ(runOn(doc, "try { this.hidden } catch (e) { e.message }"),
            "The document window cannot be found.");
  // Two rectangles of four zeros each join into eight zeros, followed by the type of the missing
  // application rectangle.
  EXPECT_EQ(runOn(doc, "[this.innerDocWindowRect, this.outerDocWindowRect, "
                       "typeof this.outerAppWindowRect] + ''"),
            "0,0,0,0,0,0,0,0,undefined");
  // Without a page view the view properties find no document.
  EXPECT_EQ(runOn(doc, "try { this.zoom } catch (e) { e.message }"),
            "The document cannot be found.");
  // The failures reach the script as exceptions it can catch; none may open an alert.
  EXPECT_TRUE(alerts.shown.empty());
  EScriptRuntime::shared().dropDocument(doc);
}

} // namespace
