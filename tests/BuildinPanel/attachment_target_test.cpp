// Attached documents: positions from action targets, opening a chain of
// attachments level by level, writing an edited level back into its
// containers, and the viewer's documents opened from attachments.
#include "ActionTestBase.h"
#include "BuildinAction/YSPackageQueries.h"
#include "BuildinPanel/Attachment/AttachDocOpen.h"
#include "BuildinPanel/Attachment/AttachTarget.h"
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "CommandUI/YSAppMenuProcs.h"
#include "Common/CanonicalPath.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVEmbedFileDoc.h"
#include "DVAPI/DVEmbedFilePath.h"
#include "DestFixtures.h"
#include "Dialog/YSPasswordPrompt.h"
#include "DialogTestSupport.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "HFT/HFTInit.h"
#include "HostileFixtures.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"
#include "attachment_fixture.h"

#include <folvane/folvane.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace attach_test;
using tessarin::test::openDoc;
using tessarin::test::readFileBytes;

namespace {

// All tests work on a chain whose page counts tell the levels apart: the container has 1 page, the
// attachment in it 2, and the attachment in that one 3. A page count of 3 therefore proves that
// level two was opened, and not something above it.
class AttachTarget : public action_test::ShownDocumentTest {
protected:
  // The base fixture is set up first, then the attachment library is initialised on top of it; a
  // test body can open targets right away.
  void SetUp() override
  {
    ShownDocumentTest::SetUp();
    InitAttachmentLib();
  }
  // The embed-document procs are cleared last, so whatever the base teardown still does runs with
  // them in place, and none stay registered after the test.
  void TearDown() override
  {
    ShownDocumentTest::TearDown();
    DVSetEmbedDocProcs(nullptr);
  }

  // Works on a copy, so the caller's full target stays usable beside the short one. With a chain
  // of two steps, 0 leaves the container itself, 1 the first attachment and 2 the whole chain. A
  // larger count would grow the chain with default positions, so callers stay within its length.
  static YSAttachTarget cut(const YSAttachTarget& target, size_t steps)
  {
    YSAttachTarget shorter = target;
    shorter.posAry.resize(steps);
    return shorter;
  }

  // Leaves a trace in the document's root dictionary that markerOf can find again after any number
  // of saves and exports, without touching the page count that identifies the level.
  static void mark(DDDoc doc, const char* value)
  {
    const DabDoc dab = DDDocGetDabDoc(doc);
    DabDictPut(DabDocGetRoot(dab), DUAtomFromString("Marker"),
               DabNewString(dab, 0, value, int32_t(std::strlen(value))));
    // The flag is set explicitly, so the document counts as changed no matter what a direct write
    // to the dictionary does by itself.
    DDDocSetFlags(doc, DD_DOC_MODIFIED);
  }

  // A root without a string under "Marker" gives the empty string, so tests read "" as "never
  // marked, or the edit was dropped".
  static std::string markerOf(DDDoc doc)
  {
    const DabObj obj = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("Marker"));
    if (DabObjGetType(obj) != DAB_T_STRING)
      return {};
    int32_t length = 0;
    const char* bytes = DabStringValue(obj, &length);
    return std::string(bytes, size_t(length));
  }

  // The marker of the target's last level as read from the files.
  static std::string markerAt(const YSAttachTarget& target)
  {
    // Opens a new document through the whole chain, so a matching marker shows that the edit went
    // through each container on the way. A failed open has its own text, which cannot be mistaken
    // for the "" of an unmarked level. The document is closed here, so callers have nothing to
    // release.
    DDDoc doc = PDDocOpenFromAttachTarget(&target, 0);
    if (!doc)
      return "(not opened)";
    const std::string marker = markerOf(doc);
    DDDocClose(doc);
    return marker;
  }

  // The unresolved target raises error code 0.
  static bool positionRaises(DDDoc doc, DabObj target, YSAttachPosInfo* pos)
  {
    // Only the engine's own error counts as a raise; an exception of another type leaves this
    // helper and fails the test.
    try {
      PosInfoFromTarget(doc, target, pos);
    } catch (const folvane::EngineError&) {
      return true;
    }
    return false;
  }

  // Only compares the pointer with the list and never follows it, so it may be asked about a
  // document that has already been closed.
  static bool isOpen(YSDoc* doc)
  {
    return YSDocumentController::shared().documents().contains(doc);
  }
};

} // namespace

TEST_F(AttachTarget, PositionsFromGoToETargetDictionaries)
{
  // Three pages and one named destination, "Two", which leads to page index 1. The annotations
  // added below sit on that same page, so P by number and P by name can both be combined with A.
  const std::string path = action_test::writeDestsFile(folder() + "/dests.pdf", 3, {{"Two", 1}});
  document_test::editFile(path, [](DDDoc pd, DabDoc dab, DabObj) {
    DDPage page = DDDocAcquirePage(pd, 1);
    DabObj annots = DabNewArray(dab, 0, 2);
    // The order matters: "alpha" gets index 0 and "beta" index 1, and the case that looks up
    // "beta" expects annotIndex 1.
    for (const char* nm : {"alpha", "beta"}) {
      DabObj annot = DabNewDict(dab, 1, 4);
      DabDictPut(annot, DUAtomFromString("Type"), DabNewName(dab, 0, DUAtomFromString("Annot")));
      DabDictPut(annot, DUAtomFromString("Subtype"), DabNewName(dab, 0, DUAtomFromString("Text")));
      DabDictPut(annot, DUAtomFromString("NM"), DabNewString(dab, 0, nm, int32_t(std::strlen(nm))));
      DabArrayPut(annots, DabArrayLength(annots), annot);
    }
    DabDictPut(DDPageGetDabObj(page), DUAtomFromString("Annots"), annots);
    DDPageRelease(page);
  });
  DDDoc doc = openDoc(path);
  ASSERT_NE(doc, nullptr);
  const DabDoc dab = DDDocGetDabDoc(doc);
  auto str = [&](const char* s) { return DabNewString(dab, 0, s, int32_t(std::strlen(s))); };
  auto num = [&](int32_t n) { return DabNewInteger(dab, 0, n); };
  // In rows that raise, the columns after raises are not compared.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, DabObj>> entries;
    bool raises;
    int32_t page;
    int32_t index;
    QByteArray key;
  };
  // N takes precedence: with N "file.pdf" and P 2 the page stays -1 and only the key is set. An
  // empty N is no error and leaves all three fields unset. Otherwise P gives the page, as a
  // zero-based number or a destination name, and A the annotation, as an index or an NM value:
  // "Two" and "beta" become page 1, index 1.
  const Case cases[] = {
      {"N only", {{"N", str("file.pdf")}, {"P", num(2)}}, false, -1, -1, "file.pdf"},
      {"empty N", {{"N", str("")}}, false, -1, -1, {}},
      {"P and A as integers", {{"P", num(1)}, {"A", num(0)}}, false, 1, 0, {}},
      {"P by name, A by NM", {{"P", str("Two")}, {"A", str("beta")}}, false, 1, 1, {}},
      {"P names no destination", {{"P", str("Nowhere")}, {"A", num(0)}}, true, -1, -1, {}},
      {"A names no annotation", {{"P", num(1)}, {"A", str("gamma")}}, true, 1, -1, {}},
  };
  for (const Case& c : cases) {
    DabObj dict = DabNewDict(dab, 0, 3);
    for (const auto& [key, value] : c.entries)
      DabDictPut(dict, DUAtomFromString(key), value);
    // A new position for each case, so nothing carries over from the one before.
    YSAttachPosInfo pos;
    const bool raised = positionRaises(doc, dict, &pos);
    EXPECT_EQ(raised, c.raises) << c.what;
    if (c.raises)
      continue;
    EXPECT_EQ(pos.pageNum, c.page) << c.what;
    EXPECT_EQ(pos.annotIndex, c.index) << c.what;
    EXPECT_EQ(pos.key, c.key) << c.what;
  }
  DDDocClose(doc);
}

// A page of more annotations than the viewer works with shows none, and an
// attachment target finds none by name there either.
TEST_F(AttachTarget, NoAnnotationIsFoundByNameOnAPagePastTheLimit)
{
  // Runs on both sides of the limit: with exactly DD_PAGE_ANNOTS_MAX annotations the name is still
  // found, with one more the lookup raises.
  for (const int count : {DD_PAGE_ANNOTS_MAX, DD_PAGE_ANNOTS_MAX + 1}) {
    SCOPED_TRACE(count);
    const std::string path = folder() + "/many-" + std::to_string(count) + ".pdf";
    tessarin::test::writeFileBytes(
        path, tessarin::test::pageOfAnnots(
                  count,
                  [](tessarin::test::PdfWriter&, int i) {
                    return "<< /Subtype /FileAttachment /Rect [0 0 8 8] /NM (a" +
                           std::to_string(i) + ") >>";
                  },
                  true));
    DDDoc doc = openDoc(path);
    ASSERT_NE(doc, nullptr);
    const DabDoc dab = DDDocGetDabDoc(doc);
    DabObj dict = DabNewDict(dab, 0, 2);
    DabDictPut(dict, DUAtomFromString("P"), DabNewInteger(dab, 0, 0));
    // The last annotation is the one looked for, since a search that stopped early would still
    // find the first ones. With count n the names run from a0 to a(n-1), so the expected index is
    // count - 1.
    const std::string last = "a" + std::to_string(count - 1);
    DabDictPut(dict, DUAtomFromString("A"),
               DabNewString(dab, 0, last.c_str(), int32_t(last.size())));
    YSAttachPosInfo pos;
    const bool raised = positionRaises(doc, dict, &pos);
    EXPECT_EQ(raised, count > DD_PAGE_ANNOTS_MAX);
    if (!raised)
      EXPECT_EQ(pos.annotIndex, count - 1);
    DDDocClose(doc);
  }
}

TEST_F(AttachTarget, PositionsCompareByKeyOrByPageAndIndexAndSurviveThePluginRecord)
{
  // The two keyed positions differ in annotIndex, 3 and 7, and must still be equal: once there is
  // a key, it alone decides. The other two share page 2 and differ only in the index, which must
  // make them unequal.
  YSAttachPosInfo keyA{-1, 3, "k"};
  YSAttachPosInfo keyB{-1, 7, "k"};
  YSAttachPosInfo annot{2, 1, {}};
  YSAttachPosInfo otherAnnot{2, 2, {}};
  EXPECT_TRUE(AttachPosEqual(&keyA, &keyB));
  // A null position on the right is accepted and equals nothing.
  EXPECT_FALSE(AttachPosEqual(&keyA, nullptr));
  EXPECT_TRUE(AttachPosEqual(&annot, &annot));
  EXPECT_FALSE(AttachPosEqual(&annot, &otherAnnot));

  // One step by key and one by page and index, so both kinds go through the record and back.
  YSAttachTarget target{QStringLiteral("/tmp/c.pdf"), {keyA, annot}};
  _t_DVEmbedFilePath* record = GetEmbedFilePathFromTarget(&target);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->levelCount, 2);
  const auto back = EmbedPathToAttachTarget(record);
  // The record is released before the result is looked at, so the target made from it must hold
  // its own copies of the path and keys.
  DVFreeEmbedFilePath(record);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->strPathContainerDoc, target.strPathContainerDoc);
  ASSERT_EQ(back->posAry.size(), 2u);
  EXPECT_TRUE(AttachPosEqual(&back->posAry[0], &target.posAry[0]));
  EXPECT_TRUE(AttachPosEqual(&back->posAry[1], &target.posAry[1]));
}

TEST_F(AttachTarget, EachLevelOpensThroughTemporaryFiles)
{
  const Nested nested = makeNested(folder());
  // Zero steps opens the container file itself, with 1 page. It must not carry the delete-on-close
  // flag, or closing it would remove the user's file. One and two steps give exported copies with
  // 2 and 3 pages, which do carry it.
  for (size_t steps = 0; steps <= 2; ++steps) {
    const YSAttachTarget target = cut(nested.target, steps);
    DDDoc doc = PDDocOpenFromAttachTarget(&target, 0);
    ASSERT_NE(doc, nullptr) << steps;
    EXPECT_EQ(pageCount(doc), int32_t(steps) + 1);
    // Only the temporary levels go with their documents.
    EXPECT_EQ((DDDocGetFlags(doc) & DD_DOC_DELETE_ON_CLOSE) != 0, steps > 0);
    DDDocClose(doc);
  }
}

TEST_F(AttachTarget, AnEditTwoLevelsDownReachesTheContainerFile)
{
  const Nested nested = makeNested(folder());
  const std::string before = readFileBytes(nested.container);
  // Nothing is shown in the viewer here, so the save has no open container to write into and must
  // change the file on disk.
  DDDoc level2 = PDDocOpenFromAttachTarget(&nested.target, 0);
  ASSERT_NE(level2, nullptr);
  mark(level2, "edited");
  // The edited document goes into level one, and the changed level one into the container. The
  // document stays open during the save and is still the caller's to close.
  EXPECT_TRUE(PDDocSaveWithAttachTarget(level2, &nested.target));
  DDDocClose(level2);
  EXPECT_NE(readFileBytes(nested.container), before);
  EXPECT_EQ(markerAt(nested.target), "edited");
  // Rewritten whole, laid out for fast web view.
  DDDoc container = openDoc(nested.container);
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(DDDocIsOptimizedDoc(container));
  DDDocClose(container);
  // The level in between still carries its own content.
  const YSAttachTarget first = cut(nested.target, 1);
  // Writing level two replaces a stream inside level one; the 2 pages show that level one was not
  // itself replaced by the edited document.
  DDDoc level1 = PDDocOpenFromAttachTarget(&first, 0);
  EXPECT_EQ(pageCount(level1), 2);
  DDDocClose(level1);
}

TEST_F(AttachTarget, ASignedContainerKeepsItsBytesAsAPrefix)
{
  // SigFlags 3 sets both signature bits of the PDF form dictionary: signatures exist, and the file
  // may only be appended to. A signature covers byte ranges of the file, so a full rewrite as in
  // the unsigned case would break it.
  const Nested nested = makeNested(folder(), "/AcroForm << /Fields [] /SigFlags 3 >>");
  const std::string before = readFileBytes(nested.container);
  DDDoc level2 = PDDocOpenFromAttachTarget(&nested.target, 0);
  ASSERT_NE(level2, nullptr);
  mark(level2, "signed");
  EXPECT_TRUE(PDDocSaveWithAttachTarget(level2, &nested.target));
  DDDocClose(level2);
  const std::string after = readFileBytes(nested.container);
  // The file must have grown as well; an unchanged file would also pass the prefix comparison
  // below.
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(markerAt(nested.target), "signed");
}

TEST_F(AttachTarget, WritingBackIntoAContainerWithAPasswordAsksForItAndRewritesTheFile)
{
  const Nested nested = makeNested(folder());
  DDDoc level2 = PDDocOpenFromAttachTarget(&nested.target, 0);
  ASSERT_NE(level2, nullptr);
  mark(level2, "behind a password");
  // The container gets a password after the attachment was opened.
  const std::string locked = folder() + "/locked.pdf";
  // The encrypted copy is written under another name and then swapped in, so the save meets a
  // password that was not there when the target was opened.
  ASSERT_TRUE(
      tessarin::test::encryptWithQpdf(nested.container, locked, "user-pw", "owner-pw", 256, true));
  // QFile::rename does not overwrite an existing file, so the old container has to go first.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(nested.container)));
  ASSERT_TRUE(
      QFile::rename(QString::fromStdString(locked), QString::fromStdString(nested.container)));
  // The function tables and the password prompt must be in place before the save, which is what
  // brings up the dialog.
  HFTInit();
  YSServePasswordPrompt();
  {
    dialog_test::DialogRunner runner;
    // The step is queued before the save, because the dialog appears in the middle of that call
    // and the test gets no control back until it is answered.
    runner.steps.push_back({"YSPasswordDlg", [](QDialog& d) {
                              auto* field = d.findChild<KeyboardNavigationSecureTextField*>(
                                  QStringLiteral("pwField"));
                              dialog_test::typeText(field, QStringLiteral("user-pw"));
                              dialog_test::pressKey(&d, Qt::Key_Return);
                            }});
    EXPECT_TRUE(PDDocSaveWithAttachTarget(level2, &nested.target));
  }
  DDDocClose(level2);
  HFTUnInit();

  // Read back level by level with the password.
  std::string marker;
  // markerAt passes no password, so the chain is walked by hand: the container is opened with the
  // user password, step 0 is exported from it, then step 1 from the result.
  DDDoc container =
      openDoc(nested.container, false, &YSDoc::DefaultPDAuthProcEx, const_cast<char*>("user-pw"));
  ASSERT_NE(container, nullptr);
  // The last argument is the index of the step to export from the given document. The exported
  // file does not depend on the container staying open, which is closed before level one is read.
  const QString level1Path = ExportAttachTargetToTempFile(container, &nested.target, 0);
  DDDocClose(container);
  ASSERT_FALSE(level1Path.isEmpty());
  DDDoc level1 = openDoc(level1Path.toStdString());
  ASSERT_NE(level1, nullptr);
  const QString level2Path = ExportAttachTargetToTempFile(level1, &nested.target, 1);
  DDDocClose(level1);
  DDDoc written = openDoc(level2Path.toStdString());
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(markerOf(written), "behind a password");
  DDDocClose(written);
  // A full save: the file starts over with one revision.
  const std::string bytes = readFileBytes(nested.container);
  // An incremental save would keep the old bytes and add a section with its own %%EOF, giving at
  // least two. The search resumes one byte after each match, so it always moves forward and ends.
  size_t revisions = 0;
  for (size_t at = bytes.find("%%EOF"); at != std::string::npos; at = bytes.find("%%EOF", at + 1))
    ++revisions;
  EXPECT_EQ(revisions, 1u);
}

TEST_F(AttachTarget, ALevelThatFailsAnswersFailureAndTheContainerKeepsItsBytes)
{
  const Nested nested = makeNested(folder());
  const std::string before = readFileBytes(nested.container);
  // The first step still resolves and only the second fails, so the failure comes after the
  // container has been opened. Nothing may have been written to it by then.
  YSAttachTarget broken = nested.target;
  broken.posAry[1].key = "missing";
  // The broken target cannot be opened, so an unrelated document stands in as the edited level.
  DDDoc loose = openDoc(tessarin::test::makePdf(folder() + "/loose.pdf", 1));
  ASSERT_NE(loose, nullptr);
  mark(loose, "lost");
  EXPECT_FALSE(PDDocSaveWithAttachTarget(loose, &broken));
  DDDocClose(loose);
  EXPECT_EQ(readFileBytes(nested.container), before);
  EXPECT_EQ(PDDocOpenFromAttachTarget(&broken, 0), nullptr);
}

// The attachment entries refreshed while alive.
struct PanelUpdates {
  struct Update {
    DVDoc doc;
    DabObj fileSpec;
  };
  // The panel proc is a plain function without a context argument, so the records have to be
  // static. The constructor clears them, which keeps entries of an earlier test out.
  static inline std::vector<Update> seen;
  AttachPanelUpdateProc previous;
  // Installs the recorder and keeps the proc it replaces, which the destructor puts back even if
  // an assertion ends the test early.
  PanelUpdates() : previous(SetAttachPanelUpdateProc(&record)) { seen.clear(); }
  ~PanelUpdates() { SetAttachPanelUpdateProc(previous); }
  static void record(DVDoc doc, DabObj fileSpec) { seen.push_back({doc, fileSpec}); }
};

// A container the viewer shows takes the edit in memory for the user to
// save: it becomes modified, its file keeps its bytes and its attachment
// entry is refreshed.
TEST_F(AttachTarget, AContainerShownInTheViewerTakesTheEditInMemory)
{
  const Nested nested = makeNested(folder());
  const std::string before = readFileBytes(nested.container);
  // Shown before the save, so that the save finds this open document instead of going to the file.
  YSDoc* container = openShown(nested.container);
  ASSERT_NE(container, nullptr);
  ASSERT_FALSE(container->isModified());
  // Created only after the container is open, so refreshes caused by opening it are not counted.
  PanelUpdates updates;
  DDDoc level2 = PDDocOpenFromAttachTarget(&nested.target, 0);
  ASSERT_NE(level2, nullptr);
  mark(level2, "in memory");
  EXPECT_TRUE(PDDocSaveWithAttachTarget(level2, &nested.target));
  DDDocClose(level2);

  EXPECT_TRUE(container->isModified());
  EXPECT_EQ(readFileBytes(nested.container), before);
  // The edit is two levels down, yet only one entry is refreshed: the container's own one, for the
  // first step. Level one is not shown and has no entry to refresh.
  ASSERT_EQ(PanelUpdates::seen.size(), 1u);
  EXPECT_EQ(PanelUpdates::seen[0].doc, container->dvDoc());
  EXPECT_TRUE(DabObjEqual(PanelUpdates::seen[0].fileSpec,
                          GetFSObjByPos(container->getPDDoc(), &nested.target.posAry[0])));
  // Read through the open container, the edit is there.
  EXPECT_EQ(markerAt(nested.target), "in memory");
}

TEST_F(AttachTarget, WithLevelOneShownOnlyLevelTwoIsExported)
{
  const Nested nested = makeNested(folder());
  const YSAttachTarget first = cut(nested.target, 1);
  // Level one is shown while its container is not, so only the attachment itself can be found
  // among the open documents.
  YSDoc* shown = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&first, true, nullptr));
  ASSERT_NE(shown, nullptr);
  settle();
  EXPECT_EQ(pageCount(shown->getPDDoc()), 2);
  // The second argument is the index of a step: 0 asks for the document after the first step,
  // which is level one, even though the target goes on to level two.
  EXPECT_EQ(FindAttachDoc(&nested.target, 0), shown);
  // The same file under another spelling is the same container.
  YSAttachTarget respelled = nested.target;
  respelled.strPathContainerDoc = QString::fromStdString(folder() + "/./container.pdf");
  EXPECT_EQ(FindAttachDoc(&respelled, 0), shown);
  // Opening a target that is already shown hands back the same document, not a second one.
  EXPECT_EQ(DVDocOpenFromAttachTarget(&first, true, nullptr), shown->dvDoc());
  // From another thread the search runs on the main thread meanwhile.
  YSDoc* fromThread = nullptr;
  // Only the flag is atomic. The plain pointer may be read because that happens after join, when
  // the worker has finished writing it.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    fromThread = FindAttachDoc(&nested.target, 0);
    done = true;
  });
  // The main thread has to keep processing events: the worker's search waits for it, so going
  // straight to join would leave each thread waiting for the other.
  while (!done)
    QApplication::processEvents();
  worker.join();
  EXPECT_EQ(fromThread, shown);

  // The container is not read again.
  ASSERT_TRUE(QFile::rename(QString::fromStdString(nested.container),
                            QString::fromStdString(nested.container + ".away")));
  // With the container moved away, level two can come only from the level one on show.
  DDDoc level2 = PDDocOpenFromAttachTarget(&nested.target, 0);
  EXPECT_EQ(pageCount(level2), 3);
  if (level2)
    DDDocClose(level2);
}

TEST_F(AttachTarget, SavingAShownLevelTwoWritesThroughToTheContainer)
{
  const Nested nested = makeNested(folder());
  YSDoc* level2 = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&nested.target, true, nullptr));
  ASSERT_NE(level2, nullptr);
  settle();
  EXPECT_TRUE(level2->isAttached());
  EXPECT_EQ(pageCount(level2->getPDDoc()), 3);
  mark(level2->getPDDoc(), "from the viewer");
  EXPECT_TRUE(level2->canSave());
  EXPECT_TRUE(level2->save());
  // Closed before markerAt runs, so the marker comes from the container file and not from a
  // document that is still open.
  level2->close(true);
  settle();
  EXPECT_EQ(markerAt(nested.target), "from the viewer");

  // A container that is gone: the save says so and answers false, also
  // through the viewer's entry.
  level2 = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&nested.target, true, nullptr));
  ASSERT_NE(level2, nullptr);
  settle();
  // The container disappears while its attachment is still shown, so opening has succeeded and
  // only writing back can fail.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(nested.container)));
  mark(level2->getPDDoc(), "kept here");
  // Cleared so that the one message counted below belongs to this save.
  alerts.messages.clear();
  EXPECT_FALSE(level2->save());
  ASSERT_EQ(alerts.messages.size(), 1);
  EXPECT_TRUE(alerts.messages[0].contains(QStringLiteral("container.pdf")));
  // The same failure through the C entry, which answers 0 and not false.
  EXPECT_EQ(DVDocSaveBackToContainer(level2->dvDoc()), 0);
}

TEST_F(AttachTarget, ClosingAContainerClosesItsAttachedDocumentsFirst)
{
  const Nested nested = makeNested(folder());
  YSDoc* container = openShown(nested.container);
  ASSERT_NE(container, nullptr);
  const YSAttachTarget first = cut(nested.target, 1);
  // Both levels are shown next to the container and neither is changed, so no question about
  // saving can get in the way of closing.
  YSDoc* level1 = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&first, true, nullptr));
  YSDoc* level2 = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&nested.target, true, nullptr));
  ASSERT_NE(level1, nullptr);
  ASSERT_NE(level2, nullptr);
  EXPECT_EQ(pageCount(level1->getPDDoc()), 2);
  EXPECT_EQ(pageCount(level2->getPDDoc()), 3);
  settle();
  // Only the container is told to close; both attached documents must be gone from the
  // controller's list as a result.
  EXPECT_TRUE(container->close(false));
  settle();
  EXPECT_FALSE(isOpen(level1));
  EXPECT_FALSE(isOpen(level2));
}

TEST_F(AttachTarget, AGoToEChainOpensTheEmbeddedLevelAndClimbingAboveTheTopOpensNothing)
{
  const Nested nested = makeNested(folder());
  YSDoc* container = openShown(nested.container);
  ASSERT_NE(container, nullptr);
  const DDDoc pd = container->getPDDoc();
  const DabDoc dab = DDDocGetDabDoc(pd);
  // Builds one link of a target chain: R is the relation, "C" for down into a child and "P" for up
  // to the parent, N the name of the attachment and T the next link. N and T are left out when
  // empty or null, which is how a chain ends.
  auto step = [&](const char* relation, const QByteArray& key, DabObj next) {
    DabObj dict = DabNewDict(dab, 0, 3);
    DabDictPut(dict, DUAtomFromString("R"), DabNewName(dab, 0, DUAtomFromString(relation)));
    if (!key.isEmpty())
      DabDictPut(dict, DUAtomFromString("N"),
                 DabNewString(dab, 0, key.constData(), int32_t(key.size())));
    if (DabObjGetType(next) != DAB_T_NULL)
      DabDictPut(dict, DUAtomFromString("T"), next);
    return dict;
  };
  auto goToE = [&](DabObj target) {
    DDAction action = DDActionNew(pd, DUAtomFromString("GoToE"));
    DabDictPut(DDActionGetDabObj(action), DUAtomFromString("T"), target);
    DabDictPut(DDActionGetDabObj(action), DUAtomFromString("NewWindow"), DabNewBoolean(dab, 0, 1));
    return action;
  };
  // Built from the inside out: the link for level two is made first and becomes the T of the link
  // for level one, so reading starts at the container and goes down.
  const DabObj down =
      step("C", nested.target.posAry[0].key, step("C", nested.target.posAry[1].key, DabNewNull()));
  YSDoc* level2 = YSDoc::fromDVDoc(DVDocOpenFromGoToEAction(container->dvDoc(), goToE(down)));
  ASSERT_NE(level2, nullptr);
  settle();
  EXPECT_EQ(pageCount(level2->getPDDoc()), 3);
  // The opened document remembers both steps from the container file, as if it had been opened
  // from an attachment target. Saving back relies on that.
  ASSERT_EQ(level2->getAttachTarget().posAry.size(), 2u);
  EXPECT_TRUE(YuIsSamePath(level2->getAttachTarget().strPathContainerDoc,
                           nested.target.strPathContainerDoc));

  // The container is not attached to anything, so its parent does not exist and the result is
  // null.
  EXPECT_EQ(DVDocOpenFromGoToEAction(container->dvDoc(), goToE(step("P", {}, DabNewNull()))),
            nullptr);
}

TEST_F(AttachTarget, RevertReopensAnAttachedDocumentFromItsContainer)
{
  const Nested nested = makeNested(folder());
  const YSAttachTarget first = cut(nested.target, 1);
  YSDoc* level1 = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&first, true, nullptr));
  ASSERT_NE(level1, nullptr);
  settle();
  // Reverting acts on the active document, so level one must be in front before the command runs.
  ASSERT_EQ(DVAppGetActiveDoc(), level1->dvDoc());
  mark(level1->getPDDoc(), "dropped");
  ASSERT_TRUE(CanRevertToLastSave());
  // The answer is queued beforehand, because the question is put while RevertToLastSave is still
  // running.
  alerts.buttons = {1};
  RevertToLastSave();
  settle();
  EXPECT_FALSE(isOpen(level1));
  // The old document is gone, so the reopened one is looked up by target. It has the same 2 pages
  // but no marker, because the edit never reached the container.
  YSDoc* reopened = FindAttachDoc(&first, 0);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(pageCount(reopened->getPDDoc()), 2);
  EXPECT_EQ(markerOf(reopened->getPDDoc()), "");
}

TEST_F(AttachTarget, RevertingAContainerClosesItsChangedAttachedDocumentsUnasked)
{
  const Nested nested = makeNested(folder());
  YSDoc* container = openShown(nested.container);
  ASSERT_NE(container, nullptr);
  const YSAttachTarget first = cut(nested.target, 1);
  YSDoc* level1 = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&first, true, nullptr));
  ASSERT_NE(level1, nullptr);
  ASSERT_NE(level1, container);
  settle();
  // Both documents carry unsaved changes, so closing either in the ordinary way would lead to a
  // save question.
  mark(level1->getPDDoc(), "dropped");
  mark(container->getPDDoc(), "dropped too");
  // Opening the attachment left it in front; without this step the revert would act on level one.
  YuAVDocActivate(container->dvDoc());
  settle();
  ASSERT_EQ(DVAppGetActiveDoc(), container->dvDoc());

  // Only the revert question; an unanswered save question would cancel.
  alerts.messages.clear();
  // One answer for one question. The message count of 1 below shows that no save question followed
  // for the changed attachment.
  alerts.buttons = {1};
  RevertToLastSave();
  settle();
  EXPECT_EQ(alerts.messages.size(), 1);
  EXPECT_FALSE(isOpen(level1));
  EXPECT_FALSE(isOpen(container));
  // The reopened container is a new document, so it is taken from the front and not through the
  // old pointer. Both markers are empty: neither edit was written.
  DVDoc reopened = DVAppGetActiveDoc();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(markerOf(DVDocGetDDDoc(reopened)), "");
  EXPECT_EQ(markerAt(first), "");
}

namespace {

// Records what the portfolio side is asked to show and to keep.
class RecordingPackages final : public YSPackageQueries {
public:
  // Puts itself in place of the current package queries and keeps the former ones, which the
  // destructor restores. It must therefore exist before the call under test and not outlive the
  // test.
  RecordingPackages() : previous_(YSSetPackageQueries(this)) {}
  ~RecordingPackages() override { YSSetPackageQueries(previous_); }
  // Keeps the type of the file specification and not the object, so the record does not depend on
  // the object staying valid.
  void showPackageObj(DVDoc package, DabObj fileSpec) override
  {
    shown.emplace_back(package, DabObjGetType(fileSpec));
  }
  // Only the document set as member has a package; by default both are null and no document
  // belongs to a portfolio.
  DVDoc packageDoc(DVDoc doc) override { return doc == member ? package : nullptr; }
  void addObjFileNamePair(DabObj, const QString& path) override { added << path; }
  void removeObjFilePair(DabObj, const QString& path) override { removed << path; }

  std::vector<std::pair<DVDoc, int32_t>> shown;
  QStringList added, removed;
  // member is shown in package's tab.
  DVDoc member = nullptr, package = nullptr;

private:
  YSPackageQueries* previous_;
};

} // namespace

TEST_F(AttachTarget, AMemberOfAPortfolioShowsInThePortfolioNotInATabOfItsOwn)
{
  // The Collection entry in the root is what makes the container a portfolio; otherwise it is the
  // same chain as elsewhere.
  const Nested nested = makeNested(folder(), "/Collection << /View /D >>");
  const YSAttachTarget member = cut(nested.target, 1);
  RecordingPackages packages;
  YSDoc* opened = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&member, true, nullptr));
  settle();
  ASSERT_NE(opened, nullptr);
  // Exactly one document is open and it is the container: the member was asked for, but the tab
  // belongs to the portfolio, and its own target is not an attached one.
  EXPECT_EQ(YSDocumentController::shared().documents(), QList<YSDoc*>{opened});
  EXPECT_TRUE(YuIsSamePath(opened->getFilePath(), QString::fromStdString(nested.container)));
  EXPECT_FALSE(opened->getAttachTarget().isAttached());
  ASSERT_EQ(packages.shown.size(), 1u);
  EXPECT_EQ(packages.shown[0].first, opened->dvDoc());
  EXPECT_EQ(packages.shown[0].second, DAB_T_DICT) << "the member's file specification";
  // The member's exported file is kept while the tab takes it, then let go.
  ASSERT_EQ(packages.added.size(), 1);
  EXPECT_EQ(packages.removed, packages.added);
}

TEST_F(AttachTarget, AnEncryptedContainerOnTheWayAsksForItsPassword)
{
  const Nested nested = makeNested(folder());
  const std::string locked = folder() + "/locked.pdf";
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(nested.container, locked, "u", "o", 128, true));
  // Only the container path changes; the first step's key is still valid, since encrypting keeps
  // the attachment names.
  YSAttachTarget first = cut(nested.target, 1);
  first.strPathContainerDoc = QString::fromStdString(locked);

  HFTInit();
  HFT viewer = DUGetHFTByNameAndVersion(DUAtomFromString("ZodeDiva"), 0x90000);
  ASSERT_NE(viewer, nullptr);
  // Static, because the replacement below must be a plain function and so cannot capture anything.
  // It is set to 0 again on each run, as a static keeps its value.
  static int asked = 0;
  asked = 0;
  // The unary plus turns the lambda without captures into a function pointer. The replacement
  // answers in place of the dialog and counts how often it is asked.
  HFTReplaceEntry(viewer, 209, reinterpret_cast<void*>(+[](DDDoc, int32_t, void** out) -> DUBool {
                    ++asked;
                    // Two bytes hold "u" and its terminating zero. The block comes from DUmalloc
                    // and is not freed here, so it passes to the caller along with the result 1.
                    char* word = static_cast<char*>(DUmalloc(2));
                    std::memcpy(word, "u", 2);
                    *out = word;
                    return 1;
                  }),
                  0);
  YSDoc* level1 = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&first, true, nullptr));
  settle();
  // Exactly one request: the container's password is not asked for a second time while the
  // attachment is exported and shown.
  EXPECT_EQ(asked, 1);
  ASSERT_NE(level1, nullptr);
  EXPECT_EQ(pageCount(level1->getPDDoc()), 2);
  level1->close(true);
  settle();
  HFTUnInit();
}

TEST_F(AttachTarget, ATemporaryDocumentOfAContainerThatIsNoPdfIsNamedByItsOwnFile)
{
  const Nested nested = makeNested(folder());
  const YSAttachTarget first = cut(nested.target, 1);
  YSDoc* level1 = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&first, true, nullptr));
  ASSERT_NE(level1, nullptr);
  settle();
  // A record names the document's own file only if the document is temporary and its container is
  // no PDF. The extension is compared without regard to case, so report.PDF counts as a PDF and
  // keeps its path, and a document that is not temporary keeps report.docx.
  struct Case {
    const char* container;
    bool temporary;
    bool ownFile; // the record names the document's own file
  } cases[] = {
      {"/elsewhere/report.docx", true, true},
      {"/elsewhere/report.PDF", true, false},
      {"/elsewhere/report.docx", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.container);
    // Each case starts again from the original target, because the query below may replace the
    // container path stored in the document.
    YSAttachTarget target = first;
    target.strPathContainerDoc = QString::fromUtf8(c.container);
    level1->setAttachTarget(target);
    level1->setTemp(c.temporary);
    _t_DVEmbedFilePath* path = DVDocGetEmbedPath(level1->dvDoc());
    ASSERT_NE(path, nullptr);
    const QString named = NSStringFromASPath(nullptr, path->containerPath);
    const QString expected = c.ownFile ? level1->getFilePath() : target.strPathContainerDoc;
    EXPECT_EQ(named, expected);
    // Asking for the record also changes the document: the name it answers with is stored in the
    // document's target.
    EXPECT_EQ(level1->getAttachTarget().strPathContainerDoc, expected) << "kept from now on";
    EXPECT_EQ(path->levelCount, 1);
    DVFreeEmbedFilePath(path);
  }
  // The last case left the document marked as not temporary; it becomes temporary again before it
  // is closed.
  level1->setTemp(true);
}

TEST_F(AttachTarget, AnEmbedPathOfAShownDocumentActivatesItInsteadOfOpeningItAgain)
{
  const Nested nested = makeNested(folder());
  YSDoc* container = openShown(nested.container);
  ASSERT_NE(container, nullptr);
  YSDoc* level2 = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&nested.target, true, nullptr));
  ASSERT_NE(level2, nullptr);
  // Level two must really be a document of its own, or finding it again further down would prove
  // nothing.
  ASSERT_EQ(pageCount(level2->getPDDoc()), 3) << "the attachment, not its container";
  settle();
  // The container is brought to the front, so that the activation of level two can be seen as a
  // change.
  YuAVDocActivate(container->dvDoc());
  settle();
  ASSERT_EQ(DVAppGetActiveDoc(), container->dvDoc());
  // Counted before the call; the same number afterwards shows that no second copy was opened.
  const qsizetype open = YSDocumentController::shared().documents().size();

  _t_DVEmbedFilePath* path = DVDocGetEmbedPath(level2->dvDoc());
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(DVDocOpenFromEmbedPath(path), level2->dvDoc());
  DVFreeEmbedFilePath(path);
  settle();
  EXPECT_EQ(YSDocumentController::shared().documents().size(), open);
  EXPECT_EQ(DVAppGetActiveDoc(), level2->dvDoc()) << "brought to the front";
}

TEST_F(AttachTarget, AGoToEOfAPortfolioMemberNamesItsFileFromWhereThePortfolioLies)
{
  // The member lies one folder below the portfolio, and other.pdf lies next to the portfolio.
  // Resolved from the member's folder, the name would lead to members/other.pdf, which does not
  // exist.
  QDir().mkpath(QString::fromStdString(folder() + "/members"));
  YSDoc* member = openShown(tessarin::test::makePdf(folder() + "/members/member.pdf", 1));
  YSDoc* portfolio = openShown(tessarin::test::makePdf(folder() + "/portfolio.pdf", 1));
  tessarin::test::makePdf(folder() + "/other.pdf", 3);
  ASSERT_NE(member, nullptr);
  ASSERT_NE(portfolio, nullptr);
  RecordingPackages packages;
  // From here on the member counts as shown in the portfolio's tab, which is what moves the
  // starting folder for relative names.
  packages.member = member->dvDoc();
  packages.package = portfolio->dvDoc();

  const DDDoc pd = member->getPDDoc();
  DDAction action = DDActionNew(pd, DUAtomFromString("GoToE"));
  const DabDoc dab = DDDocGetDabDoc(pd);
  DabDictPut(DDActionGetDabObj(action), DUAtomFromString("F"),
             DabNewString(dab, 0, "other.pdf", 9));
  DabDictPut(DDActionGetDabObj(action), DUAtomFromString("NewWindow"), DabNewBoolean(dab, 0, 1));
  YSDoc* other = YSDoc::fromDVDoc(DVDocOpenFromGoToEAction(member->dvDoc(), action));
  settle();
  ASSERT_NE(other, nullptr);
  // Three pages identify other.pdf, since the member and the portfolio have one page each.
  EXPECT_EQ(pageCount(other->getPDDoc()), 3);
}

TEST_F(AttachTarget, AnEntryExportsUnderItsNameCleanedAndCutTo255Characters)
{
  const std::string container = tessarin::test::makePdf(folder() + "/names.pdf", 1);
  const std::string inner = tessarin::test::makePdf(folder() + "/inner.pdf", 2);
  embedInto(container, inner);
  YSDoc* doc = openShown(container);
  ASSERT_NE(doc, nullptr);
  const DabObj spec = GetFSObjFromPDDoc2(doc->getPDDoc(), QStringLiteral("Untitled Object 000"));
  ASSERT_EQ(DabObjGetType(spec), DAB_T_DICT);
  // 19 is the length of the key "Untitled Object 000", under which the embedded file was found
  // just above.
  const YSAttachItem item(spec, "Untitled Object 000", 19);
  // 304 characters in all. The cut takes them from the stem and keeps the extension: 251 letters
  // and the 4 characters of ".pdf" make 255.
  const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".pdf");
  struct Case {
    QString stored;
    QString exported;
  };
  // Slashes are dropped wherever they stand, so a stored name cannot point into a folder, and an
  // empty name falls back to "Untitled".
  const Case cases[] = {
      {QStringLiteral("/lead.pdf"), QStringLiteral("lead.pdf")},
      {QStringLiteral("trail/.pdf"), QStringLiteral("trail.pdf")},
      {longName, QString(251, QLatin1Char('a')) + QStringLiteral(".pdf")},
      {QString(), QStringLiteral("Untitled")},
  };
  const DabDoc dab = DDDocGetDabDoc(doc->getPDDoc());
  for (const Case& c : cases) {
    // A file specification can carry its name in both UF and F; with UF removed, the export has to
    // use the F that each case sets.
    DabDictRemove(spec, DUAtomFromString("UF"));
    const QByteArray bytes = c.stored.toLatin1();
    DabDictPut(spec, DUAtomFromString("F"),
               DabNewString(dab, 0, bytes.constData(), int32_t(bytes.size())));
    const QString path = ExportAttachItemToTempFile(doc, &item);
    ASSERT_FALSE(path.isEmpty()) << c.stored.toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), c.exported) << c.stored.toStdString();
    // The name differs from case to case but the content must not: each export has the size of the
    // embedded file.
    EXPECT_EQ(QFileInfo(path).size(), QFileInfo(QString::fromStdString(inner)).size());
    QFile::remove(path);
  }
}

TEST_F(AttachTarget, AShownLevelIsFoundOnlyUnderItsContainerSpelledWithTheSameLetterCase)
{
  const Nested nested = makeNested(folder());
  const YSAttachTarget first = cut(nested.target, 1);
  YSDoc* shown = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&first, true, nullptr));
  ASSERT_NE(shown, nullptr);
  settle();
  ASSERT_EQ(FindAttachDoc(&nested.target, 0), shown);
  // Only the letter case of the file name changes. This is the counterpart to the "/./" spelling,
  // which is still taken for the same file.
  YSAttachTarget upper = nested.target;
  upper.strPathContainerDoc.replace(QStringLiteral("container.pdf"),
                                    QStringLiteral("Container.pdf"));
  EXPECT_EQ(FindAttachDoc(&upper, 0), nullptr);
  // Neither a level beyond the steps nor a target without steps names a
  // shown document; the latter opens the container itself, kept on close.
  EXPECT_EQ(FindAttachDoc(&nested.target, 2), nullptr);
  // A negative index is answered with null like one past the end, so callers need not check the
  // range first.
  EXPECT_EQ(FindAttachDoc(&nested.target, -1), nullptr);
  const YSAttachTarget none = cut(nested.target, 0);
  EXPECT_EQ(FindAttachDoc(&none, 0), nullptr);
  DDDoc container = PDDocOpenFromAttachTarget(&none, 0);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(DDDocGetFlags(container) & DD_DOC_DELETE_ON_CLOSE, 0u);
  DDDocClose(container);
}
