// The "Doc" methods over embedded files, named icons, links, document
// scripts, document actions and flattening, in a real frame.
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "BuildinPanel/Attachment/YSAttachmentModel.h"
#include "Common/DeviceGeometry.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVAttachmentPanels.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "JavaScript/JSDocData.h"
#include "JavaScript/JSDocIcons.h"
#include "JavaScript/JSDocLinks.h"
#include "JavaScript/JSFileUtil.h"
#include "ScriptAppFixture.h"
#include "ScriptDocFixtures.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/diagnostics.h>
#include <folvane/du.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tessarin::test::PageSpec;

// What run and console give for a script that fails. A script whose value is undefined gives the
// same text, so tests that need to tell the two apart catch the error's message or use callIn,
// which reports success separately.
constexpr const char* kFailed = "undefined";

// Counts calls of the attachment panels' reload hook. It lives at namespace scope because the hook
// is a lambda without captures, which cannot reach a member of the fixture.
int gReloads = 0;

// Fixture for scripts run against documents generated in the test folder. Tests change a document
// through a script or a direct method call, then check the result either through another script or
// in the document's own objects, using the helpers below.
class DocDataLinks : public ScriptAppFixture {
protected:
  void SetUp() override
  {
    ScriptAppFixture::SetUp();
    // The counter outlives each test, so it restarts here before the hook can fire.
    gReloads = 0;
    DVAttachmentPanelProcs procs;
    procs.reload = [](DVDoc) { ++gReloads; };
    DVSetAttachmentPanelProcs(procs);
  }
  void TearDown() override
  {
    // Takes the counting hook out again, then clears the modified flag of the documents still
    // open, so the base class does not tear down any that are marked as changed.
    DVSetAttachmentPanelProcs({});
    YSDocumentController& docs = YSDocumentController::shared();
    for (int64_t i = 0; i < docs.numDocs(); ++i)
      DDDocClearFlags(docs.document(i)->pdDoc(), DD_DOC_MODIFIED);
    ScriptAppFixture::TearDown();
  }

  // Writes the PDF into the test folder and opens it by its bare name. The catalog text goes into
  // the document's catalog, which lets a test start with a prepared name tree. Returns null when
  // opening fails, so callers assert on the result before using it.
  DDDoc open(const char* name, const std::vector<PageSpec>& pages, const std::string& catalog = "")
  {
    tessarin::test::makePdf(dir.filePath(name).toStdString(), pages, catalog);
    YSDoc* doc = openFile(QString::fromUtf8(name));
    return doc ? doc->pdDoc() : nullptr;
  }
  DDDoc openPlain(const char* name, int pages = 1)
  {
    return open(name, std::vector<PageSpec>(size_t(pages)));
  }

  static DabObj get(DabObj dict, const char* key)
  {
    return DabDictGet(dict, DUAtomFromString(key));
  }
  // Looks a key up directly in one of the document's name trees, bypassing the script methods
  // under test. A key that is not there comes back as a null object, which the script removal test
  // relies on.
  static DabObj entry(DDDoc doc, const char* tree, const std::string& key)
  {
    return DDNameTreeGet(DDDocGetNameTree(doc, DUAtomFromString(tree)), key.data(),
                         int32_t(key.size()));
  }
  // Only for name objects, such as a stream's Subtype or Filter.
  static std::string name(DabObj obj) { return DUAtomGetString(DabNameValue(obj)); }
  // Counts annotations of every subtype, not just links, so notes are included. The page is
  // acquired and released within the call, which keeps the helper free of side effects for its
  // callers.
  static int32_t annotCount(DDDoc doc, int32_t index)
  {
    DDPage page = DDDocAcquirePage(doc, index);
    const int32_t n = DDPageGetNumAnnots(page);
    DDPageRelease(page);
    return n;
  }
  // An entry made by import from a file, its names then set to fileName.
  void importAs(DDDoc doc, const char* key, const std::string& bytes, const char* fileName)
  {
    // The same source file is overwritten by each call, which is fine because the import has read
    // it before the next call. A failed ASSERT here leaves only this helper, not the test that
    // called it.
    const std::string source = dir.filePath("source.bin").toStdString();
    tessarin::test::writeFileBytes(source, bytes);
    ASSERT_EQ(
        console(doc,
                ("this.importDataObject('" + std::string(key) + "', '" + source + "')").c_str()),
        "true");
    // Import names the entry after the file it read, so both name keys are replaced here. That
    // gives a test an embedded file name which could not be used as a real path on disk, such as
    // "..".
    const DabObj spec = entry(doc, "EmbeddedFiles", key);
    const DabDoc dab = DDDocGetDabDoc(doc);
    for (const char* k : {"F", "UF"})
      DabDictPut(spec, DUAtomFromString(k),
                 DabNewString(dab, 0, fileName, int32_t(std::strlen(fileName))));
  }
};

TEST_F(DocDataLinks, CreatedDataObjectsReadBackAndRewrite)
{
  DDDoc doc = openPlain("data.pdf");
  ASSERT_NE(doc, nullptr);
  // No tree yet: the contents fail, the object succeeds without a result.
  EXPECT_FALSE(callIn(doc, "Console", "Exec", &JSDocData::GetDataObjectContentsExecute, "'a'"));
  EXPECT_TRUE(callIn(doc, "Console", "Exec", &JSDocData::GetDataObjectExecute, "'a'"));

  EXPECT_EQ(console(doc, "this.createDataObject('notes', 'hello world')"), "undefined");
  // One created object means exactly one reload of the panels.
  EXPECT_EQ(gReloads, 1);
  // The tree entry is a file specification; the embedded stream hangs under its EF dictionary.
  const DabObj stream = get(get(entry(doc, "EmbeddedFiles", "notes"), "EF"), "F");
  const DabObj dict = DabStreamDict(stream);
  EXPECT_EQ(name(get(dict, "Subtype")), "text/plain");
  EXPECT_EQ(name(get(dict, "Filter")), "FlateDecode");
  // The stream is stored compressed, but both DL and Size give the length before compression:
  // 'hello world' has 11 bytes.
  EXPECT_EQ(DabIntegerValue(get(dict, "DL")), 11);
  EXPECT_EQ(DabIntegerValue(get(get(dict, "Params"), "Size")), 11);

  EXPECT_EQ(run(doc, "var d = this.getDataObject('notes'); d.name + ' ' + d.size + ' ' + "
                     "d.MIMEType"),
            "notes 11 text/plain");
  EXPECT_EQ(run(doc, "this.getDataObject('missing')"), "undefined");
  EXPECT_EQ(run(doc, "this.getDataObjectContents('notes').read(100)"), "hello world");

  // Rewritten from another entry's stream; the entry's own figures follow
  // and the source keeps its own.
  console(doc, "this.createDataObject('long', 'a longer text', 'text/x-long')");
  // 'a longer text' has 13 characters, so the size of 'notes' has to move from 11 to 13 together
  // with the contents. The next check reads both sizes, which also shows that the source entry was
  // not altered.
  EXPECT_EQ(console(doc, "this.setDataObjectContents('notes', "
                         "this.getDataObjectContents('long')); "
                         "this.getDataObjectContents('notes').read(100)"),
            "a longer text");
  EXPECT_EQ(run(doc, "this.getDataObject('notes').size + ' ' + this.getDataObject('long').size"),
            "13 13");
  // A filter that gives no text leaves the entry's filter as the source's.
  EXPECT_TRUE(callIn(doc, "Console", "Exec", &JSDocData::SetDataObjectContentsExecute,
                     "'notes', this.getDataObjectContents('long'), undefined"));
  EXPECT_EQ(run(doc, "this.getDataObjectContents('notes').read(100)"), "a longer text");
  // An unknown name changes nothing.
  EXPECT_TRUE(callIn(doc, "Console", "Exec", &JSDocData::SetDataObjectContentsExecute,
                     "'nobody', this.getDataObjectContents('long')"));
  // Still just 'notes' and 'long': setting contents under the unknown name 'nobody' does not
  // create an entry.
  EXPECT_EQ(run(doc, "this.dataObjects.length"), "2");

  EXPECT_EQ(console(doc, "this.removeDataObject('long'); this.dataObjects.length"), "1");
}

TEST_F(DocDataLinks, ObjectsOfAnotherClassAreRefusedUntouched)
{
  DDDoc doc = openPlain("class.pdf");
  ASSERT_NE(doc, nullptr);
  console(doc, "this.createDataObject('notes', 'kept')");
  // Creating 'notes' marked the document as modified. With the flag cleared, finding it set later
  // can only be the work of the calls under test.
  DDDocClearFlags(doc, DD_DOC_MODIFIED);
  // Each call passes an object where another class is needed: a script object of a different
  // class, a plain object, or the data object itself instead of its contents stream. All must fail
  // before anything is written.
  const struct {
    ESMethodProc proc;
    const char* args;
  } cases[] = {
      {&JSDocData::SetDataObjectContentsExecute, "'notes', this.bookmarkRoot"},
      {&JSDocData::SetDataObjectContentsExecute, "'notes', {x: 1}"},
      {&JSDocData::SetDataObjectContentsExecute, "'notes', this.getDataObject('notes')"},
      {&JSDocData::EmbedDocAsDataObjectExecute, "'copy', this.bookmarkRoot"},
      {&JSDocData::EmbedDocAsDataObjectExecute, "'copy', {}"},
      {&JSDocIcons::AddIconExecute, "'i', this.bookmarkRoot"},
      {&JSDocIcons::AddIconExecute, "'i', {}"},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(callIn(doc, "Console", "Exec", c.proc, c.args)) << c.args;
  // The old contents and the clear flag together show that the refusals came before any change,
  // not after a partial one.
  EXPECT_EQ(run(doc, "this.getDataObjectContents('notes').read(10)"), "kept");
  EXPECT_FALSE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);
  // The document itself embeds nothing and changes nothing.
  EXPECT_TRUE(
      callIn(doc, "Console", "Exec", &JSDocData::EmbedDocAsDataObjectExecute, "'copy', this"));
  EXPECT_EQ(run(doc, "this.dataObjects.length"), "1");
  EXPECT_FALSE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);
}

TEST_F(DocDataLinks, ImportNeedsAUserPathOrTheDialog)
{
  DDDoc doc = openPlain("import.pdf");
  ASSERT_NE(doc, nullptr);
  const std::string source = dir.filePath("report.txt").toStdString();
  tessarin::test::writeFileBytes(source, "report");
  const std::string script = "this.importDataObject('r', '" + source + "')";
  // A path from a script outside the console or a batch reads nothing.
  EXPECT_FALSE(callIn(doc, "Doc", "Open", &JSDocData::ImportDataObjectExecute,
                      ("'r', '" + source + "'").c_str()));
  EXPECT_EQ(run(doc, "this.dataObjects"), "undefined");
  // The open dialog, cancelled: success, nothing imported.
  tessarin::test::ScriptedModalRunner runner;
  // The step has no action of its own, only a result, so the dialog closes without a chosen file.
  // The call still counts as a success.
  runner.steps.push_back({QStringLiteral("QFileDialog"), nullptr, 0});
  EXPECT_TRUE(callIn(doc, "Doc", "Open", &JSDocData::ImportDataObjectExecute, "'r'"));
  EXPECT_EQ(run(doc, "this.dataObjects"), "undefined");
  // The very path that was refused from the document's Open event is accepted from the console, so
  // it is the calling event that decides and not the file.
  EXPECT_EQ(console(doc, script.c_str()), "true");
  // Only the file name is kept as the entry's path, without its folder. The size 6 is the length
  // of "report".
  EXPECT_EQ(run(doc, "var d = this.getDataObject('r'); d.path + ' ' + d.size"), "report.txt 6");
}

TEST_F(DocDataLinks, ExportRefusesAPathAndOpensOnlyPDFs)
{
  // The embedded document has two pages while the host has one, so a page count of 2 proves that
  // the inner document was opened.
  const std::string pdfBytes = tessarin::test::readFileBytes(
      tessarin::test::makePdf(dir.filePath("in.pdf").toStdString(), 2));
  DDDoc doc = openPlain("export.pdf");
  ASSERT_NE(doc, nullptr);
  YSDocumentController& docs = YSDocumentController::shared();
  importAs(doc, "doc", pdfBytes, "inner.pdf");
  importAs(doc, "text", "plain", "notes.txt");
  // Catching the error exposes its message; without the try, the failure would read as
  // "undefined".
  EXPECT_EQ(run(doc, "try { this.exportDataObject('doc', 'out.pdf') } catch (e) { e.message }"),
            "The path out.pdf is not a valid device-independent path.");
  EXPECT_EQ(run(doc, "try { this.openDataObject('text') } catch (e) { e.message }"),
            "The data object is not a PDF document.");
  EXPECT_EQ(run(doc, "this.openDataObject('doc').numPages"), "2");
  EXPECT_EQ(run(doc, "this.exportDataObject('nobody', 'x', true, 2)"), "undefined");
}

TEST_F(DocDataLinks, OpenedDataObjectsCloseWithTheirDocument)
{
  const std::string pdfBytes = tessarin::test::readFileBytes(
      tessarin::test::makePdf(dir.filePath("in.pdf").toStdString(), 2));
  // Compared as a difference, since documents from elsewhere may be alive when the test starts.
  const int32_t before = DDDocGetLiveCount();
  DDDoc doc = openPlain("opener.pdf");
  ASSERT_NE(doc, nullptr);
  importAs(doc, "doc", pdfBytes, "inner.pdf");
  // Each call opens its own document, so 2 + 2 pages give 4, and the live count grows by three:
  // the host and two opened copies.
  EXPECT_EQ(run(doc, "this.openDataObject('doc').numPages + this.openDataObject('doc').numPages"),
            "4");
  EXPECT_EQ(DDDocGetLiveCount(), before + 3);
  // The import changed the host, so its modified flag is cleared before everything is closed.
  DDDocClearFlags(doc, DD_DOC_MODIFIED);
  ASSERT_TRUE(YSDocumentController::shared().closeAll());
  // No event loop runs here, so objects waiting on deleteLater have to be destroyed by hand.
  // Otherwise they could still keep documents alive when the count is taken.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(DDDocGetLiveCount(), before);
}

TEST_F(DocDataLinks, LaunchedExportsLandInAFreshPrivateFolder)
{
  const std::string pdfBytes = tessarin::test::readFileBytes(
      tessarin::test::makePdf(dir.filePath("in.pdf").toStdString(), 2));
  DDDoc doc = openPlain("launch.pdf");
  ASSERT_NE(doc, nullptr);
  YSDocumentController& docs = YSDocumentController::shared();
  // Any dialog fails the test instead of waiting.
  tessarin::test::ScriptedModalRunner runner;

  // Launched: a copy in a fresh private folder opens as a document, whatever
  // the entry's file name says.
  const struct {
    // Embedded file names and whether the launch opens a document. Folders in the name are
    // dropped, so "../../x.pdf" and "/abs/x.pdf" both end up as x.pdf, while ".." leaves no usable
    // file name and opens nothing.
    const char* fileName;
    bool opens;
  } cases[] = {{"inner.pdf", true}, {"../../x.pdf", true}, {"/abs/x.pdf", true}, {"..", false}};
  for (const auto& c : cases) {
    importAs(doc, "launch", pdfBytes, c.fileName);
    // Taken anew in each round, because the documents opened by earlier rounds stay open.
    const int64_t before = docs.numDocs();
    EXPECT_EQ(run(doc, "this.exportDataObject('launch', undefined, undefined, 2)"), "undefined");
    // Must stop the test on a mismatch: the code below treats the last document in the list as the
    // one just opened.
    ASSERT_EQ(docs.numDocs(), before + (c.opens ? 1 : 0)) << c.fileName;
    if (c.opens) {
      const QString path =
          QString::fromStdString(PDDocGetPathName(docs.document(docs.numDocs() - 1)->pdDoc()));
      EXPECT_TRUE(YuIsInPrivateTempFolder(path)) << path.toStdString();
      // Of the names that open, only "inner.pdf" starts with 'i'; the other two both become
      // "x.pdf".
      EXPECT_EQ(QFileInfo(path).fileName().toStdString(),
                c.fileName[0] == 'i' ? "inner.pdf" : "x.pdf");
    }
    // These are the places the raw names would lead to, the first one taken relative to the test
    // folder. Nothing may appear there in any round.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("../../x.pdf"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/abs/x.pdf")));
  }
}

TEST_F(DocDataLinks, IconsLiveInTheAPTree)
{
  DDDoc doc = openPlain("icons.pdf");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(run(doc, "this.getIcon('star')"), "undefined");
  EXPECT_EQ(run(doc, "this.addIcon('star', this.createIcon('star'))"), "undefined");
  const DabObj stored = entry(doc, "AP", "star");
  // The icon is stored as a stream directly under its name. An icon created by name alone has no
  // drawing, hence the bounding box of four zeros.
  ASSERT_EQ(DabObjGetType(stored), DAB_T_STREAM);
  const DabObj box = get(DabStreamDict(stored), "BBox");
  ASSERT_EQ(DabArrayLength(box), 4);
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(DabFixedValue(DabArrayGet(box, i)), 0) << i;
  // An index past the end gives an empty name instead of an error: getNthIconName(0) gives "star"
  // and getNthIconName(1) gives nothing, so the text ends in "star||".
  EXPECT_EQ(run(doc, "this.getIcon('star').name + ' ' + this.numIcons + ' ' + "
                     "this.getNthIconName(0) + '|' + this.getNthIconName(1) + '|'"),
            "star 1 star||");

  const struct {
    const char* script;
    const char* message;
  } reports[] = {
      {"this.addIcon('a', this.createIcon('a'), 3)", "Wrong number of arguments."},
      {"this.getNthIconName(-1)", "An argument has the wrong type."},
      {"this.createIcon()", "Wrong number of arguments."},
  };
  // A negative index is an argument error, unlike the index past the end above.
  for (const auto& r : reports)
    EXPECT_EQ(run(doc, (std::string("try { ") + r.script + " } catch (e) { e.message }").c_str()),
              r.message)
        << r.script;
  EXPECT_EQ(run(doc, "this.importIcon('x', undefined, -5)"), "-2");
  EXPECT_EQ(run(doc, "this.importIcon('x', undefined, 0)"), "0");
  // A path from a document-level script is refused.
  EXPECT_EQ(runIn(doc, "Doc", "Open", "this.importIcon('x', '/tmp/icon.pdf', 0)"), kFailed);
  EXPECT_EQ(console(doc, "this.removeIcon('star'); this.numIcons"), "0");

  // A tree whose root has only kids.
  DDDoc kids = open("kids.pdf", {PageSpec{}},
                    "/Names << /AP << /Kids [<< /Names [(k) 1 0 R] /Limits [(k) (k)] >>] >> >>");
  ASSERT_NE(kids, nullptr);
  // The tree does hold the key 'k', but in a child node. Lookup by index reports an error when the
  // root itself has no Names array.
  EXPECT_EQ(run(kids, "try { this.getNthIconName(0) } catch (e) { e.message }"),
            "The document holds a value of an unexpected type.");
  // Sounds only check: nothing of the document is read or changed.
  DDDocClearFlags(kids, DD_DOC_MODIFIED);
  // One argument is enough for success although the document has no such sound; leaving it out
  // fails.
  EXPECT_TRUE(callIn(kids, "Console", "Exec", &JSDocIcons::GetSoundExecute, "'s'"));
  EXPECT_FALSE(callIn(kids, "Console", "Exec", &JSDocIcons::GetSoundExecute, ""));
  EXPECT_FALSE(DDDocGetFlags(kids) & DD_DOC_MODIFIED);
}

// Links at 10..50 and 50..90 (adjacent), a note between them and a URI
// link at the far end.
const char kLinkAnnots[] =
    "/Annots [<< /Type /Annot /Subtype /Link /Rect [10 10 50 30] /A << /S /GoTo /D [0] >> >> "
    "<< /Type /Annot /Subtype /Text /Rect [20 12 30 28] >> "
    "<< /Type /Annot /Subtype /Link /Rect [50 10 90 30] /A << /S /URI /URI (http://a) >> >> "
    "<< /Type /Annot /Subtype /Link /Rect [150 150 190 190] /A << /S /URI /URI (http://b) >> >>]";

TEST_F(DocDataLinks, LinksByRegion)
{
  // Both pages carry the same four annotations, so page 0 can be used for searching and adding and
  // page 1 for removal without one affecting the other.
  DDDoc doc = open("links.pdf", {{200, 200, 0, kLinkAnnots, {}}, {200, 200, 0, kLinkAnnots, {}}});
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(console(doc, "this.addLink(0, [1, 2, 3, 4, 5])"), kFailed);
  // Three of the four annotations are links; the note is not counted. The smaller region below
  // misses the link at 150..190 and finds two, and the corner 0..5 lies outside them all.
  EXPECT_EQ(run(doc, "this.getLinks(0, [0, 0, 200, 200]).length"), "3");
  EXPECT_EQ(run(doc, "this.getLinks(0, [0, 0, 100, 100]).length"), "2");
  EXPECT_EQ(run(doc, "this.getLinks(0, [0, 0, 5, 5]).length"), "0");
  EXPECT_EQ(console(doc, "var l = this.addLink(0, [100, 40, 140, 60]); typeof l"), "object");
  // Four annotations plus the new link. This also shows that the refused call with five numbers
  // added nothing.
  EXPECT_EQ(annotCount(doc, 0), 5);
  EXPECT_EQ(run(doc, "this.getLinks(0, [0, 0, 200, 200]).length"), "4");

  // Every URI link of the range goes; links to pages stay.
  EXPECT_EQ(console(doc, "this.removeWeblinks(1, 1)"), "2");
  // Page 1 started with four and lost its two URI links, which leaves the page link and the note.
  EXPECT_EQ(annotCount(doc, 1), 2);
}

TEST_F(DocDataLinks, RemoveLinksTakesADeviceRegionAndKeepsNotes)
{
  DDDoc doc = open("remove.pdf", {{200, 200, 0, kLinkAnnots, {}}});
  ASSERT_NE(doc, nullptr);
  // removeLinks takes device coordinates, unlike getLinks and addLink in the test above, so the
  // view is needed to convert the region.
  DVPageView view = DVDocGetPageView(DVDocFromDDDoc(doc));
  ASSERT_NE(view, nullptr);
  // The device rectangle over page space 0..100 × 0..100.
  _t_DUFixedRect page{0, FloatToDUFixed(100), FloatToDUFixed(100), 0};
  DVRect device{};
  DVPageViewRectToDevice(view, &page, &device);
  // The region is widened by one device unit on each side so that rounding in the conversion
  // cannot make it smaller than the page area. Left and top shrink while right and bottom grow, as
  // device coordinates run downwards.
  const std::string script = "this.removeLinks(0, [" + std::to_string(device.left - 1) + ", " +
                             std::to_string(device.top - 1) + ", " +
                             std::to_string(device.right + 1) + ", " +
                             std::to_string(device.bottom + 1) + "])";
  EXPECT_EQ(console(doc, script.c_str()), "undefined");
  // The links at 10..50 and 50..90 are gone, whatever their action. The note inside the region
  // stays and comes first, followed by the link at 150..190, so the order of the remaining
  // annotations is kept too.
  ASSERT_EQ(annotCount(doc, 0), 2);
  DDPage p = DDDocAcquirePage(doc, 0);
  EXPECT_EQ(DDAnnotGetSubtype(DDPageGetAnnot(p, 0)), DUAtomFromString("Text"));
  EXPECT_EQ(DDAnnotGetSubtype(DDPageGetAnnot(p, 1)), DUAtomFromString("Link"));
  DDPageRelease(p);
}

TEST_F(DocDataLinks, DocumentScriptsAndActions)
{
  DDDoc doc = openPlain("scripts.pdf");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(console(doc, "this.addScript('init', 'var x = 1;')"), "undefined");
  // A document script is stored as an action dictionary, with its source text under JS.
  const DabObj action = entry(doc, "JavaScript", "init");
  EXPECT_EQ(name(get(action, "S")), "JavaScript");
  int32_t length = 0;
  // The string comes with a separate length, so the copy is built from both instead of relying on
  // a terminator.
  const char* js = DabStringValue(get(action, "JS"), &length);
  EXPECT_EQ(std::string(js, size_t(length)), "var x = 1;");
  EXPECT_TRUE(callIn(doc, "Console", "Exec", &JSDocLinks::RemoveScriptExecute, "'nobody'"));
  console(doc, "this.removeScript('init')");
  // A removed key reads as a null object. Removing an unknown name, as above, is a success and not
  // an error.
  EXPECT_EQ(DabObjGetType(entry(doc, "JavaScript", "init")), DAB_T_NULL);

  EXPECT_EQ(console(doc, "this.setAction('WillSave', 'app.alert(1)')"), "undefined");
  // Trigger names are matched with their case, so 'willsave' is refused.
  EXPECT_FALSE(callIn(doc, "Console", "Exec", &JSDocLinks::SetActionExecute, "'willsave', 'x'"));
  // A second action for the same trigger replaces the first. WillSave is kept under the key WS of
  // the catalog's AA dictionary, and WC, another trigger, must stay unset.
  console(doc, "this.setAction('WillSave', 'second')");
  const DabObj aa = get(DabDocGetRoot(DDDocGetDabDoc(doc)), "AA");
  js = DabStringValue(get(get(aa, "WS"), "JS"), &length);
  EXPECT_EQ(std::string(js, size_t(length)), "second");
  EXPECT_EQ(DabObjGetType(get(aa, "WC")), DAB_T_NULL);
}

// A printing note, a hidden note without the print flag, and a printing
// square, each with an appearance.
std::string flattenAnnots(tessarin::test::PdfWriter& w)
{
  // All three annotations share this one appearance stream. In the F entry, 4 is the print flag
  // and 2 the hidden flag.
  const int ap =
      w.addStream("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>", "0 0 10 10 re f");
  const std::string n = " /AP << /N " + script_test::ref(ap) + " >>";
  return "/Annots [<< /Type /Annot /Subtype /Text /Rect [10 10 20 20] /F 4" + n +
         " >> "
         "<< /Type /Annot /Subtype /Text /Rect [30 30 40 40] /F 2" +
         n +
         " >> "
         "<< /Type /Annot /Subtype /Square /Rect [50 50 60 60] /F 4" +
         n + " >>]";
}

TEST_F(DocDataLinks, FlattenPagesByMode)
{
  // Each page starts with three annotations. On page 0, a third argument of 1 leaves one and 2
  // leaves none, while the other pages keep all three. Without arguments every page is flattened
  // and one annotation stays on each. A range that starts past the last index 2, or that runs
  // backwards like 1 to 0, changes nothing.
  const struct {
    const char* script;
    std::vector<int32_t> left; // annotations per page afterwards
  } cases[] = {
      {"this.flattenPages(0, 0, 1)", {1, 3, 3}}, {"this.flattenPages(0, 0, 2)", {0, 3, 3}},
      {"this.flattenPages()", {1, 1, 1}},        {"this.flattenPages(3, 1)", {3, 3, 3}},
      {"this.flattenPages(1, 0)", {3, 3, 3}},
  };
  int i = 0;
  for (const auto& c : cases) {
    // Flattening changes the document, so every case gets a new file, flat0.pdf to flat4.pdf.
    const std::string file = dir.filePath(QString("flat%1.pdf").arg(i++)).toStdString();
    tessarin::test::PdfWriter w;
    // Both object numbers are reserved first because each page names its parent before the page
    // tree, which lists the pages, can be written.
    const int catalog = w.reserve();
    const int pages = w.reserve();
    std::string kids;
    for (int p = 0; p < 3; ++p)
      kids += script_test::ref(w.add("<< /Type /Page /Parent " + script_test::ref(pages) +
                                     " /MediaBox [0 0 100 100] " + flattenAnnots(w) + " >>")) +
              " ";
    // Count has to match the number of pages added by the loop.
    w.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + script_test::ref(pages) + " >>");
    tessarin::test::writeFileBytes(file, w.finish(catalog, ""));
    YSDoc* shown = openFile(QString::fromStdString(file));
    ASSERT_NE(shown, nullptr);
    DDDoc doc = shown->pdDoc();
    console(doc, c.script);
    for (int32_t p = 0; p < 3; ++p)
      EXPECT_EQ(annotCount(doc, p), c.left[size_t(p)]) << c.script << " page " << p;
  }
}

TEST_F(DocDataLinks, AConsoleScriptsAttachmentAndLinkSurviveSaving)
{
  // Two pages, so that the link can go on the second one and its page index has to survive the
  // save as well.
  DDDoc doc = openPlain("end.pdf", 2);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(console(doc, "this.createDataObject('readme.txt', 'read me'); "
                         "this.addLink(1, [20, 20, 80, 60]); this.dataObjects.length"),
            "1");
  const std::string saved = dir.filePath("end-saved.pdf").toStdString();
  DUPathName path = DUPathFromPlatformPath(saved.c_str());
  // Saves as a copy into the test folder, where openFile can find it by name. The path object
  // belongs to the test and is released once the save is done.
  DDDocSave(doc, DD_SAVE_FULL | DD_SAVE_COPY, path, nullptr, nullptr, nullptr);
  DUFileSysReleasePath(nullptr, path);
  YSDoc* back = openFile(QStringLiteral("end-saved.pdf"));
  ASSERT_NE(back, nullptr);
  // Reads the attachment through the panel's own model and not through a script, which shows that
  // what the script wrote is an ordinary attachment to the rest of the program.
  const QList<YSAttachItem> items = YSAttachmentModel::LoadAttachments(back->pdDoc());
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].name(), QStringLiteral("readme.txt"));
  EXPECT_EQ(run(back->pdDoc(), "this.getLinks(1, [0, 0, 612, 792]).length"), "1");
}

} // namespace
