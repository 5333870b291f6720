// The annotation services table "RARA:Annot" and the markup handlers in
// the started program with the bundle loaded: a note's text stored through
// the table survives saving and undoes; an annotation deleted with undo
// data comes back, and a restore after its page went fails cleanly; other
// entries say they are not implemented. Over a highlight the comment
// tooltip shows its comment; a click selects a note, Delete removes it and
// Ctrl+Z brings it back.
#include "AnnotsBundle.h"

#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/YSCommentTooltip.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace annots_test;

using DeleteEntry = void* (*)(DVDoc, int32_t, DDAnnot);
using RestoreEntry = DUBool (*)(DUBool, void*);
using ReleaseEntry = void (*)(void*);
using StoreTextEntry = void (*)(DDPage, DDAnnot, const uint16_t*);
using PlainEntry = uintptr_t (*)();

// Page 0: a note with its pop-up, a file attachment, a highlight with a
// comment; pages 1 and 2 are empty.
std::string writeMarkups(const QString& path)
{
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  int page[3];
  for (int& p : page)
    p = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  // Reserved ahead of its body because note and pop-up point at each other: the pop-up's /Parent
  // needs the note's number, and the note's /Popup needs the pop-up's.
  const int note = w.reserve();
  const int popup =
      w.add("<< /Type /Annot /Subtype /Popup /Rect [300 600 500 700] /Parent " + ref(note) + " >>");
  w.set(note, "<< /Type /Annot /Subtype /Text /Rect [100 650 120 670] /T (Ann) /Contents (old) "
              "/Popup " +
                  ref(popup) + " >>");
  const int attachment = w.add("<< /Type /Annot /Subtype /FileAttachment /Rect [100 500 120 520] "
                               "/FS << /Type /Filespec /F (a.txt) >> >>");
  // The quad covers the same box as /Rect, 100 to 300 across and 300 to 330 up, so a point such as
  // (200, 315) is inside both.
  const int highlight =
      w.add("<< /Type /Annot /Subtype /Highlight /Rect [100 300 300 330] /T (Bo) "
            "/Contents (Check this) /QuadPoints [100 330 300 330 100 300 300 300] >>");
  const std::string box = "/MediaBox [0 0 612 792] /Parent " + ref(pages);
  // This order fixes the indexes the tests rely on: note 0, pop-up 1, attachment 2, highlight 3.
  // Reordering it changes what annotAt(pd, 0, 2) and the index checks mean.
  w.set(page[0], "<< /Type /Page " + box + " /Annots [" + ref(note) + " " + ref(popup) + " " +
                     ref(attachment) + " " + ref(highlight) + "] >>");
  w.set(page[1], "<< /Type /Page " + box + " >>");
  w.set(page[2], "<< /Type /Page " + box + " >>");
  w.set(pages, "<< /Type /Pages /Count 3 /Kids [" + ref(page[0]) + " " + ref(page[1]) + " " +
                   ref(page[2]) + "] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

// Stands in for the comment tooltip while it lives and records each shown text as "author: text".
// The constructor keeps what installing returned and the destructor installs that again, so the
// object must stay in scope for as long as the test hovers.
struct Tooltips final : YSCommentTooltip {
  Tooltips() : previous(YSInstallCommentTooltip(this)) {}
  ~Tooltips() override { YSInstallCommentTooltip(previous); }
  void show(const QString& author, const QString& text, const QString&, int32_t, QPoint) override
  {
    shown << author + QStringLiteral(": ") + text;
  }
  void hide() override {}
  YSCommentTooltip* previous;
  QStringList shown;
};

// Asks for version 1 of the table. The callers assert that the result is not null before they
// index into it.
HFT annotTable()
{
  return DUGetHFTByNameAndVersion(DUAtomFromString("RARA:Annot"), 1);
}

// The cast checks nothing, so Proc has to match slot n. The pairs used here are 1 restore, 2
// delete, 3 release and 8 store text; slot 9 takes a file path, and 4 to 7 are called without
// arguments.
template <class Proc> Proc entry(HFT table, int n)
{
  return reinterpret_cast<Proc>(table[n]);
}

// Acquires the page and releases it again within the call, so callers hold no page reference, and
// each call counts afresh after a change.
int32_t annotCount(DDDoc doc, int32_t page)
{
  DDPage p = DDDocAcquirePage(doc, page);
  const int32_t count = DDPageGetNumAnnots(p);
  DDPageRelease(p);
  return count;
}

int32_t indexOf(DDDoc doc, int32_t page, DDAnnot annot)
{
  DDPage p = DDDocAcquirePage(doc, page);
  const int32_t index = DDPageGetAnnotIndex(p, annot);
  DDPageRelease(p);
  return index;
}

// The length is taken from the string object, not from a terminator, because UTF-16 text has zero
// bytes inside it. A null result becomes an empty string, so a missing entry and an empty one look
// alike to the caller.
std::string contentsOf(DDAnnot annot)
{
  int32_t length = 0;
  const char* bytes =
      DabStringValue(DabDictGet(DDAnnotGetDabObj(annot), DUAtomFromString("Contents")), &length);
  return bytes ? std::string(bytes, size_t(length)) : std::string();
}

class AnnotServicesEndToEnd : public BundleTest {};

TEST_F(AnnotServicesEndToEnd, StoredNoteTextSurvivesSavingAndUndoes)
{
  started_app::run([] {
    QTemporaryDir files;
    const std::string file = writeMarkups(files.filePath("notes.pdf"));
    YSDoc* doc = started_app::openDocument(file);
    ASSERT_NE(doc, nullptr);
    HFT table = annotTable();
    ASSERT_NE(table, nullptr);
    const DDDoc pd = DVDocGetDDDoc(doc->dvDoc());
    DDPage page = DDDocAcquirePage(pd, 0);
    const DDAnnot note = DDPageGetAnnot(page, 0);
    const std::u16string typed = u"Typed \u00e9 text";
    // The entry receives no length, so the text is passed zero-terminated through c_str().
    entry<StoreTextEntry>(table, 8)(page, note, reinterpret_cast<const uint16_t*>(typed.c_str()));
    DDPageRelease(page);
    EXPECT_TRUE(DDDocGetFlags(pd) & DD_DOC_MODIFIED);
    // The stored form is big-endian UTF-16 behind the mark FE FF: 2 bytes plus 12 characters of 2
    // bytes each gives 26. The explicit count is needed, since without it the literal would end at
    // its first zero byte, right after the mark.
    EXPECT_EQ(contentsOf(note), std::string("\xFE\xFF\0T\0y\0p\0e\0d\0 \0\xE9\0 \0t\0e\0x\0t", 26));

    doc->undoList()->undo();
    EXPECT_EQ(contentsOf(note), "old");
    // Redone before saving, so the file must hold the typed text and not "old".
    doc->undoList()->redo();
    ASSERT_TRUE(DVDocDoSave(doc->dvDoc()));
    // The document is closed before the file is opened again, so the checks below read what was
    // written to disk.
    YSDocumentController::shared().closeAll();

    DDDoc reopened = tessarin::test::openDoc(file);
    ASSERT_NE(reopened, nullptr);
    const DDAnnot stored = annotAt(reopened, 0, 0);
    int32_t length = 0;
    const char* bytes =
        DabStringValue(DabDictGet(DDAnnotGetDabObj(stored), DUAtomFromString("Contents")), &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, size_t(length)),
              std::string("\xFE\xFF\0T\0y\0p\0e\0d\0 \0\xE9\0 \0t\0e\0x\0t", 26));
    // writeMarkups gives the note no /M, the modification date, so finding one here means it was
    // added after the fixture was written.
    EXPECT_NE(DabObjGetType(DabDictGet(DDAnnotGetDabObj(stored), DUAtomFromString("M"))),
              DAB_T_NULL);
    DDDocClose(reopened);
  });
}

TEST_F(AnnotServicesEndToEnd, DeletedAnnotationsComeBackUnlessTheirPageWent)
{
  started_app::run([] {
    Notes notes;
    QTemporaryDir files;
    YSDoc* doc = started_app::openDocument(writeMarkups(files.filePath("notes.pdf")));
    ASSERT_NE(doc, nullptr);
    HFT table = annotTable();
    ASSERT_NE(table, nullptr);
    const DVDoc dv = doc->dvDoc();
    const DDDoc pd = DVDocGetDDDoc(dv);

    // The attachment: deleted, restored at its place, deleted again.
    const DDAnnot attachment = annotAt(pd, 0, 2);
    // The returned pointer is an opaque record of the deletion. It is passed to the restore entry
    // as often as needed and then given to the release entry once, after its last use.
    void* undo = entry<DeleteEntry>(table, 2)(dv, 0, attachment);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(annotCount(pd, 0), 3);
    // The first argument is the state wanted: 1 puts the annotation back, 0 deletes it again.
    // Asking for the state it is already in returns false.
    EXPECT_FALSE(entry<RestoreEntry>(table, 1)(0, undo)) << "already deleted";
    EXPECT_TRUE(entry<RestoreEntry>(table, 1)(1, undo));
    EXPECT_EQ(annotCount(pd, 0), 4);
    // Index 2 is its old place between pop-up and highlight; an annotation merely appended would
    // be at 3.
    EXPECT_EQ(indexOf(pd, 0, attachment), 2);
    EXPECT_TRUE(entry<RestoreEntry>(table, 1)(0, undo));
    EXPECT_EQ(annotCount(pd, 0), 3);
    entry<ReleaseEntry>(table, 3)(undo);

    // The note goes with its pop-up; once the page is deleted, nothing
    // comes back and nothing else changes.
    const DDAnnot note = annotAt(pd, 0, 0);
    undo = entry<DeleteEntry>(table, 2)(dv, 0, note);
    ASSERT_NE(undo, nullptr);
    // The attachment is already gone, so 3 were left; taking note and pop-up together leaves just
    // the highlight.
    EXPECT_EQ(annotCount(pd, 0), 1);
    // Removes page 0 alone, after which the former page 1 is page 0. The count taken next
    // therefore belongs to a different page, and the failed restore must not add the note there.
    DDDocDeletePages(pd, 0, 0, nullptr, nullptr);
    const int32_t left = annotCount(pd, 0);
    EXPECT_FALSE(entry<RestoreEntry>(table, 1)(1, undo));
    EXPECT_EQ(annotCount(pd, 0), left);
    // The record is released even though its restore failed.
    entry<ReleaseEntry>(table, 3)(undo);

    EXPECT_EQ(entry<DeleteEntry>(table, 2)(dv, 7, note), nullptr) << "no such page";

    // The PDF of a screen capture opens as a document of its own.
    const std::string capture = files.filePath("capture.pdf").toStdString();
    tessarin::test::makePdf(capture, std::vector<tessarin::test::PageSpec>(1));
    // Compared with the count from just before the call, because the first document is still open.
    const int64_t open = YSDocumentController::shared().numDocs();
    entry<void (*)(const char*)>(table, 9)(capture.c_str());
    settle();
    EXPECT_EQ(YSDocumentController::shared().numDocs(), open + 1);
    // Nothing may have been reported up to here, or the first pass below would read an older
    // message as its own.
    EXPECT_TRUE(notes.messages.isEmpty());
    // Each pass clears the messages, so value(0) is the report of the entry just called. If an
    // entry reported nothing, value(0) is empty and the check fails without indexing past the end.
    for (int unused : {4, 5, 6, 7}) {
      entry<PlainEntry>(table, unused)();
      EXPECT_TRUE(notes.messages.value(0).contains(QStringLiteral("not implemented"))) << unused;
      notes.messages.clear();
    }
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(AnnotServicesEndToEnd, HoverClickDeleteAndUndoOnMarkups)
{
  started_app::run([] {
    Tooltips tooltips;
    QTemporaryDir files;
    Shown s;
    show(s, writeMarkups(files.filePath("notes.pdf")));
    ASSERT_FALSE(HasFailure());
    const DVDoc dv = s.doc->dvDoc();
    const DDDoc pd = DVDocGetDDDoc(dv);
    QAbstractScrollArea* area = s.area;
    auto at = [&](double x, double y) { return onViewport(s, 0, x, y); };

    // The middle of the highlight, whose /T and /Contents make up the expected "Bo: Check this".
    QTest::mouseMove(area->viewport(), at(200, 315));
    settle();
    EXPECT_EQ(tooltips.shown.value(0), QStringLiteral("Bo: Check this"));

    // The middle of the note's rectangle, 100 to 120 across and 650 to 670 up.
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, at(110, 660));
    settle();
    ASSERT_EQ(DVDocGetSelectionType(dv), DUAtomFromString("Annotation"));
    // Taken before the deletion so that, after the undo, the index check can show that this same
    // annotation is back at place 0.
    const DDAnnot note = annotAt(pd, 0, 0);

    // Delete is sent to the page view, which is given the focus first; the undo and redo keys go
    // to the frame window.
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Delete);
    settle();
    EXPECT_EQ(annotCount(pd, 0), 2) << "the note and its pop-up";
    QTest::keyClick(s.doc->frameWindow(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    ASSERT_EQ(annotCount(pd, 0), 4);
    EXPECT_EQ(indexOf(pd, 0, note), 0);
    // Ctrl+Y redoes, as Ctrl+Shift+Z does.
    QTest::keyClick(s.doc->frameWindow(), Qt::Key_Y, Qt::ControlModifier);
    settle();
    EXPECT_EQ(annotCount(pd, 0), 2) << "the delete again";
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(AnnotServicesEndToEnd, HitTestsSeeEveryAnnotationChangeAtOnce)
{
  started_app::run([] {
    QTemporaryDir files;
    Shown s;
    show(s, writeMarkups(files.filePath("notes.pdf")));
    ASSERT_FALSE(HasFailure());
    HFT table = annotTable();
    ASSERT_NE(table, nullptr);
    const DVDoc dv = s.doc->dvDoc();
    const DDDoc pd = DVDocGetDDDoc(dv);
    const DabDoc cos = DDDocGetDabDoc(pd);
    // What the page view finds at a point of the shown page 0.
    auto hitAt = [&](float x, float y) {
      // The points are given in page space, but the hit test takes device coordinates, so each one
      // is converted through the view first.
      const _t_DUFixedPoint p{FloatToDUFixed(x), FloatToDUFixed(y)};
      int32_t dx = 0, dy = 0;
      DVPageViewPointToDevice(s.view, &p, &dx, &dy);
      DDAnnot found{};
      DVPageViewIsAnnotAtPoint(s.view, dx, dy, &found);
      return found;
    };
    auto isNull = [](DDAnnot a) { return DabObjGetType(DDAnnotGetDabObj(a)) == DAB_T_NULL; };
    // Builds [left bottom right top] for a box of 20 by 20, the attachment's own size: rect(400,
    // 500) gives 400 500 420 520. Putting each number at the current length appends it.
    auto rect = [&](int32_t left, int32_t bottom) {
      const DabObj r = DabNewArray(cos, 0, 4);
      for (int32_t v : {left, bottom, left + 20, bottom + 20})
        DabArrayPut(r, DabArrayLength(r), DabNewInteger(cos, 0, v));
      return r;
    };
    const DDAnnot attachment = annotAt(pd, 0, 2);
    ASSERT_TRUE(DDAnnotEqual(hitAt(110, 510), attachment));

    // Deleted and restored through the table.
    void* undo = entry<DeleteEntry>(table, 2)(dv, 0, attachment);
    ASSERT_NE(undo, nullptr);
    // No settle() comes between a change and its hit test, here or below; the result has to be
    // right immediately, without waiting for events.
    EXPECT_TRUE(isNull(hitAt(110, 510)));
    EXPECT_TRUE(entry<RestoreEntry>(table, 1)(1, undo));
    EXPECT_TRUE(DDAnnotEqual(hitAt(110, 510), attachment));
    entry<ReleaseEntry>(table, 3)(undo);

    // Moved and hidden by writing its dictionary, which posts no change,
    // then shown and moved back through the annotation calls, which do.
    const DabObj dict = DDAnnotGetDabObj(attachment);
    // The old middle (110, 510) must now miss and the new one (410, 510) must hit, so both points
    // are tried.
    DabDictPut(dict, DUAtomFromString("Rect"), rect(400, 500));
    EXPECT_TRUE(isNull(hitAt(110, 510)));
    EXPECT_TRUE(DDAnnotEqual(hitAt(410, 510), attachment));
    // The rectangle stays as it is, so the miss that follows comes from the hidden flag alone.
    DabDictPut(dict, DUAtomFromString("F"), DabNewInteger(cos, 0, DD_ANNOT_HIDDEN));
    EXPECT_TRUE(isNull(hitAt(410, 510)));
    DDAnnotSetFlags(attachment, 0);
    EXPECT_TRUE(DDAnnotEqual(hitAt(410, 510), attachment));
    // The fixed rectangle is ordered left, top, right, bottom, unlike the PDF array, so 520 comes
    // before 500. It is the attachment's original place.
    const _t_DUFixedRect back{FloatToDUFixed(100), FloatToDUFixed(520), FloatToDUFixed(120),
                              FloatToDUFixed(500)};
    DDAnnotSetRect(attachment, &back);
    EXPECT_TRUE(isNull(hitAt(410, 510)));
    EXPECT_TRUE(DDAnnotEqual(hitAt(110, 510), attachment));

    // Added over empty space.
    DDPage page = DDDocAcquirePage(pd, 0);
    const _t_DUFixedRect place{FloatToDUFixed(200), FloatToDUFixed(160), FloatToDUFixed(260),
                               FloatToDUFixed(100)};
    // Tried before the square exists, so the later hit at (230, 130), the middle of its place, can
    // come from nothing but the new annotation.
    EXPECT_TRUE(isNull(hitAt(230, 130)));
    const DDAnnot square = DDPageCreateAnnot(page, DUAtomFromString("Square"), &place);
    DDPageRelease(page);
    EXPECT_TRUE(DDAnnotEqual(hitAt(230, 130), square));
    YSDocumentController::shared().closeAll();
  });
}

} // namespace
