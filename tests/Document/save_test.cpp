// Saving and closing: full and revision saves, Save As, the close prompt's
// three answers, undo records across a save, and which files a close may
// delete.
#include "DocumentTestSupport.h"

#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "Document/YSOwnTempFile.h"
#include "Fixtures.h"
#include "History/DVUndo.h"
#include "History/DVUndoHandler.h"
#include "History/YSDocUndoList.h"
#include "Notification/YSDocNotices.h"
#include "Notification/YSNotifications.h"
#include "xmp/YXmlLimits.h"

#include <folvane/folvane.h>

#include "common/ChoosingSavePanel.h"
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace document_test;
using dialog_test::DialogRunner;
using tessarin::test::makePdf;
using tessarin::test::openDoc;
using tessarin::test::readFileBytes;

namespace {

// Marks a file as signed without writing a signature. In PDF, SigFlags 3 is the bit for
// "signatures exist" (1) plus the bit for "append only" (2), and the form dictionary has to hang
// off the document root to be found. Call it before the document is opened for the test, since it
// edits the file on disk.
void makeSigned(const std::string& path)
{
  editFile(path, [](DDDoc, DabDoc dab, DabObj root) {
    DabObj form = DabNewDict(dab, 0, 1);
    DabDictPut(form, DUAtomFromString("SigFlags"), DabNewInteger(dab, 0, 3));
    DabDictPut(root, DUAtomFromString("AcroForm"), form);
  });
}

// Changes the title through the engine rather than through YSDoc. The tests rely on this to make a
// document modified. The length leaves out the terminating zero.
void setInfoTitle(YSDoc* doc, const char* title)
{
  DDDocSetInfo(doc->getPDDoc(), "Title", title, int32_t(std::strlen(title)));
}

// Reads the title from the file through a separate engine document, so a test sees what was
// written to disk and not what the open document holds in memory.
QString infoTitle(const std::string& path)
{
  DDDoc pd = openDoc(path);
  // The buffer is zeroed and its last byte is kept out of the size passed on, so a title cut at
  // 255 bytes still ends with a zero.
  char buffer[256] = {};
  const int32_t length = DDDocGetInfo(pd, "Title", buffer, sizeof buffer - 1);
  DDDocClose(pd);
  // A negative length is raised to 0 and gives an empty string.
  return QString::fromLatin1(buffer, std::max(length, 0));
}

// Opens a file as a temporary document titled title.
YSDoc* openTemporary(const std::string& path, const QString& title)
{
  // The path name and the text belong to this function, and both are freed after the open whether
  // or not it gave a document.
  DUPathName name = ASPathNameFromString(QString::fromStdString(path));
  DUText text = ASTextFromString(title);
  YSDoc* doc = YSDoc::openFromFile(name, DUGetDefaultFileSys(), text);
  DUTextDestroy(text);
  DUFileSysReleasePath(nullptr, name);
  return doc;
}

using test_panels::choosingPanel;
using test_panels::gChosenPath;

// Accepts the save panel without typing a name. The path comes from gChosenPath, so a test has to
// set that before the save that shows the panel.
DialogRunner::Step acceptSavePanel()
{
  return {QStringLiteral("savePanel"), [](QDialog& dialog) { dialog.accept(); }};
}

// Puts a save panel that answers a preset path in place of the real one. The panel factory and the
// revision preference are shared by the whole process, so TearDown has to put both back or later
// tests would run with them.
class Saving : public DocumentTest {
protected:
  void SetUp() override
  {
    DocumentTest::SetUp();
    RegisterNotifications();
    // Read before a test changes it, so that TearDown can restore the value found here.
    savedRevision_ = YSDVPrefs::shared().bSaveRevision;
    DVSetFilePanelFactories(nullptr, &choosingPanel);
  }
  void TearDown() override
  {
    // Removes the choosing panel before the base fixture is torn down, in the reverse of the order
    // used in SetUp.
    DVSetFilePanelFactories(nullptr, nullptr);
    YSDVPrefs::shared().bSaveRevision = savedRevision_;
    DocumentTest::TearDown();
  }

private:
  uint16_t savedRevision_ = 1;
};

} // namespace

TEST_F(Saving, FullSaveThenRevisionAppendsAndLeavesTheDocumentUnmodified)
{
  const std::string path = makePdf(folder() + "/info.pdf", 2);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);

  // 0 asks for a full rewrite and 1, further down, for an appended revision. The tests set it
  // themselves because the value found at the start may be either.
  YSDVPrefs::shared().bSaveRevision = 0;
  setInfoTitle(doc, "First");
  ASSERT_TRUE(doc->isModified());
  ASSERT_TRUE(doc->save());
  EXPECT_FALSE(doc->isModified()) << "a saved document is not modified";
  EXPECT_EQ(infoTitle(path), QStringLiteral("First"));
  // Taken between the two saves, as the prefix that the revision must leave untouched.
  const std::string full = readFileBytes(path);

  YSDVPrefs::shared().bSaveRevision = 1;
  setInfoTitle(doc, "Second");
  ASSERT_TRUE(doc->save());
  EXPECT_FALSE(doc->isModified());
  const std::string revised = readFileBytes(path);
  // The size is checked first because the prefix comparison alone would also pass if the second
  // save had written nothing.
  ASSERT_GT(revised.size(), full.size()) << "a revision is appended";
  EXPECT_EQ(revised.substr(0, full.size()), full) << "the earlier bytes stay as they were";
  EXPECT_EQ(infoTitle(path), QStringLiteral("Second"));
}

TEST_F(Saving, SignedDocumentAsksBeforeARevisionAndWritesNothingOnNo)
{
  const std::string path = makePdf(folder() + "/signed.pdf", 1);
  makeSigned(path);
  // Asks for a full save on purpose. A signature covers the bytes of the file, so a signed
  // document has to get a revision even with this setting.
  YSDVPrefs::shared().bSaveRevision = 0;
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  setInfoTitle(doc, "Changed");
  const std::string before = readFileBytes(path);

  // Answers the coming question with No. The document then stays modified, which gives the second
  // save something to write.
  alerts.confirms = {false};
  EXPECT_FALSE(doc->save()) << "declining writes nothing and is no success";
  EXPECT_EQ(readFileBytes(path), before);
  EXPECT_TRUE(doc->isModified());

  alerts.confirms = {true};
  EXPECT_TRUE(doc->save());
  const std::string after = readFileBytes(path);
  // Comparing just the first before.size() bytes allows for the appended part while catching a
  // rewrite.
  EXPECT_EQ(after.substr(0, before.size()), before) << "signed bytes are kept";
  EXPECT_FALSE(doc->isModified()) << "the revision holds every change";
}

TEST_F(Saving, SaveAsMovesTheDocumentToTheNewFile)
{
  const std::string path = makePdf(folder() + "/old.pdf", 1);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  setInfoTitle(doc, "Moved");
  // Clears the record of the open, so the list checked below holds what Save As added.
  recents.clear();

  gChosenPath = QString::fromStdString(folder() + "/new.pdf");
  DialogRunner runner;
  runner.steps.push_back(acceptSavePanel());
  // Answers 1 when the document was saved and moved, and 0 when it was not, as in the refused case
  // below.
  EXPECT_EQ(doc->saveAs(true, nullptr, false, true), 1);
  EXPECT_EQ(runner.ran, 1);
  EXPECT_EQ(doc->getFilePath(), gChosenPath);
  EXPECT_EQ(doc->getTitle(), QStringLiteral("new.pdf"));
  EXPECT_EQ(recents, QStringList{gChosenPath});
  EXPECT_FALSE(doc->isModified());
  // Read from the new file, which shows that the pending change went there.
  EXPECT_EQ(infoTitle(gChosenPath.toStdString()), QStringLiteral("Moved"));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path))) << "the old file stays";

  // Another open document's file is refused.
  YSDoc* other = openPath(makePdf(folder() + "/other.pdf", 1));
  ASSERT_NE(other, nullptr);
  const std::string otherBytes = readFileBytes(folder() + "/other.pdf");
  gChosenPath = QString::fromStdString(folder() + "/other.pdf");
  // The panel is accepted here too, so the 0 comes from refusing the chosen file and not from a
  // cancelled dialog.
  runner.steps.push_back(acceptSavePanel());
  EXPECT_EQ(doc->saveAs(true, nullptr, false, true), 0);
  EXPECT_EQ(readFileBytes(folder() + "/other.pdf"), otherBytes);
  // A refused Save As leaves the document with the name it had before the attempt.
  EXPECT_EQ(doc->getTitle(), QStringLiteral("new.pdf"));
}

TEST_F(Saving, ClosePromptAnsweredEachWay)
{
  const std::string path = makePdf(folder() + "/prompt.pdf", 1);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  YSDVPrefs::shared().bSaveRevision = 0;
  // The bytes before the change, to prove that closing without saving leaves the file alone.
  const std::string original = readFileBytes(path);

  // Cancel: still open, still changed.
  setInfoTitle(doc, "Kept");
  // The answers are button numbers: 1 saves, 2 closes without saving and 3 cancels. Cancel comes
  // first because the other two close the document.
  alerts.buttons = {3};
  EXPECT_FALSE(doc->close(false));
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 1);
  EXPECT_TRUE(doc->isModified());
  ASSERT_FALSE(alerts.messages.isEmpty());
  EXPECT_TRUE(alerts.messages.last().contains(QStringLiteral("prompt.pdf")));

  // Don't Save: closed, nothing written.
  alerts.buttons = {2};
  // The change made before the cancelled close is still pending, so this close asks again. Once it
  // succeeds, doc is not used until a new open assigns it.
  EXPECT_TRUE(doc->close(false));
  settle();
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 0);
  EXPECT_EQ(readFileBytes(path), original);

  // Save: written, then closed.
  doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  setInfoTitle(doc, "Saved");
  alerts.buttons = {1};
  EXPECT_TRUE(doc->close(false));
  settle();
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 0);
  // The title is read from disk after the document is gone, so it can come only from the save made
  // during the close.
  EXPECT_EQ(infoTitle(path), QStringLiteral("Saved"));
}

namespace {

// The undo handler takes plain function pointers, which cannot capture, so the counters and the
// answer for the test live here.
int gBefore = 0;
int gAfter = 0;
bool gSurvives = true;

// Decides whether an undo record outlives the save: 1 keeps it and 0 drops it. It also answers 0
// when no document is passed, so a missing one shows up as lost records.
uint8_t beforeSave(DVUndo, DDDoc scratch)
{
  ++gBefore;
  return scratch && gSurvives ? 1 : 0;
}

// Counted apart from beforeSave, so a save that makes just one of the two calls is noticed.
void afterSave(DVUndo, DDDoc)
{
  ++gAfter;
}

// Lets the records count as undoable, which the canUndo check after the save needs.
int16_t canDo(DVUndo)
{
  return 1;
}

} // namespace

TEST_F(Saving, UndoRecordsSurviveASaveUnlessTheyRefuse)
{
  const std::string path = makePdf(folder() + "/undo.pdf", 1);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  YSDVPrefs::shared().bSaveRevision = 0;
  // Static, so the address given to DVUndoNew stays valid after the test body ends and the fixture
  // takes over.
  static _t_DVUndoHandler handler{};
  handler.size = sizeof handler;
  handler.type = "test";
  handler.VerifyUndo = &canDo;
  handler.BeforePDDocSave = &beforeSave;
  handler.AfterPDDocSave = &afterSave;
  // The counters outlast a test, so they are reset here for the case that the tests are run
  // repeatedly.
  gBefore = gAfter = 0;
  gSurvives = true;
  ASSERT_NE(DVUndoNew(doc->dvDoc(), &handler, nullptr), nullptr);
  ASSERT_NE(DVUndoNew(doc->dvDoc(), &handler, nullptr), nullptr);

  setInfoTitle(doc, "Undoable");
  ASSERT_TRUE(doc->save());
  // Two records with one call each before and after the save give 2 and 2.
  EXPECT_EQ(gBefore, 2);
  EXPECT_EQ(gAfter, 2);
  EXPECT_EQ(doc->undoList()->count(), 2);
  EXPECT_TRUE(doc->undoList()->canUndo());
  // The saving state must have ended by the time save() returns, and the undo calls must not have
  // left the document modified.
  EXPECT_FALSE(doc->isSaving());
  EXPECT_FALSE(doc->isModified());

  // The newest record refuses: it goes with every older one.
  gSurvives = false;
  setInfoTitle(doc, "Again");
  ASSERT_TRUE(doc->save());
  EXPECT_EQ(doc->undoList()->count(), 0);
}

TEST(PdfaNotice, LevelsOfTheIdentification)
{
  // Puts the descriptions of a case into a fixed XMP frame. The frame declares the rdf prefix but
  // not pdfaid, so the cases add ns to the element that uses it.
  const auto packet = [](const QString& description) {
    return QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">") +
           description + QStringLiteral("</rdf:RDF></x:xmpmeta>");
  };
  const QString ns = QStringLiteral(" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"");
  QString attributes;
  // The names run from a0 to a99999. They have to differ, since a repeated attribute name would
  // make the XML malformed and the case would fail for another reason.
  for (int i = 0; i < 100000; ++i)
    attributes += QStringLiteral(" a%1=\"v\"").arg(i);
  // Part 4 carries a revision year in place of a conformance letter, while part 1 with just a year
  // gives no notice. Letters are accepted in upper and lower case, as B and u show. The long run
  // of descriptions uses the element limit less 8: with the frame's two elements and the
  // identifying description, it ends 5 below the limit.
  struct Case {
    QString description;
    bool notice;
  } cases[] = {
      {"<rdf:Description" + ns + " pdfaid:part=\"2\" pdfaid:conformance=\"B\"/>", true},
      {"<rdf:Description" + ns +
           "><pdfaid:part>4</pdfaid:part><pdfaid:rev>2020</pdfaid:rev>"
           "</rdf:Description>",
       true},
      {"<rdf:Description" + ns +
           "><pdfaid:part>1</pdfaid:part><pdfaid:rev>2005</pdfaid:rev>"
           "</rdf:Description>",
       false},
      {"<rdf:Description" + ns + " pdfaid:part=\"5\" pdfaid:conformance=\"a\"/>", false},
      // The identification may sit in a later description.
      {"<rdf:Description/><rdf:Description" + ns +
           "><pdfaid:part>3</pdfaid:part><pdfaid:conformance>u</pdfaid:conformance>"
           "</rdf:Description>",
       true},
      {"<rdf:Description", false},
      // Deep nesting first: walked and freed without recursion.
      {QStringLiteral("<a>").repeated(45000) + QStringLiteral("</a>").repeated(45000) +
           "<rdf:Description" + ns + " pdfaid:part=\"2\" pdfaid:conformance=\"B\"/>",
       true},
      // As many descriptions as the limits let through, the identification
      // in the last: found in one pass over them.
      {QStringLiteral("<rdf:Description/>").repeated(kYXmlMaxElements - 8) + "<rdf:Description" +
           ns + " pdfaid:part=\"2\" pdfaid:conformance=\"B\"/>",
       true},
      // Too many attributes to read in reasonable time: no notice.
      {"<rdf:Description" + ns + " pdfaid:part=\"2\" pdfaid:conformance=\"B\"" + attributes + "/>",
       false},
  };
  // A notice is a non-empty text, so its wording is not tested. The failure message is cut to 200
  // characters because some packets are very long.
  for (const Case& c : cases)
    EXPECT_EQ(!PDFANoticeOfPacket(packet(c.description)).isEmpty(), c.notice)
        << qPrintable(c.description.left(200));
}

TEST_F(Saving, CloseDeletesOnlyTheApplicationsOwnTemporaryFiles)
{
  // A user's file opened with a temporary title stays.
  const std::string user = makePdf(folder() + "/users.pdf", 1);
  YSDoc* doc = openTemporary(user, QStringLiteral("Converted"));
  ASSERT_NE(doc, nullptr);
  // Confirms that the title alone made the document temporary, so the file is not spared merely
  // for being an ordinary document.
  ASSERT_TRUE(doc->isTemp());
  EXPECT_TRUE(doc->close(true));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(user)));

  // One in the private temporary folder goes.
  const QString root = YSPrivateTempRoot();
  ASSERT_FALSE(root.isEmpty());
  // The folder may not exist yet, and makePdf needs it. The call also succeeds when it is already
  // there.
  QDir().mkpath(root);
  const std::string own = makePdf(root.toStdString() + "/converted-test.pdf", 1);
  // The two files differ in where they lie, and that decides the answer before either title comes
  // into play.
  EXPECT_TRUE(YSIsOwnTempFile(QString::fromStdString(own), QString()));
  EXPECT_FALSE(YSIsOwnTempFile(QString::fromStdString(user), QString()));
  doc = openTemporary(own, QStringLiteral("Converted"));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->close(true));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(own)));
}

TEST_F(Saving, SaveAsWithCloudLetsAnInstalledChooserPickThePlace)
{
  YSDoc* doc = openPath(makePdf(folder() + "/place.pdf", 1));
  ASSERT_NE(doc, nullptr);
  // Without a chooser: the plain Save As dialog.
  gChosenPath = QString::fromStdString(folder() + "/plain.pdf");
  DialogRunner runner;
  // One step is enough for the whole test: the second call must not show this panel.
  runner.steps.push_back(acceptSavePanel());
  doc->saveAsWithCloud();
  EXPECT_EQ(runner.ran, 1);
  EXPECT_EQ(doc->getFilePath(), gChosenPath);

  QList<YSDoc*> asked;
  YSDocHooks::chooseSaveAsPlace.install([&asked](YSDoc* chosenFor) { asked << chosenFor; });
  // With the hook installed the choice is handed over, so the document is passed on once and the
  // count of dialogs stays at 1.
  doc->saveAsWithCloud();
  EXPECT_EQ(asked, QList<YSDoc*>{doc});
  EXPECT_EQ(runner.ran, 1) << "the chooser opens its own dialog";
}

TEST_F(Saving, AFileMovedBehindTheApplicationSaysSoAndAsksWhere)
{
  const std::string path = makePdf(folder() + "/gone.pdf", 1);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  setInfoTitle(doc, "Rescued");
  // Renames the file on disk without telling the document, which still holds the old path.
  QFile::rename(QString::fromStdString(path), QString::fromStdString(folder() + "/elsewhere.pdf"));
  // Waits up to 100 times 10 ms, about one second. qWait runs the event loop, so a notice of the
  // change can arrive meanwhile, and the loop ends early once it has.
  for (int i = 0; i < 100 && !doc->isFilePathChanged(); ++i)
    QTest::qWait(10);
  ASSERT_TRUE(doc->isFilePathChanged());

  gChosenPath = QString::fromStdString(folder() + "/rescued.pdf");
  DialogRunner runner;
  runner.steps.push_back(acceptSavePanel());
  // An ordinary save, not Save As, so the panel appears because the old path can no longer be
  // used.
  EXPECT_TRUE(doc->save());
  EXPECT_EQ(runner.ran, 1);
  EXPECT_TRUE(alerts.messages.contains(QStringLiteral(
      "The file was moved or deleted since it was opened. Choose where to save it.")));
  EXPECT_EQ(doc->getFilePath(), gChosenPath);
  // The new path has to clear the flag, or the next save would ask for a place again.
  EXPECT_FALSE(doc->isFilePathChanged());
}

TEST_F(Saving, AfterASaveTheNewerInfoReachesTheXmpAndTheDocumentStaysSaved)
{
  const std::string path = makePdf(folder() + "/meta.pdf", 1);
  editFile(path, [](DDDoc pd, DabDoc, DabObj) {
    DUText packet = ASTextFromString(QStringLiteral(
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<xmp:ModifyDate>2001-01-01T00:00:00+00:00</xmp:ModifyDate><dc:title><rdf:Alt><rdf:li "
        "xml:lang=\"x-default\">Old title</rdf:li></rdf:Alt></dc:title></rdf:Description>"
        "</rdf:RDF></x:xmpmeta>"));
    // The packet stays the property of this code and is freed after the call.
    DDDocSetXAPMetadata(pd, packet);
    DUTextDestroy(packet);
  });
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  YSDVPrefs::shared().bSaveRevision = 0;
  setInfoTitle(doc, "New title");
  // January 2025 is later than the packet's xmp:ModifyDate of 2001, so the Info title counts as
  // the newer one and replaces "Old title".
  const char* date = "D:20250101000000Z";
  DDDocSetInfo(doc->getPDDoc(), "ModDate", date, int32_t(std::strlen(date)));

  ASSERT_TRUE(doc->save());
  // Asks the open document rather than the file. The returned text belongs to the caller and is
  // freed once converted.
  DUText packet = DDDocGetXAPMetadata(doc->getPDDoc());
  const QString xmp = NSStringFromASText(packet);
  DUTextDestroy(packet);
  EXPECT_TRUE(xmp.contains(QStringLiteral("New title"))) << qPrintable(xmp);
  // Writing the XMP changes the document as well, and that change must not leave it marked as
  // modified.
  EXPECT_FALSE(doc->isModified());
}

TEST_F(Saving, SaveToFileMovesATemporaryDocumentToTheCallersPath)
{
  const std::string user = makePdf(folder() + "/source.pdf", 1);
  YSDoc* doc = openTemporary(user, QStringLiteral("Scanned"));
  ASSERT_NE(doc, nullptr);
  recents.clear();

  const QString target = QString::fromStdString(folder() + "/kept.pdf");
  DUPathName path = ASPathNameFromString(target);
  // Zeroed first, so the fields not set below are null or 0.
  _t_DDDocSaveParams params{};
  params.size = sizeof params;
  params.saveFlags = DD_SAVE_FULL;
  params.newPath = path;
  params.fileSys = DUGetDefaultFileSys();
  params.saveFlags2 = 996;
  EXPECT_EQ(doc->saveToFile(&params), 1);
  // The parameters point at this path name, so it can be released only after the save has
  // returned.
  DUFileSysReleasePath(nullptr, path);
  EXPECT_EQ(doc->getFilePath(), target);
  EXPECT_EQ(doc->getTitle(), QStringLiteral("kept.pdf"));
  EXPECT_EQ(recents, QStringList{target});
  // With a file of its own the document stops being temporary, so a later close has no temporary
  // file to consider.
  EXPECT_FALSE(doc->isTemp());
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(user))) << "not ours to delete";
}

TEST_F(Saving, SavePathPrefersTheProposalThenTheTitleOfTemporaryDocuments)
{
  YSDoc* doc = openPath(makePdf(folder() + "/a.pdf", 1));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->getSavePath(), QString::fromStdString(folder() + "/a.pdf"));
  // The same document now proposes its title in place of the full path, as a temporary file's own
  // location is no place to save to.
  doc->setTemp(true);
  EXPECT_EQ(doc->getSavePath(), QStringLiteral("a.pdf"));

  // An ending of .pdf is kept in whatever case it was given, another ending is replaced, and a
  // missing one is added.
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {{"/x/Report.PDF", "/x/Report.PDF"},
               {"/x/letter.docx", "/x/letter.pdf"},
               {"/x/notes", "/x/notes.pdf"}};
  for (const Case& c : cases) {
    doc->setFromPath(QString::fromLatin1(c.given));
    EXPECT_EQ(doc->getSavePath(), QString::fromLatin1(c.stored)) << c.given;
  }
  // An empty proposal is ignored, so the last one from the table stays.
  doc->setFromPath(QString());
  EXPECT_EQ(doc->getSavePath(), QStringLiteral("/x/notes.pdf"));
}
