/*
 * Builds the select tool from plain callbacks and registers them as one tool record. A press is
 * offered to the annotation under the pointer first; repeated clicks then go to multiClick, and a
 * single press is routed to an object, page text, an image or empty area, in that order. The press
 * routines wrap what they pick as a "General" selection, which later cursor, press and right-click
 * code reads back by kind through _getGeneralSelType. The document's selection is thus the state
 * shared between callbacks, and a property lock keeps the inspector still while a press changes
 * it.
 */
#include "BuildinTool/SelectTool.h"

#include "BuildinSelection/CYFloatingMgr.h"
#include "BuildinSelection/GeneralSelServer.h"
#include "BuildinSelection/ImageSelServer.h"
#include "BuildinSelection/YSAuthMenu.h"
#include "BuildinTool/ImageCommands.h"
#include "BuildinTool/SelectImage.h"
#include "BuildinTool/ToolCommon.h"
#include "Common/AVRect.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/FixedRect.h"
#include "Common/LocalizedString.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVAnnotDispatch.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAuthHandler.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVImageResources.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVPageViewText.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSAuthSelect.h"
#include "DVAPI/YuAnnotView.h"
#include "Menu/DVMenu.h"
#include "PageView/YSPageViewMenus.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/dde.h>
#include <folvane/du.h>

#include <QCursor>

#include <algorithm>
#include <memory>

namespace {

// Bits tested in the click flags. Shift extends the selection over an area; Command adds an
// unselected object or drops a selected one. Command is also read from the live modifiers at the
// end of a drag, where it turns a move into a copy.
constexpr int32_t kFlagShift = 1;
constexpr int32_t kFlagCommand = 4;
// An annotation with this flag offers no resize handles in pressOnObject, so a press on its corner
// is treated like a press on its middle.
constexpr uint32_t kAnnotLocked = 128;
constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorIBeam = 1;
constexpr int32_t kCursorCrosshair = 1000;
constexpr int32_t kCursorSizeNWSE = 1204;
constexpr int32_t kCursorSizeNESW = 1205;
constexpr int32_t kCursorSizeUpDown = 35;
constexpr int32_t kCursorSizeLeftRight = 33;
constexpr int32_t kCursorSelectObject = 1303;
// A drag this size or less either way is a click.
constexpr int32_t kClickSlop = 2;
constexpr int32_t kPermObjDoc = 1;
constexpr int32_t kPermOpModify = 4;
constexpr int16_t kAlertQuestion = 4;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

DUAtom generalType()
{
  return atom("General");
}

// The select tool's view of the current selection: 1 text, 3 image,
// 2 authoring, 0 anything else.
int32_t _getGeneralSelType(DVDoc doc)
{
  const DUAtom type = DVDocGetSelectionType(doc);
  if (type == atom("Text"))
    return kGeneralSelText;
  if (type == atom("Image"))
    return kGeneralSelImage;
  if (type == atom("Authoring"))
    return kGeneralSelAuthoring;
  return 0;
}

bool _isGeneralSelection(DVDoc doc)
{
  return _getGeneralSelType(doc) != 0;
}

// Replaces the current selection. When MakeGeneralSelData returns null, the document is left as it
// was, so a caller that wants the old selection gone must clear it first.
void setGeneral(DVDoc doc, int32_t kind, void* data)
{
  if (GeneralSelData* sel = MakeGeneralSelData(kind, data))
    DVDocSetSelection(doc, generalType(), sel, 1);
}

void addGeneral(DVDoc doc, int32_t kind, void* data)
{
  if (GeneralSelData* sel = MakeGeneralSelData(kind, data))
    DVDocAddToSelection(doc, generalType(), sel, 1);
}

void removeGeneral(DVDoc doc, int32_t kind, void* data)
{
  if (GeneralSelData* sel = MakeGeneralSelData(kind, data))
    DVDocRemoveFromSelection(doc, generalType(), sel, 1);
}

// The result starts as null, so an engine error reads the same as "no handler" and callers need
// one test. Object presses, cursors and repaints ask with arranging set; DoClick's first offer of
// the click asks without it.
DVAuthHandler authHandler(DVDoc doc, DDAnnot annot, bool arranging)
{
  DVAuthHandler handler = nullptr;
  CallInEngineFrame([&] { handler = DVAppGetAuthHandlerFromAnnot(doc, annot, arranging); });
  return handler;
}

// An engine error yields DU_ATOM_NULL, which callers treat as a subtype they have no special case
// for.
DUAtom subtypeOf(DDAnnot annot)
{
  DUAtom type = DU_ATOM_NULL;
  CallInEngineFrame([&] { type = DDAnnotGetSubtype(annot); });
  return type;
}

// The "StrikeOut" that answers a "Caret", or the annotation a grouped
// "StrikeOut" answers; the null annotation when there is none.
DDAnnot partnerOf(DDPage page, DDAnnot annot)
{
  DDAnnot partner = YuNullAnnot();
  CallInEngineFrame([&] {
    // The link is stored on the answering annotation as "IRT". From a "Caret" the page must
    // therefore be searched for the strikeout pointing back at it, while from a "StrikeOut" the
    // entry can be followed directly.
    const DabObj dict = DDAnnotGetDabObj(annot);
    const DUAtom subtype = DDAnnotGetSubtype(annot);
    const DUAtom irtKey = atom("IRT");
    if (subtype == atom("Caret")) {
      const int32_t count = YuPageGetNumShownAnnots(page);
      for (int32_t i = 0; i < count; ++i) {
        const DDAnnot other = DDPageGetAnnot(page, i);
        if (DDAnnotGetSubtype(other) == atom("StrikeOut") &&
            DabObjEqual(DabDictGet(DDAnnotGetDabObj(other), irtKey), dict)) {
          partner = other;
          // Leaves the lambda, not partnerOf, so the first matching strikeout wins.
          return;
        }
      }
    } else if (subtype == atom("StrikeOut")) {
      const DabObj rt = DabDictGet(dict, atom("RT"));
      const DabObj irt = DabDictGet(dict, irtKey);
      // A strikeout that is an ordinary reply has no "RT" of "Group" and must not drag the
      // annotation it answers into the selection.
      if (DabObjGetType(rt) == DAB_T_NAME && DabNameValue(rt) == atom("Group") &&
          DabObjGetType(irt) != DAB_T_NULL)
        partner = DDAnnotFromDabObj(irt);
    }
  });
  return partner;
}

// The object's and its partner's authoring selections on the working page;
// each out is null when it cannot be made.
void _createAVAuthSelectCreateFromAnnot(DVDoc doc, DVPageView view, DDAnnot annot,
                                        DVAuthSelect* object, DVAuthSelect* partner)
{
  const int32_t page = DVPageViewGetPageNum(view);
  *object = DVAuthSelectCreateFromAnnot(doc, annot, page);
  *partner = nullptr;
  const DDAnnot other = partnerOf(DVPageViewGetPage(view), annot);
  if (DDAnnotIsValid(other))
    *partner = DVAuthSelectCreateFromAnnot(doc, other, page);
}

// Hands both selections over to the document. The caller must not use or destroy the pair
// afterwards; pressOnObject builds a new one when it needs the objects again.
void addPair(DVDoc doc, DVAuthSelect object, DVAuthSelect partner)
{
  addGeneral(doc, kGeneralSelAuthoring, object);
  addGeneral(doc, kGeneralSelAuthoring, partner);
}

// For a pair that was built but not handed to the document.
void destroyPair(DVAuthSelect object, DVAuthSelect partner)
{
  DVAuthSelectDestroy(object);
  DVAuthSelectDestroy(partner);
}

// Null for a text or image selection as well as for none, so the data behind another kind is not
// mistaken for an authoring chain.
DVAuthSelect docAuthSelection(DVDoc doc)
{
  return _getGeneralSelType(doc) == kGeneralSelAuthoring ? DVAuthDocSelection(doc) : nullptr;
}

// Asks for a repaint of the annotations an authoring handler takes, on the prepared pages of the
// document's views, so that their look follows a change of tool or selection.
void _invalidateAnnot(DVDoc doc)
{
  const int64_t views = DVDocGetNumPageViews(doc);
  for (int64_t v = 0; v < views; ++v) {
    const DVPageView view = DVDocGetNthPageView(doc, v);
    DVPageViewImpl* impl = DVPageViewToImpl(view);
    if (!impl)
      continue;
    int64_t first = -1, last = -1;
    impl->getContentPreparedPages(&first, &last);
    // With first 2 and last 4 this visits pages 2, 3 and 4. A first of -1 means no range: the
    // clamp alone would start at page 0, so the loop condition tests first again.
    for (int64_t page = std::max<int64_t>(first, 0); first >= 0 && page <= last; ++page) {
      // The page and rectangle calls below depend on the view's working page, so they have to run
      // inside this callback.
      DVPageViewOnPage(view, static_cast<int32_t>(page), [&] {
        const DDPage pd = DVPageViewGetPage(view);
        int32_t count = 0;
        CallInEngineFrame([&] { count = pd ? YuPageGetNumShownAnnots(pd) : 0; });
        for (int32_t i = 0; i < count; ++i) {
          DDAnnot annot{};
          // The engine frame is opened per annotation, so one that fails is skipped and the rest
          // are still repainted.
          if (!CallInEngineFrame([&] { annot = DDPageGetAnnot(pd, i); }) ||
              !authHandler(doc, annot, true))
            continue;
          DVRect rect{};
          DVPageViewGetAnnotRectRZ(view, annot, &rect);
          DVPageViewInvalidateRect(view, &rect);
        }
      });
    }
  }
}

DUAtom _selectToolGetType(_t_DVTool*)
{
  return atom("SelectTool");
}

DUBool _selectToolIsPersistent(_t_DVTool*)
{
  return 1;
}

// The same type that setGeneral and addGeneral store under; the two must stay in step.
_t_DVDocSelectionServer* _selectToolGetSelectionServer(_t_DVTool*, DVDoc)
{
  return DVDocGetSelectionServerByType(generalType());
}

// Leaves the selection and the focused annotation alone, unlike _selectToolActivate, because a
// text or image selection has to survive it.
void settle(DVDoc doc)
{
  DVDocShowCaret(doc, 0);
  DVDocDisableProperty(doc);
  _invalidateAnnot(doc);
}

// Starts with nothing selected or focused. Annotations are invalidated last, once both changes
// have been made, so the repaint shows the new state.
void _selectToolActivate(_t_DVTool*, DUBool)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  DVDocClearSelection(doc, 1);
  DVDocShowCaret(doc, 0);
  DVDocDisableProperty(doc);
  DVPageViewClearFocusAnnot(DVDocGetPageView(doc));
  _invalidateAnnot(doc);
}

// Text and image selections outlive a change of tool.
void _selectToolDeactivate(_t_DVTool*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  if (DVDocGetSelectionType(doc) == atom("Authoring"))
    DVDocClearSelection(doc, 1);
  settle(doc);
}

// Keys are passed to the "Indicate" tool, with that tool as the first argument since the callback
// belongs to its record. Without it, or without a key callback on it, the key is reported as not
// handled.
DUBool _selectToolDoKeyDown(_t_DVTool*, uint16_t key, int16_t flags)
{
  _t_DVTool* indicate = DVAppGetToolByName(atom("Indicate"));
  if (indicate && indicate->DoKeyDown)
    return indicate->DoKeyDown(indicate, key, flags);
  return 0;
}

// Loaded at the first use and kept in a static, because the handle given out is just a pointer to
// this QCursor and must outlive the call. It is null if loading failed, which the caller tests.
DVCursor selectImageCursor()
{
  static std::unique_ptr<QCursor> cursor = LoadCursor("cur_select_image", 12, 9);
  return reinterpret_cast<DVCursor>(cursor.get());
}

// Returns 1 once the tool has settled the cursor and 0 to leave it to others. Off an annotation,
// the order of tests (text, image, the rest) follows _selectToolDoClick, so the cursor announces
// what a press would do.
DUBool _selectToolAdjustCursor(_t_DVTool*, DVPageView view, int32_t x, int32_t y)
{
  const DVDoc doc = DVPageViewGetDVDoc(view);
  DDAnnot annot{};
  if (!DVPageViewIsAnnotAtPoint(view, x, y, &annot)) {
    DVRemoveAllTooltips(view, x, y);
    if (DVPageViewPointInPageText(view, x, y)) {
      ToolSetStandardCursor(kCursorIBeam);
    } else if (!GetSelectImage(view, x, y, nullptr, nullptr)) {
      // A guide under the pointer may set its own cursor; the arrow is used when the view has no
      // implementation object or no guide claims the point.
      DVPageViewImpl* impl = DVPageViewToImpl(view);
      if (!impl || !impl->guideAdjustCursor(x, y))
        ToolSetStandardCursor(kCursorArrow);
    } else if (IsOnImageSelection(doc, x, y)) {
      if (DVCursor cursor = selectImageCursor())
        DVSysSetCursor(cursor);
    } else {
      ToolSetStandardCursor(kCursorCrosshair);
    }
    return 1;
  }
  if (subtypeOf(annot) == atom("Popup")) {
    DVRemoveAllTooltips(view, x, y);
    return 0;
  }
  DVAuthHandler handler = authHandler(doc, annot, true);
  // A link shows its own pointing hand, as under the hand tool.
  if (!handler && subtypeOf(annot) == atom("Link"))
    return 0;
  // The callback DoClick also uses, here with a click count of 0. A handler that claims the point
  // takes the press itself, so the tool's own cursor would promise a selection that does not
  // start.
  if (handler && handler->DoClickObj &&
      handler->DoClickObj(view, x, y, annot, static_cast<int16_t>(DVSysGetModifiers()), 0,
                          nullptr)) {
    DVRemoveAllTooltips(view, x, y);
    return 0;
  }
  int32_t cursor = kCursorSelectObject;
  // Handles 1 to 4 get the diagonal cursors and 5 to 8 the straight ones, opposite handles sharing
  // one: a hit on 2 or 4 gives NESW, on 6 or 8 left-right. Other results, 0 among them, keep the
  // object cursor. In pressOnObject the same positive codes start a resize.
  if (handler && handler->HitTestObj) {
    switch (handler->HitTestObj(view, x, y, annot)) {
    case 1:
    case 3:
      cursor = kCursorSizeNWSE;
      break;
    case 2:
    case 4:
      cursor = kCursorSizeNESW;
      break;
    case 5:
    case 7:
      cursor = kCursorSizeUpDown;
      break;
    case 6:
    case 8:
      cursor = kCursorSizeLeftRight;
      break;
    default:
      break;
    }
  }
  ToolSetStandardCursor(cursor);
  return 1;
}

// Keeps the property inspector locked for a scope and restores it.
class PropertyLock {
public:
  // Locking returns the state before it, which is kept so that a lock taken inside another one
  // does not unlock the outer.
  explicit PropertyLock(DVDoc doc) : doc_(doc), previous_(DVDocLockProperty(doc, 1)) {}
  ~PropertyLock() { restore(); }
  // May be called before the scope ends. Clearing doc_ makes the destructor's later call do
  // nothing, so the old state is put back once.
  void restore()
  {
    if (doc_)
      DVDocLockProperty(doc_, previous_);
    doc_ = nullptr;
  }

private:
  DVDoc doc_;
  DUBool previous_;
};

void selectText(DVDoc doc, DDTextSelect text)
{
  setGeneral(doc, kGeneralSelText, text);
}

// Handles the second and later presses of a run. Off an annotation, 2 clicks take the word and 3
// or more the line. On one with a popup note, the note is opened, closed or focused; on one
// without, the annotation becomes the authoring selection and its properties are shown. It returns
// true on every path, so the click ends here.
bool multiClick(DVDoc doc, DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks,
                bool onAnnot, DDAnnot annot)
{
  PropertyLock lock(doc);
  if (!onAnnot) {
    lock.restore();
    DVDocClearSelection(doc, 1);
    DDTextSelect text =
        clicks == 2 ? DVPageViewHitText(view, x, y) : DVPageViewHitLineText(view, x, y);
    if (text)
      selectText(doc, text);
    return true;
  }
  const DDAnnot popup = YuGetAnnotPopup(annot);
  if (DDAnnotIsValid(popup)) {
    // Read before a handler can change it, and used for the whole decision. With 2 clicks, a
    // closed note is opened, selected and focused, and an open one is closed. With 3, an open note
    // is just selected and focused, and a closed one stays closed.
    const bool open = YuIsPopupAnnotOpen(popup, view);
    // The count after a double-click's second press leaves the note as
    // that press left it.
    if (clicks > 2 && !open)
      return true;
    // A second double-click closes an open note, as the note's own handler
    // does under the other tools.
    if (clicks == 2 && open) {
      if (DVAnnotGetHandler(annot))
        DVAnnotDoClick(view, x, y, flags, clicks);
      else
        YuClosePopup(popup);
      return true;
    }
    // A closed note opens as its own handler opens it.
    if (!open && DVAnnotGetHandler(annot))
      DVAnnotDoClick(view, x, y, flags, clicks);
    if (!YuIsPopupSelected(popup)) {
      // The data of an "Annotation" selection, passed as an untyped block, so the order and size
      // of these fields are a contract with whoever reads that selection. It is not a "General"
      // kind, which is why the next press clears it.
      struct PopupSel {
        DDAnnot annot;
        int64_t flag;
      };
      auto* sel = static_cast<PopupSel*>(DUmalloc(sizeof(PopupSel)));
      sel->annot = popup;
      sel->flag = 0;
      DVDocSetSelection(doc, atom("Annotation"), sel, 1);
    }
    YuSetPopupAnnotEditFocus(popup, view);
    return true;
  }
  DVAuthSelect object = DVAuthSelectCreateFromAnnot(doc, annot, DVPageViewGetPageNum(view));
  // No authoring selection can be made for this annotation, so the click leaves nothing selected
  // rather than the previous selection.
  if (!object) {
    DVDocClearSelection(doc, 1);
    return true;
  }
  setGeneral(doc, kGeneralSelAuthoring, object);
  // The lock has to come off before the properties call; waiting for the end of the scope would be
  // too late.
  lock.restore();
  DVDocDoSelectionProperties(doc);
  return true;
}

void pressOnText(DVDoc doc, DVPageView view, int32_t x, int32_t y)
{
  if (_getGeneralSelType(doc) == kGeneralSelText) {
    // The caret is put at the start of the old selection's first range. This has to precede the
    // clear below, since the text pointer belongs to the selection being cleared.
    if (auto text = static_cast<DDTextSelect>(DVDocGetSelection(doc))) {
      CallInEngineFrame([&] {
        if (DDTextSelectGetRangeCount(text) > 0) {
          _t_DDTextRange range{};
          DDTextSelectGetRange(text, 0, &range);
          DVPageViewSetCaretPos(view, DDTextSelectGetPage(text), range.start, range.ofsStart);
        }
      });
    }
  }
  DVDocClearSelection(doc, 1);
  // Paints out the old highlight before tracking begins, so it is not seen beside the new one
  // during the drag.
  DVPageViewDrawNow(view);
  if (DDTextSelect text = DVPageViewTrackTextAcross(view, x, y))
    selectText(doc, text);
}

// A drag selects the part of the image inside the dragged rectangle; a click selects the whole
// image, or deselects it if the click falls in the part already selected. The old selection is
// gone from early on, so each early return leaves the document with none.
void pressOnImage(DVDoc doc, DVPageView view, int32_t x, int32_t y, DDEElement element,
                  const _t_DUFixedMatrix& matrix)
{
  const int32_t page = DVPageViewGetPageNum(view);
  DVRect previous{};
  bool hadSelection = false;
  // The old rectangle is copied out in device units before the clear, because the data it lives in
  // goes with the selection. One on another page does not count.
  if (const ImageSelData* old = AVDocGetImageSelection(doc); old && old->page == page) {
    DVPageViewRectToDevice(view, &old->rect, &previous);
    hadSelection = true;
  }
  DVDocClearSelection(doc, 1);
  _t_DUFixedRect box{}, imageBox{};
  if (!CallInEngineFrame([&] {
        // The element's box is in the space the image lives in; the matrix carries it to page
        // space, where the band is compared and the selection is stored.
        DDEElementGetBBox(element, &box);
        DUFixedMatrixTransformRect(&imageBox, &matrix, &box);
      }))
    return;
  DVRect dragged{};
  if (DVAppGetPreference(kDVPrefSnapToGrid))
    DVPageViewDragOutNewRectSnapped(view, x, y, &dragged, nullptr, 0);
  else
    DVPageViewDragOutNewRect(view, x, y, &dragged);
  const int32_t w = std::abs(dragged.right - dragged.left);
  const int32_t h = std::abs(dragged.bottom - dragged.top);
  _t_DUFixedRect rect = imageBox;
  // Both sides must exceed the slop: 3 by 3 crops, while 40 by 2 is still a click and takes the
  // whole image.
  if (w > kClickSlop && h > kClickSlop) {
    _t_DUFixedRect band{};
    DVPageViewDeviceRectToPage(view, &dragged, &band);
    NormalizeFixedRect(&band);
    // The band was drawn clear of the image, so there is nothing to select.
    if (!FixedRectIntersect(&rect, &imageBox, &band))
      return;
  } else if (hadSelection) {
    NormalizeAVRect(&previous);
    if (x >= previous.left && x <= previous.right && y >= previous.top && y <= previous.bottom)
      return; // a click on the selected image deselects it
  }
  auto* sel = static_cast<ImageSelData*>(DUmalloc(sizeof(ImageSelData)));
  sel->rect = rect;
  sel->matrix = matrix;
  sel->page = page;
  sel->element = element;
  setGeneral(doc, kGeneralSelImage, sel);
}

// Selects what a dragged rectangle holds. Where it holds both text and annotations the user is
// asked, because one selection cannot have both kinds.
void pressOnEmptyArea(DVDoc doc, DVPageView view, int32_t x, int32_t y)
{
  DVDocClearSelection(doc, 1);
  DVRect rect{};
  DVPageViewDragOutNewRect(view, x, y, &rect);
  NormalizeAVRect(&rect);
  // Both sides must be zero for this to be a plain click; a straight drag 0 wide and 30 high still
  // goes on.
  if (rect.left == rect.right && rect.top == rect.bottom)
    return;
  const bool hasText = DVPageViewHasTextInRect(view, rect);
  DVAuthSelect objects = DVAuthSelectCreateFromRect(view, &rect, DUAtom(-1));
  bool takeText = hasText;
  if (hasText && objects) {
    const int16_t answer = AVAlertString(
        kAlertQuestion, LocalizedString::Lookup(QStringLiteral("question_select_what")),
        LocalizedString::Lookup(QStringLiteral("select_text")),
        LocalizedString::Lookup(QStringLiteral("select_annot")),
        LocalizedString::Lookup(QStringLiteral("generic_cancel")), false);
    // Answer 1 is text, 2 is annotations, and the third button takes neither. The unused object
    // selection is destroyed here, so whenever takeText is true below, objects is null and nothing
    // is left without an owner.
    if (answer != 2) {
      DVAuthSelectDestroy(objects);
      objects = nullptr;
    }
    takeText = answer == 1;
  }
  if (takeText) {
    if (DDTextSelect text = DVPageViewSelectTextInRect(view, rect))
      selectText(doc, text);
  } else if (objects) {
    setGeneral(doc, kGeneralSelAuthoring, objects);
  }
}

bool inSelection(DVDoc doc, DDAnnot annot)
{
  DVAuthSelect chain = docAuthSelection(doc);
  return chain && DVAuthSelectGetAuthObj(chain, annot);
}

// Finishes a press on an object. A nonzero offset moves the selection, or copies it and selects
// the copies. With no offset, an object that was already selected is dropped under Command;
// otherwise the selection shrinks to it and its partner, so a click on one of three selected
// objects leaves that one. A newly selected object needs nothing more, as the press has done it.
void _selectButtonUp(DVDoc doc, DVPageView view, DDAnnot annot, int32_t flags, bool wasSelected,
                     int32_t dx, int32_t dy)
{
  if (dx != 0 || dy != 0) {
    DVAuthSelect chain = docAuthSelection(doc);
    if (!chain)
      return;
    // Read now rather than taken from flags, so Command pressed or let go during the drag counts.
    const bool copy = (DVSysGetModifiers() & kFlagCommand) != 0;
    if (DVAuthSelect copies = chain->move(view, dx, dy, copy))
      setGeneral(doc, kGeneralSelAuthoring, copies);
    return;
  }
  if (!wasSelected)
    return;
  DVAuthSelect object = nullptr, partner = nullptr;
  _createAVAuthSelectCreateFromAnnot(doc, view, annot, &object, &partner);
  if (flags & kFlagCommand) {
    removeGeneral(doc, kGeneralSelAuthoring, object);
    removeGeneral(doc, kGeneralSelAuthoring, partner);
    return;
  }
  setGeneral(doc, kGeneralSelAuthoring, object);
  addGeneral(doc, kGeneralSelAuthoring, partner);
}

// Selects on the press, then tracks a resize or a move, and leaves the rest of the click to
// _selectButtonUp. Narrowing or removing waits for the release because at the press it is not yet
// known whether a drag follows.
void pressOnObject(DVDoc doc, DVPageView view, int32_t x, int32_t y, int32_t flags, DDAnnot annot)
{
  const int32_t kind = _getGeneralSelType(doc);
  if (kind == kGeneralSelText || kind == kGeneralSelImage)
    DVDocClearSelection(doc, 1);
  // Must be read before the selection changes below: _selectButtonUp needs to know how things
  // stood before the press.
  const bool wasSelected = inSelection(doc, annot);
  DVAuthSelect object = nullptr, partner = nullptr;
  _createAVAuthSelectCreateFromAnnot(doc, view, annot, &object, &partner);
  if (flags & kFlagCommand) {
    if (wasSelected) {
      // The object becomes the current one but stays selected, so that a Command drag can still
      // copy it; removal comes at the release.
      DVAuthSelectSetCurObj(docAuthSelection(doc), annot);
      destroyPair(object, partner);
    } else {
      addPair(doc, object, partner);
    }
  } else if (flags & kFlagShift) {
    addPair(doc, object, partner);
    if (DVAuthSelect chain = docAuthSelection(doc)) {
      DVRect whole{};
      DVAuthSelectGetDVRect(chain, view, &whole);
      // Takes in the objects within the rectangle around the extended selection, so Shift selects
      // a whole area and not just two objects.
      addGeneral(doc, kGeneralSelAuthoring, DVAuthSelectCreateFromRect(view, &whole, DUAtom(-1)));
    }
    // The first pair now belongs to the selection. A fresh one is added after the area's objects,
    // which makes the pressed object and its partner the last ones added.
    _createAVAuthSelectCreateFromAnnot(doc, view, annot, &object, &partner);
    addPair(doc, object, partner);
  } else if (wasSelected) {
    addPair(doc, object, partner);
  } else {
    setGeneral(doc, kGeneralSelAuthoring, object);
    addGeneral(doc, kGeneralSelAuthoring, partner);
  }
  DVPageViewDrawNow(view);
  // Without permission to modify, the press stops here: the selection made above stays, but there
  // is no resize or move, and no release step either.
  if (!DVDocPermRequest2(doc, kPermObjDoc, kPermOpModify))
    return;
  DVRect pageRect{};
  DVPageViewGetPageRect(view, &pageRect);
  // Fetched again because the additions above may have created or replaced the chain.
  DVAuthSelect chain = docAuthSelection(doc);
  const bool snap = DVAppGetPreference(kDVPrefSnapToGrid) != 0;
  uint32_t annotFlags = 0;
  CallInEngineFrame([&] { annotFlags = DDAnnotGetFlags(annot); });
  DVAuthHandler typeHandler = nullptr;
  if (chain) {
    if (DVAuthObj obj = DVAuthSelectGetAuthObj(chain, annot))
      typeHandler = DVAppGetAuthHandlerByType(obj->type);
  }
  // Zero means no handle was hit, no handler can tell, or the annotation is locked; the press then
  // counts as one on the object's body.
  const int32_t handle = typeHandler && typeHandler->HitTestObj && !(annotFlags & kAnnotLocked)
                             ? typeHandler->HitTestObj(view, x, y, annot)
                             : 0;
  if (chain && handle > 0) {
    DVRect start{}, result{};
    DVPageViewGetAnnotRectRZ(view, annot, &start);
    if (snap)
      DVPageViewDragRectSnapped(view, x, y, &start, &result, handle, &pageRect, nullptr, 0);
    else
      DVPageViewDragRect(view, x, y, &start, &result, handle, &pageRect);
    // The tracked rectangle is in device units and is converted before it is stored. A handler
    // without SetObjRect leaves the annotation's size as it was. Resizing returns without the
    // release step, so the selection stays as the press left it.
    if (DVAuthHandler claimer = authHandler(doc, annot, true); claimer && claimer->SetObjRect) {
      _t_DUFixedRect rect{};
      DVPageViewDeviceRectToPage(view, &result, &rect);
      claimer->SetObjRect(doc, annot, DVPageViewGetPageNum(view), &rect);
    }
    return;
  }
  // A drag moves a single unlocked annotation on this page. With several selected the offset stays
  // 0, and the press ends as a click.
  const bool movable = !chain || (!DVAuthSelectGetNext(chain) &&
                                  DVAuthSelectGetPageNo(chain) == DVPageViewGetPageNum(view) &&
                                  DVAuthSelectGetNumAnnot(chain) == 1 &&
                                  !DVAuthSelectIsLocked(chain) && DVAuthSelectCanMove(chain));
  int32_t dx = 0, dy = 0;
  if (movable && chain) {
    DVRect start{}, result{};
    DVAuthSelectGetDVRect(chain, view, &start);
    DVPageViewDragRectSnapped(view, x, y, &start, &result, 0, &pageRect, nullptr, 0);
    // The offset is how far the top left corner went, in device units: a left edge going from 100
    // to 130 and a top from 50 to 40 give 30 and -10.
    dx = result.left - start.left;
    dy = result.top - start.top;
  }
  _selectButtonUp(doc, view, annot, flags, wasSelected, dx, dy);
}

// Returns 0 where the click is left to an annotation's own handling and 1 where the tool has used
// it.
DUBool _selectToolDoClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t flags,
                          int32_t clicks)
{
  const DVDoc doc = DVPageViewGetDVDoc(view);
  if (!doc)
    return 0;
  DDAnnot annot{};
  const bool onAnnot = DVPageViewIsAnnotAtPoint(view, x, y, &annot) != 0;
  if (onAnnot) {
    if (subtypeOf(annot) == atom("Popup"))
      return 0;
    DVAuthHandler handler = authHandler(doc, annot, false);
    // Asked before the selection is touched, so a handler that claims the click finds it
    // unchanged.
    if (handler && handler->DoClickObj &&
        handler->DoClickObj(view, x, y, annot, static_cast<int16_t>(flags),
                            static_cast<int16_t>(clicks), nullptr))
      return 0;
  }
  // Drops selections of other types, such as the "Annotation" one multiClick sets for a note,
  // before a new press is judged.
  if (!_isGeneralSelection(doc))
    DVDocClearSelection(doc, 1);
  if (clicks >= 2)
    return multiClick(doc, view, x, y, flags, clicks, onAnnot, annot);
  if (_getGeneralSelType(doc) == kGeneralSelText) {
    auto text = static_cast<DDTextSelect>(DVDocGetSelection(doc));
    // A press inside the selected text keeps the selection; pressOnText would clear it.
    if (text && DVPageViewPointInText(view, x, y, text))
      return 1;
  }
  bool handOver = false;
  {
    // The block ends the lock before DVAuthShowProperty below, so the inspector is updated once,
    // after the press has finished.
    PropertyLock lock(doc);
    const bool authorable = onAnnot && authHandler(doc, annot, true);
    // A press on an annotation that no authoring handler takes still
    // selects what lies under it when dragged; a plain click goes on to the
    // annotation's own handler.
    handOver = onAnnot && !authorable;
    DDEElement element = nullptr;
    _t_DUFixedMatrix matrix{};
    ASFixedMatrixIdentity(&matrix);
    if (authorable)
      pressOnObject(doc, view, x, y, flags, annot);
    else if (DVPageViewPointInPageText(view, x, y))
      pressOnText(doc, view, x, y);
    else if (GetSelectImage(view, x, y, &element, &matrix))
      pressOnImage(doc, view, x, y, element, matrix);
    else
      pressOnEmptyArea(doc, view, x, y);
  }
  // The annotation gets the click when the press selected nothing, so a drag across it that picked
  // up text or an image does not also activate it.
  if (handOver && !DVDocGetSelection(doc) && DVAnnotGetHandler(annot))
    DVAnnotDoClick(view, x, y, flags, clicks);
  DVAuthShowProperty(doc);
  return 1;
}

// Takes over the menu and releases it after showing it; a null menu shows nothing.
void popUp(DVPageView view, _t_DVMenu menu, int32_t x, int32_t y)
{
  if (!menu)
    return;
  DVPageViewDoPopupMenu(view, menu, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0);
  DVMenuRelease(menu);
}

// Picks the menu by the kind of selection. A right click outside a text or image selection clears
// it and returns 0; on an annotation that an authoring handler takes, the object is selected first
// so that the menu applies to it.
DUBool _selectToolDoRightClick(_t_DVTool*, DVPageView view, int32_t x, int32_t y, int32_t flags,
                               int32_t)
{
  const DVDoc doc = DVPageViewGetDVDoc(view);
  if (!doc)
    return 0;
  const DUAtom type = DVDocGetSelectionType(doc);
  const DUAtom annotType = atom("Annotation");
  // Goes on for DUAtom(-1), for the kinds _getGeneralSelType knows and for "Annotation". A
  // selection of another type is left untouched.
  if (type != DUAtom(-1) && !_isGeneralSelection(doc) && type != annotType)
    return 0;
  const int32_t kind = _getGeneralSelType(doc);
  if (kind == kGeneralSelImage) {
    if (!IsOnImageSelection(doc, x, y)) {
      DVDocClearSelection(doc, 1);
      return 0;
    }
    HideImageFloatingWnd(doc);
    popUp(view, GetImageSelMenu(doc), x, y);
    return 1;
  }
  if (kind == kGeneralSelText) {
    auto text = static_cast<DDTextSelect>(DVDocGetSelection(doc));
    if (!text || !DVPageViewPointInText(view, x, y, text)) {
      DVDocClearSelection(doc, 1);
      return 0;
    }
    HideFloatingWnd4TextSel(doc);
    popUp(view, GetTextMenu(doc), x, y);
    return 1;
  }
  PropertyLock lock(doc);
  DDAnnot annot{};
  const bool onAnnot = DVPageViewIsAnnotAtPoint(view, x, y, &annot) != 0;
  if (!onAnnot || !authHandler(doc, annot, true)) {
    // A selected note survives a right click elsewhere; other selections reaching this point are
    // cleared below.
    if (type == annotType)
      return 0;
    lock.restore();
    DVAuthShowProperty(doc);
    DVDocClearSelection(doc, 1);
    return 0;
  }
  if (type == annotType)
    DVDocClearSelection(doc, 1);
  const bool wasSelected = inSelection(doc, annot);
  DVAuthSelect object = nullptr, partner = nullptr;
  _createAVAuthSelectCreateFromAnnot(doc, view, annot, &object, &partner);
  // A right click on a selected object keeps the others, so the menu serves the whole selection;
  // on an unselected one it replaces them unless Command is held.
  if (wasSelected || (flags & kFlagCommand))
    addGeneral(doc, kGeneralSelAuthoring, object);
  else
    setGeneral(doc, kGeneralSelAuthoring, object);
  addGeneral(doc, kGeneralSelAuthoring, partner);
  // Unlocked before the properties are shown, and before the menu, so the lock is not held while
  // the menu is open.
  lock.restore();
  DVAuthShowProperty(doc);
  popUp(view, DVAuthGetMenu(doc), x, y);
  return 1;
}

} // namespace

DUBool AnnotCanOperation(DDAnnot)
{
  return 1;
}

void RegisterSelectTool()
{
  // Value-initialised, so the callbacks not assigned below are null; code that calls through a
  // tool record has to test them, as _selectToolDoKeyDown does.
  _t_DVTool tool{};
  tool.Activate = _selectToolActivate;
  tool.Deactivate = _selectToolDeactivate;
  tool.DoKeyDown = _selectToolDoKeyDown;
  tool.GetType = _selectToolGetType;
  tool.IsPersistent = _selectToolIsPersistent;
  tool.GetSelectionServer = _selectToolGetSelectionServer;
  tool.DoClick = _selectToolDoClick;
  tool.AdjustCursor = _selectToolAdjustCursor;
  tool.DoRightClick = _selectToolDoRightClick;
  DVAppRegisterTool(&tool);
}
