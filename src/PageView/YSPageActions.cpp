/*
 * Runs a page's open or close action between a begin and an end call to the script engine, and
 * passes annotation operations on to the annotations' handlers. The action is read and checked
 * first, so a page without a valid one causes no script event. Engine errors while reading or
 * checking are swallowed and count as no action.
 */
#include "PageView/YSPageActions.h"

#include "Common/TString.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVOutsideTables.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageView.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <cstddef>
#include <cstring>

namespace {

// Entries of the outside script engine.
constexpr size_t kBeginEventEntry = 0xa8 / sizeof(void*);
// Byte offsets become table indexes: with 8-byte pointers, 0xa8 is entry 21 and 0xb0 entry 22.
constexpr size_t kEndEventEntry = 0xb0 / sizeof(void*);
using BeginEventProc = void (*)(DDDoc doc, void* event);
using EndEventProc = void (*)(DDDoc doc);

// The script engine's event record; fields past the name are its own.
struct PageScriptEvent {
  // The layout is fixed by the receiver: 8 + 8 + 8 + 80 = 104 bytes, which the assertions below
  // hold in place.
  uint64_t size; // 104
  DUText type;
  DUText name;
  uint8_t rest[80];
};
static_assert(sizeof(PageScriptEvent) == 104);
static_assert(offsetof(PageScriptEvent, type) == 8);
static_assert(offsetof(PageScriptEvent, name) == 16);

DDAction readPageAction(DDDoc pdDoc, int32_t page, bool open)
{
  // Stays empty when the page has no "AA" dictionary; the caller leaves it to DDActionIsValid() to
  // judge.
  DDAction action{};
  DDPage pdPage = nullptr;
  DURING
  pdPage = DDDocAcquirePage(pdDoc, page);
  const DabObj aa = DabDictGet(DDPageGetDabObj(pdPage), DUAtomFromString("AA"));
  if (DabObjGetType(aa) == DAB_T_DICT)
    action = DDActionFromDabObj(DabDictGet(aa, DUAtomFromString(open ? "O" : "C")));
  HANDLER
  action = DDAction{};
  END_HANDLER
  if (pdPage)
    DDPageRelease(pdPage);
  // Reached with or without an error, so an acquired page is released on both paths.
  return action;
}

} // namespace

void DoPageAction(DVDoc doc, DDDoc pdDoc, int32_t page, bool open, const YSPageView* shownIn)
{
  if (!doc || !pdDoc)
    return;
  const DDAction action = readPageAction(pdDoc, page, open);
  bool valid = false;
  DURING
  valid = DDActionIsValid(action) != 0;
  HANDLER
  END_HANDLER
  if (!valid)
    return;
  PageScriptEvent event;
  // Zeroed as a whole, so the bytes after the name do not reach the script engine uninitialised.
  std::memset(&event, 0, sizeof event);
  event.size = sizeof event;
  event.type = ASTextFromTString("Page");
  event.name = ASTextFromTString(open ? "Open" : "Close");
  // Both the table and the entry may be null; the action then runs without the event.
  if (HFT scripts = gESHFT; scripts && scripts[kBeginEventEntry])
    reinterpret_cast<BeginEventProc>(scripts[kBeginEventEntry])(pdDoc, &event);
  DVDocPerformAction(doc, action);
  // The action may have replaced the document shown.
  DDDoc shown = nullptr;
  // Looked up afresh after the action. A page view that has no document any more leaves shown
  // null, and the end call is skipped.
  if (!shownIn)
    shown = DVDocGetDDDoc(doc);
  else if (const YSPageViewDoc* viewDoc = shownIn->getDoc())
    shown = viewDoc->pdDoc();
  if (HFT scripts = gESHFT; scripts && scripts[kEndEventEntry] && shown == pdDoc)
    reinterpret_cast<EndEventProc>(scripts[kEndEventEntry])(pdDoc);
  // The texts live until here because the event record that points to them was handed to the begin
  // call.
  DUTextDestroy(event.type);
  DUTextDestroy(event.name);
}

void PagePerformAnnotOp(DVPageView view, int32_t page, int16_t op)
{
  YSPageView* pageView = YSPageView::fromHandle(view);
  DDDoc pdDoc = pageView && pageView->getDoc() ? pageView->getDoc()->pdDoc() : nullptr;
  if (!pdDoc)
    return;
  // Stays null when the page cannot be acquired, and the release at the end is then skipped.
  DDPage pdPage = nullptr;
  DURING
  pdPage = DDDocAcquirePage(pdDoc, page);
  const int32_t count = DDPageGetNumAnnots(pdPage);
  for (int32_t i = 0; i < count; ++i)
    AVAnnotPerformOp(view, DDPageGetAnnot(pdPage, i), op);
  HANDLER
  END_HANDLER
  if (pdPage)
    DDPageRelease(pdPage);
}

void AVAnnotPerformOp(DVPageView view, DDAnnot annot, int16_t op)
{
  DURING
  if (!DDAnnotIsValid(annot))
    return;
  // A handler must have both procedures and agree to the operation before it is performed; the
  // notification goes out only after PerformOp has run.
  DVAnnotHandler handler = DVAppGetAnnotHandlerByName(DDAnnotGetSubtype(annot));
  if (handler && handler->CanPerformOp &&
      handler->CanPerformOp(handler, annot, view, op, nullptr) && handler->PerformOp) {
    handler->PerformOp(handler, annot, view, op, nullptr);
    Notify_DVPageViewAnnotDidPerformOp(view, annot, op);
  }
  HANDLER
  END_HANDLER
}
