/*
 * Deletes annotations so that they can be put back, stores an annotation's text with an undo step,
 * opens a file as a document, and fills the table through which callers reach these services.
 * Deletion hands its DeleteUndo to the caller, who passes it to AnnotUndoDelete, alternately
 * restoring and removing, and finally to AnnotReleaseUndo. Text changes work differently:
 * AnnotStoreText gives a TextUndo to the viewer's undo list, which calls back through textUndo,
 * textRedo and textRelease. Both kinds of step check that the document is still open before they
 * touch it.
 */
#include "AnnotTable.h"

#include "AnnotsImports.h"
#include "AnnotsStrings.h"
#include "AnnotsUndo.h"
#include "AnnotsValues.h"

#include <QDateTime>
#include <QString>

#include <cstring>
#include <new>

namespace {

// Undo data: values only, read again from the document at each step.
struct DeleteUndo {
  static constexpr uint32_t kTag = 0x414e4e55; // marks data made here
  uint32_t tag = kTag;
  DDDoc doc = nullptr;
  // Identifies the page itself, since its number may belong to another page by the time of a
  // restore.
  DabObj pageObj{};
  int32_t page = -1;
  DDAnnot annot{};
  // Both this and popupIndex are positions on the page before either annotation was taken off.
  int32_t index = -1;
  DDAnnot popup{};
  // Stays -1 when there is no pop-up or it is not on this page; the pop-up is then left alone in
  // both directions.
  int32_t popupIndex = -1;
  // Tells which way the next step may go: true allows a restore, false a removal.
  bool removed = false;
};

// Data that is null or carries another tag comes back as null, which the callers take as nothing
// to do.
DeleteUndo* undoOf(void* data)
{
  auto* undo = static_cast<DeleteUndo*>(data);
  return undo && undo->tag == DeleteUndo::kTag ? undo : nullptr;
}

// Checked before an annotation kept in undo data is used again, as its object may have gone from
// the document meanwhile.
bool isDict(DDAnnot annot)
{
  return gAnn.DabObjGetType(gAnn.DDAnnotGetDabObj(annot)) == DAB_T_DICT;
}

// The page the undo data was made on, or null when the document closed or
// the page is no longer at its number.
DDPage acquireSamePage(const DeleteUndo& undo)
{
  if (!undo.doc || !gAnn.DVDocFromDDDoc(undo.doc))
    return nullptr;
  // Pages may have been deleted since, so the stored number is held against the current count.
  if (undo.page < 0 || undo.page >= gAnn.DDDocGetNumPages(undo.doc))
    return nullptr;
  DDPage page = gAnn.DDDocAcquirePage(undo.doc, undo.page);
  // If a page was inserted in front, the old number now leads to a different page, which is
  // released here. A page that is returned is the caller's to release.
  if (page && !gAnn.DabObjEqual(gAnn.DDPageGetDabObj(page), undo.pageObj)) {
    gAnn.DDPageRelease(page);
    return nullptr;
  }
  return page;
}

void markChanged(DDDoc doc)
{
  // Adds the one bit to the flags already set; writing it alone would clear the others.
  gAnn.DDDocSetFlags(doc, gAnn.DDDocGetFlags(doc) | DD_DOC_MODIFIED);
}

void removeFrom(DDPage page, DDAnnot annot)
{
  // The position is looked up at the time of removal because an earlier removal may have shifted
  // it. An annotation that is not on the page is passed over.
  const int32_t index = gAnn.DDPageGetAnnotIndex(page, annot);
  if (index >= 0)
    gAnn.DDPageRemoveAnnot(page, index);
}

void putBack(DDPage page, DDAnnot annot, int32_t index)
{
  const int32_t count = gAnn.DDPageGetNumAnnots(page);
  // An index equal to the count is still a valid place, the end of the list. On a page with 3
  // annotations, 3 is used as it is, while 5 or -1 becomes DD_ANNOT_INDEX_END.
  gAnn.DDPageAddAnnot(page, index >= 0 && index <= count ? index : DD_ANNOT_INDEX_END, annot);
}

// The contents before and after one stored text.
struct TextUndo {
  DDDoc doc = nullptr;
  DDAnnot annot{};
  QByteArray before;
  // Keeps a missing /Contents apart from an empty one, so that undo removes the key rather than
  // leaving an empty string.
  bool hadBefore = false;
  QByteArray after;
};

// Dated through the engine, whose change notice redraws the note and its
// open window: the text itself goes in as the object's bytes.
void dateNow(DDAnnot annot)
{
  // The clock is read once, so date and time belong to the same moment even around midnight.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QDate day = now.date();
  const QTime time = now.time();
  _t_DUTimeRec record{};
  record.year = int16_t(day.year());
  record.month = int16_t(day.month());
  record.date = int16_t(day.day());
  record.hour = int16_t(time.hour());
  record.minute = int16_t(time.minute());
  record.second = int16_t(time.second());
  // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
  // days as they are.
  record.day = int16_t(day.dayOfWeek() % 7);
  gAnn.DDAnnotSetDate(annot, &record);
}

void putContents(DDDoc doc, DDAnnot annot, const QByteArray& bytes, bool present)
{
  const DabObj dict = gAnn.DDAnnotGetDabObj(annot);
  if (present)
    gAnn.DabDictPut(dict, AnnotsAtom("Contents"),
                    gAnn.DabNewString(gAnn.DDDocGetDabDoc(doc), 0, bytes.constData(),
                                      static_cast<int32_t>(bytes.size())));
  else
    gAnn.DabDictRemove(dict, AnnotsAtom("Contents"));
  // Comes after the dictionary change, so that the redraw it sets off finds the new text.
  dateNow(annot);
  markChanged(doc);
}

int16_t textStep(DVUndo undo, bool undoing)
{
  auto* step = static_cast<TextUndo*>(gAnn.DVUndoGetData(undo));
  // The document is checked before the annotation, because the annotation's object may be looked
  // at only while its document is open.
  if (!step || !gAnn.DVDocFromDDDoc(step->doc) || !isDict(step->annot))
    return 0;
  return AnnotsFrame([&] {
    // Redo passes true because AnnotStoreText stores a string each time, even an empty one.
    if (undoing)
      putContents(step->doc, step->annot, step->before, step->hadBefore);
    else
      putContents(step->doc, step->annot, step->after, true);
  })
             ? 1
             : 0;
}

int16_t textUndo(DVUndo undo)
{
  return textStep(undo, true);
}

int16_t textRedo(DVUndo undo)
{
  return textStep(undo, false);
}

// Frees the step that AnnotStoreText allocated, once the undo list lets go of it.
void textRelease(DVUndo undo)
{
  delete static_cast<TextUndo*>(gAnn.DVUndoGetData(undo));
}

_t_DVUndoHandler& textUndoHandler()
{
  // Static, so the address given to DVUndoNew stays valid for as long as steps refer to it, and
  // all steps share one handler.
  static _t_DVUndoHandler handler =
      AnnotsUndoHandler("AnnotContents", textUndo, textRedo, textRelease);
  return handler;
}

// Being a template, it yields a separate function for each number, so the note can name the entry
// that was called although the caller passes nothing to tell them apart.
template <int N> uintptr_t notImplemented()
{
  AnnotsNote(QStringLiteral("RARA:Annot entry %1 is not implemented yet!").arg(N));
  return 0;
}

template <class Proc> void put(HFT table, uint32_t entry, Proc proc)
{
  // The table keeps bare pointers without types, so a caller must cast an entry back to the exact
  // signature of the function put there.
  table[entry] = reinterpret_cast<void*>(proc);
}

} // namespace

// The returned pointer stays null unless the removal ran to its end. The caller owns it and gives
// it back through AnnotReleaseUndo.
void* AnnotDeleteKeepingUndo(DVDoc doc, int32_t pageNum, DDAnnot annot)
{
  DeleteUndo* undo = nullptr;
  AnnotsFrame([&] {
    const DDDoc pd = gAnn.DVDocGetDDDoc(doc);
    if (!pd || pageNum < 0 || pageNum >= gAnn.DDDocGetNumPages(pd))
      return;
    DDPage page = gAnn.DDDocAcquirePage(pd, pageNum);
    // The work has a frame of its own, so its early returns end just this lambda and still reach
    // the page release below.
    AnnotsFrame([&] {
      const int32_t index = gAnn.DDPageGetAnnotIndex(page, annot);
      if (index < 0)
        return;
      // Allocated before the page is changed: if memory runs out, the annotation is still in place
      // and the answer is null.
      auto made = new (std::nothrow) DeleteUndo;
      if (!made)
        return;
      made->doc = pd;
      made->pageObj = gAnn.DDPageGetDabObj(page);
      made->page = pageNum;
      made->annot = annot;
      made->index = index;
      const DabObj popup = gAnn.DabDictGet(gAnn.DDAnnotGetDabObj(annot), AnnotsAtom("Popup"));
      if (gAnn.DabObjGetType(popup) == DAB_T_DICT) {
        made->popup = gAnn.DDAnnotFromDabObj(popup);
        made->popupIndex = gAnn.DDPageGetAnnotIndex(page, made->popup);
      }
      // With the annotation at 2 and its pop-up at 3, this moves the pop-up to 2. That is why
      // removeFrom searches again instead of using popupIndex.
      removeFrom(page, annot);
      if (made->popupIndex >= 0)
        removeFrom(page, made->popup);
      made->removed = true;
      markChanged(pd);
      undo = made;
    });
    gAnn.DDPageRelease(page);
  });
  return undo;
}

DUBool AnnotUndoDelete(DUBool restore, void* data)
{
  DeleteUndo* undo = undoOf(data);
  // Refuses a step that would repeat the last one: a restore when the annotation is back already,
  // or a removal when it is already off.
  if (!undo || undo->removed == (restore == 0))
    return 0;
  bool done = false;
  AnnotsFrame([&] {
    DDPage page = acquireSamePage(*undo);
    if (!page)
      return;
    AnnotsFrame([&] {
      if (!isDict(undo->annot))
        return;
      if (restore) {
        putBack(page, undo->annot, undo->index);
        if (undo->popupIndex >= 0 && isDict(undo->popup))
          putBack(page, undo->popup, undo->popupIndex);
      } else {
        removeFrom(page, undo->annot);
        if (undo->popupIndex >= 0)
          removeFrom(page, undo->popup);
      }
      // Flipped after the page has been changed, so a step that stopped earlier can be tried again
      // in the same direction.
      undo->removed = restore == 0;
      markChanged(undo->doc);
      done = true;
    });
    gAnn.DDPageRelease(page);
  });
  return done ? 1 : 0;
}

void AnnotReleaseUndo(void* data)
{
  // Null or foreign data turns into a null pointer here, and deleting that does nothing.
  delete undoOf(data);
}

// The text is UTF-16 ending in a zero unit. An empty text is stored as an empty string; a null
// pointer changes nothing.
void AnnotStoreText(DDPage page, DDAnnot annot, const uint16_t* text)
{
  if (!page || !text)
    return;
  AnnotsFrame([&] {
    const DDDoc doc = gAnn.DDPageGetDoc(page);
    const DabObj dict = gAnn.DDAnnotGetDabObj(annot);
    if (gAnn.DabObjGetType(dict) != DAB_T_DICT)
      return;
    auto* step = new TextUndo;
    step->doc = doc;
    step->annot = annot;
    // The old contents are copied before putContents replaces them, as undo has no other source
    // for them.
    const DabObj old = gAnn.DabDictGet(dict, AnnotsAtom("Contents"));
    step->hadBefore = gAnn.DabObjGetType(old) == DAB_T_STRING;
    step->before = AnnotsBytes(old);
    step->after = AnnotsTextBytes(QString::fromUtf16(reinterpret_cast<const char16_t*>(text)));
    AnnotsFrame([&] { putContents(doc, annot, step->after, true); });
    // The undo list owns the step from here, also when it refuses it.
    if (const DVDoc viewer = gAnn.DVDocFromDDDoc(doc))
      gAnn.DVUndoNew(viewer, &textUndoHandler(), step);
    else
      delete step;
  });
}

void AnnotOpenCapture(const char* path)
{
  if (!path || !*path)
    return;
  AnnotsFrame([&] {
    DUFileSys fileSys = gAnn.DUGetDefaultFileSys();
    DUPathName name = gAnn.DUPathFromPlatformPath(path);
    if (!name)
      return;
    // The frame around the opening keeps the release of the path name below as a separate step
    // that follows it.
    AnnotsFrame([&] { gAnn.DVDocOpenFromFile(name, fileSys, nullptr); });
    gAnn.DUFileSysReleasePath(fileSys, name);
  });
}

void AnnotFillTable(HFT table)
{
  // The index is the entry number itself, counted from 1, so slot 0 is not filled here.
  put(table, 1, &AnnotUndoDelete);
  put(table, 2, &AnnotDeleteKeepingUndo);
  put(table, 3, &AnnotReleaseUndo);
  // Unserved entries get a real function, so calling one leaves a note and returns 0 instead of
  // jumping through a null pointer.
  put(table, 4, &notImplemented<4>);
  put(table, 5, &notImplemented<5>);
  put(table, 6, &notImplemented<6>);
  put(table, 7, &notImplemented<7>);
  put(table, 8, &AnnotStoreText);
  put(table, 9, &AnnotOpenCapture);
}
