#include "NotePopup.h"

#include "AnnotsImports.h"
#include "AnnotsStrings.h"
#include "AnnotsValues.h"

#include <algorithm>
#include <cstring>

namespace {

// A new pop-up's size on the page, in points.
constexpr DUFixed kPopupWidth = 200 * DU_FIXED_ONE;
constexpr DUFixed kPopupHeight = 140 * DU_FIXED_ONE;

DDAnnot nullAnnot()
{
  return gAnn.DDAnnotFromDabObj(gAnn.DabNewNull());
}

bool isSubtype(DDAnnot annot, const char* name)
{
  return gAnn.DDAnnotGetSubtype(annot) == AnnotsAtom(name);
}

DabObj entry(DDAnnot annot, const char* key)
{
  return gAnn.DabDictGet(gAnn.DDAnnotGetDabObj(annot), AnnotsAtom(key));
}

DDDoc docOf(DVPageView view)
{
  return gAnn.DVDocGetDDDoc(gAnn.DVPageViewGetDVDoc(view));
}

// Runs body, then takes back the modified mark it left when the document
// had none before: the open state of a note goes with a save made for
// another reason.
template <class Body> void asReading(DDDoc doc, Body&& body)
{
  const uint32_t flags = gAnn.DDDocGetFlags(doc);
  body();
  gAnn.DDDocClearFlags(doc, DD_DOC_MODIFIED & ~flags);
}

void putOpen(DDDoc doc, DDAnnot popup, bool open)
{
  gAnn.DabDictPut(gAnn.DDAnnotGetDabObj(popup), AnnotsAtom("Open"),
                  gAnn.DabNewBoolean(gAnn.DDDocGetDabDoc(doc), 0, open ? 1 : 0));
}

// A pop-up for a note that has none: beside the note's top right corner,
// inside the page's crop box.
DDAnnot makePopup(DDAnnot note, DVPageView view)
{
  const int32_t number = gAnn.DVPageViewGetVisibleAnnotPage(view, note);
  if (number < 0)
    return nullAnnot();
  DDPage page = gAnn.DDDocAcquirePage(docOf(view), number);
  struct Release {
    DDPage page;
    ~Release() { gAnn.DDPageRelease(page); }
  } release{page};
  _t_DUFixedRect box{};
  gAnn.DDPageGetCropBox(page, &box);
  _t_DUFixedRect at{};
  gAnn.DDAnnotGetRect(note, &at);
  const DUFixed noteRight = std::max(at.left, at.right);
  const DUFixed noteTop = std::max(at.top, at.bottom);
  const DUFixed boxLeft = std::min(box.left, box.right);
  const DUFixed boxRight = std::max(box.left, box.right);
  const DUFixed boxBottom = std::min(box.top, box.bottom);
  const DUFixed boxTop = std::max(box.top, box.bottom);
  _t_DUFixedRect rect{};
  rect.left = std::max(boxLeft, std::min(noteRight, boxRight - kPopupWidth));
  rect.right = rect.left + kPopupWidth;
  rect.top = std::min(boxTop, std::max(noteTop, boxBottom + kPopupHeight));
  rect.bottom = rect.top - kPopupHeight;
  const DDAnnot popup =
      gAnn.DDPageAddNewAnnot(page, DD_ANNOT_INDEX_END, AnnotsAtom("Popup"), &rect);
  gAnn.DabDictPut(gAnn.DDAnnotGetDabObj(popup), AnnotsAtom("Parent"), gAnn.DDAnnotGetDabObj(note));
  gAnn.DabDictPut(gAnn.DDAnnotGetDabObj(note), AnnotsAtom("Popup"), gAnn.DDAnnotGetDabObj(popup));
  return popup;
}

void invalidate(DDAnnot popup, DVPageView view)
{
  DVRect rect{};
  gAnn.DVPageViewGetAnnotRectRZ(view, popup, &rect);
  gAnn.DVPageViewInvalidateRect(view, &rect);
}

// The annotation the open menu was made for.
struct MenuTarget {
  DDAnnot note;
  DDAnnot popup;
  DVPageView view;
};
MenuTarget gMenuTarget;

void openExecute(void*)
{
  AnnotsFrame([] { NoteOpenPopup(gMenuTarget.note, gMenuTarget.view); });
}

void closeExecute(void*)
{
  AnnotsFrame([] { NoteClosePopup(gMenuTarget.popup, gMenuTarget.view); });
}

void appendItem(_t_DVMenu menu, const char* key, const char* name, DVExecuteProc execute)
{
  const QByteArray title =
      std::strcmp(key, "-") == 0 ? QByteArray("-") : AnnotsLocalized(key).toUtf8();
  _t_DVMenuItem item =
      gAnn.DVMenuItemNew(title.constData(), name, nullptr, 0, 0, 0, nullptr, nullptr);
  if (!item)
    return;
  if (execute)
    gAnn.DVMenuItemSetExecuteProc(item, execute, nullptr);
  gAnn.DVMenuAddMenuItem(menu, item, 9999);
  gAnn.DVMenuItemRelease(item);
}

} // namespace

DDAnnot NotePopupOf(DDAnnot annot)
{
  if (isSubtype(annot, "Popup"))
    return annot;
  const DabObj popup = entry(annot, "Popup");
  return gAnn.DabObjGetType(popup) == DAB_T_DICT ? gAnn.DDAnnotFromDabObj(popup) : nullAnnot();
}

DDAnnot NoteOwnerOf(DDAnnot annot)
{
  if (!isSubtype(annot, "Popup"))
    return annot;
  const DabObj parent = entry(annot, "Parent");
  return gAnn.DabObjGetType(parent) == DAB_T_DICT ? gAnn.DDAnnotFromDabObj(parent) : annot;
}

DDAnnot NoteThreadTop(DDAnnot annot)
{
  DDAnnot top = NoteOwnerOf(annot);
  // A reply answers along "IRT"; a review state is no reply. The steps are
  // bounded: entries may name each other in a circle.
  for (int step = 0; step < 64; ++step) {
    const DabObj answered = entry(top, "IRT");
    if (gAnn.DabObjGetType(answered) != DAB_T_DICT ||
        gAnn.DabObjGetType(entry(top, "State")) != DAB_T_NULL)
      break;
    top = gAnn.DDAnnotFromDabObj(answered);
  }
  return top;
}

bool NotePopupIsOpen(DDAnnot popup, DVPageView view)
{
  if (!gAnn.DDAnnotIsValid(popup))
    return false;
  const DabObj open = entry(popup, "Open");
  if (gAnn.DabObjGetType(open) == DAB_T_BOOLEAN && gAnn.DabBooleanValue(open) != 0)
    return true;
  return gAnn.DVDocAnnotPopupOpen(popup, view) != 0;
}

void NoteOpenPopup(DDAnnot note, DVPageView view)
{
  const DDDoc doc = docOf(view);
  asReading(doc, [&] {
    DDAnnot popup = NotePopupOf(note);
    // A free text shows its text on the page: it gets no pop-up of its own.
    if (!gAnn.DDAnnotIsValid(popup) && !isSubtype(note, "FreeText"))
      popup = makePopup(note, view);
    if (!gAnn.DDAnnotIsValid(popup))
      return;
    putOpen(doc, popup, true);
    // The page view makes the window when it draws the open pop-up.
    invalidate(popup, view);
  });
}

void NoteClosePopup(DDAnnot popup, DVPageView view)
{
  if (!gAnn.DDAnnotIsValid(popup))
    return;
  const DVDoc doc = gAnn.DVPageViewGetDVDoc(view);
  asReading(docOf(view), [&] { putOpen(docOf(view), popup, false); });
  gAnn.DVDocOpenPopupAnnot(doc, popup, 0, 0);
}

bool NoteShowMenu(DDAnnot annot, DVPageView view, int32_t x, int32_t y)
{
  // A reply shows inside the window of the note it answers.
  const DDAnnot note = NoteThreadTop(annot);
  const DDAnnot popup = NotePopupOf(note);
  const bool open = NotePopupIsOpen(popup, view);
  if (!open && !gAnn.DDAnnotIsValid(popup) && isSubtype(note, "FreeText"))
    return false;
  _t_DVMenu menu = gAnn.DVMenuNew("", "Annots:NoteMenu", nullptr);
  if (!menu)
    return false;
  gMenuTarget = {note, popup, view};
  if (open) {
    appendItem(menu, "IDS_NOTE_CLOSE_POPUP", "Annots:ClosePopupNote", closeExecute);
    appendItem(menu, "-", "Annots:ClosePopupNoteEnd", nullptr);
    // The edit items are those of the text under the click, a reply's too.
    gAnn.DVPageViewAppendPopupAnnotEditMenuItems(view, NotePopupOf(annot), x, y, menu);
  } else {
    appendItem(menu, "IDS_NOTE_OPEN_POPUP", "Annots:OpenPopupNote", openExecute);
  }
  gAnn.DVPageViewDoPopupMenu(view, menu, int16_t(x), int16_t(y), 0, 0);
  gAnn.DVMenuRelease(menu);
  return true;
}
