/*
 * Serves text selections, which are chains of engine text selections joined by next links. Getting
 * a chain offers it to the X primary selection, and when highlighted redraws it and may open the
 * floating bar; losing it hides the bar and destroys the chain, so the server owns what it is
 * given. Select all builds a new chain page by page, and copy feeds a chain to YSTextCopyHelper,
 * both with a progress window for long work. Chains are walked through nextOf, which catches
 * engine raises.
 */
#include "BuildinSelection/TextSelServer.h"

#include "BuildinSelection/CYFloatingMgr.h"
#include "BuildinSelection/YSTextCopyHelper.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewText.h"
#include "DVAPI/DVPendingClipboard.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVTool.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuPopUp.h"
#include "UIToolbar/COVFloatingInfo.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <climits>
#include <cstdint>
#include <set>

namespace {

// Single-page layout: select all takes the current page alone.
constexpr int16_t kSinglePageLayout = 1;
// From this many pages select all shows progress; above this many
// distinct pages a copy does.
constexpr int32_t kSelectAllProgressPages = 11;
constexpr int32_t kCopyProgressPages = 10;

TextSelMenuProc gTextMenu = nullptr;

DDTextSelect chainOf(void* data)
{
  return static_cast<DDTextSelect>(data);
}

// A raise reads as the end of the chain, so a walk stops there instead of failing.
DDTextSelect nextOf(DDTextSelect sel)
{
  DDTextSelect next = nullptr;
  CallInEngineFrame([&] { next = DDTextSelectGetNext(sel); });
  return next;
}

int32_t pageOf(DDTextSelect sel)
{
  int32_t page = -1;
  CallInEngineFrame([&] { page = DDTextSelectGetPage(sel); });
  return page;
}

void destroyChain(DDTextSelect chain)
{
  while (chain) {
    // The next link must be read before the selection that holds it is destroyed.
    DDTextSelect next = nextOf(chain);
    CallInEngineFrame([&] { DDTextSelectDestroy(chain); });
    chain = next;
  }
}

// The application's progress window over one long operation, cancelled
// through the application's cancel procedure.
class Progress {
public:
  // When not shown, nothing is fetched: the monitor and the cancel procedure stay null, step
  // answers false and the destructor does nothing.
  Progress(bool shown, int32_t duration) : shown_(shown)
  {
    if (!shown_)
      return;
    monitor_ = DVAppGetDocProgressMonitor(&monitorData_);
    if (monitor_) {
      monitor_->beginOperation(monitorData_);
      monitor_->setDuration(duration, monitorData_);
      monitor_->setCurrValue(0, monitorData_);
    }
    cancel_ = DVAppGetCancelProc(&cancelData_);
  }
  // Closing in the destructor covers a normal end, a cancelled loop and an exception alike.
  ~Progress()
  {
    if (monitor_)
      monitor_->endOperation(monitorData_);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  bool shown() const { return shown_; }
  // Shows the value and answers whether the user cancelled.
  bool step(int32_t value)
  {
    if (!shown_)
      return false;
    if (monitor_)
      monitor_->setCurrValue(value, monitorData_);
    return cancel_ && cancel_(cancelData_);
  }

private:
  bool shown_;
  const _t_ProgressMonitor* monitor_ = nullptr;
  void* monitorData_ = nullptr;
  DUCancelProc cancel_ = nullptr;
  void* cancelData_ = nullptr;
};

DUAtom TextSelServerGetType()
{
  return DUAtomFromString("Text");
}

// Selected text is the X primary selection, as in every Linux program; a
// selection over many pages is left to Copy, which shows its progress.
void offerToPrimarySelection(DVDoc doc, DDTextSelect chain)
{
  if (!chain || !YSTextCopyHelper::hasPrimarySelection() ||
      !DVDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_COPY))
    return;
  std::set<int32_t> pages;
  // Counts distinct pages before any text is read: several selections on one page count once, and
  // the eleventh page ends the offer.
  for (DDTextSelect sel = chain; sel; sel = nextOf(sel))
    if (pages.insert(pageOf(sel)).second && pages.size() > size_t(kCopyProgressPages))
      return;
  YSTextCopyHelper helper;
  DDWordFinder finder = DVDocGetWordFinder(doc);
  for (DDTextSelect sel = chain; sel; sel = nextOf(sel))
    helper.retrieve(finder, sel);
  helper.finish();
  helper.copyToPrimarySelection();
}

void TextSelServerGettingSelection(DVDoc doc, void* data, DUBool highlight)
{
  // The primary selection is offered with or without highlight; redrawing and the floating bar
  // need highlight, and the bar also needs the select tool to be active.
  offerToPrimarySelection(doc, chainOf(data));
  if (!highlight)
    return;
  InvalidateText(doc, chainOf(data));
  if (DVToolGetType(DVAppGetActiveTool()) == DUAtomFromString("SelectTool"))
    ShowFloatingWnd4TextSel(doc);
}

void TextSelServerLosingSelection(DVDoc doc, void* data, DUBool highlight)
{
  HideFloatingWnd4TextSel(doc);
  // Redrawing walks the chain, so it must come before the chain is destroyed.
  if (highlight)
    InvalidateText(doc, chainOf(data));
  destroyChain(chainOf(data));
}

DUBool TextSelCanCopy(DVDoc doc, void*)
{
  return DVDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_COPY);
}

void TextSelCopyProc(DVDoc doc, void* data)
{
  TextSelCopy(doc, chainOf(data));
}

DUBool TextSelCanSelectAll(DVDoc doc, void*)
{
  return DVDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_SELECT);
}

// A chain over one page is scrolled into view; longer chains are not.
void TextSelShowSelection(DVDoc doc, void* data)
{
  DDTextSelect chain = chainOf(data);
  DVPageView view = DVDocGetPageView(doc);
  if (!chain || !view || nextOf(chain))
    return;
  // Begin and end enclose the jump and the scroll and must stay paired; a raise while reading the
  // bounds skips just the scroll.
  DVPageViewBeginOperation(view);
  DVPageViewGoTo(view, pageOf(chain));
  _t_DUFixedRect bounds{};
  if (CallInEngineFrame([&] { DDTextSelectGetBoundingRect(chain, &bounds); })) {
    DVRect device{};
    DVPageViewRectToDevice(view, &bounds, &device);
    DVPageViewScrollToRect(view, &device, 1, 1, 0);
  }
  DVPageViewEndOperation(view);
}

// Answers 1 with or without a menu; the menu from TextSelMenu is released here after the popup.
DUBool TextSelShowMenu(DVDoc doc, void*, int32_t x, int32_t y)
{
  _t_DVMenu menu = TextSelMenu(doc);
  if (!menu)
    return 1;
  DVMenuDoPopUp(menu, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0);
  DVMenuRelease(menu);
  return 1;
}

void TextSelHighlightSelectionEx(DVDoc, DVPageView view, void* data)
{
  const int32_t current = DVPageViewGetPageNum(view);
  for (DDTextSelect sel = chainOf(data); sel; sel = nextOf(sel))
    if (pageOf(sel) == current)
      DVPageViewHighlightText(view, sel);
}

} // namespace

void RegisterTextSelServer()
{
  _t_DVDocSelectionServer server{};
  server.size = sizeof server;
  server.GetType = TextSelServerGetType;
  server.GettingSelection = TextSelServerGettingSelection;
  server.LosingSelection = TextSelServerLosingSelection;
  server.CanSelectAll = TextSelCanSelectAll;
  server.SelectAll = TextSelSelectAll;
  server.CanCopy = TextSelCanCopy;
  server.Copy = TextSelCopyProc;
  server.ShowSelection = TextSelShowSelection;
  server.ShowMenu = TextSelShowMenu;
  server.HighlightSelectionEx = TextSelHighlightSelectionEx;
  DVDocRegisterSelectionServer(&server);
}

// Hands back the old procedure so that a caller can restore it; with none set, TextSelMenu answers
// null.
TextSelMenuProc SetTextSelMenuProc(TextSelMenuProc proc)
{
  const TextSelMenuProc previous = gTextMenu;
  gTextMenu = proc;
  return previous;
}

_t_DVMenu TextSelMenu(DVDoc doc)
{
  return gTextMenu ? gTextMenu(doc) : nullptr;
}

void InvalidateText(DVDoc doc, DDTextSelect chain)
{
  const int64_t views = DVDocGetNumPageViews(doc);
  // A document may have several page views, so each one is told of each selection in the chain.
  for (int64_t i = 0; i < views; ++i) {
    DVPageView view = DVDocGetNthPageView(doc, i);
    for (DDTextSelect sel = chain; sel; sel = nextOf(sel))
      DVPageViewInvalidateText(view, sel);
  }
}

// Builds one text selection per page and links them in page order. On a cancel or a raise the
// chain built so far is destroyed and the answer is null, the earlier selection having been
// cleared already.
void* TextSelSelectAll(DVDoc doc, void* current)
{
  if (current)
    DVDocClearSelection(doc, 1);
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!pd)
    return nullptr;
  // Kept outside the frame, so that the partial chain is still at hand after a raise.
  DDTextSelect head = nullptr, tail = nullptr;
  bool cancelled = false;
  const bool ok = CallInEngineFrame([&] {
    int32_t first = 0, last = DDDocGetNumPages(pd) - 1;
    DVPageView view = DVDocGetPageView(doc);
    const bool onePage = view && DVPageViewGetLayoutMode(view) == kSinglePageLayout;
    if (onePage)
      first = last = DVPageViewGetPageNum(view);
    // A 10-page document shows no window, an 11-page one does, with a duration of 11; the
    // single-page layout shows none whatever the page count.
    Progress progress(!onePage && last + 1 >= kSelectAllProgressPages, last - first + 1);
    // The largest int32_t as the end covers a page however many words it has, so they need not be
    // counted first.
    const _t_DDTextRange everyWord{0, INT32_MAX, 0, 0};
    for (int32_t page = first; page <= last; ++page) {
      DDPage held = DDDocAcquirePage(pd, page);
      DDTextSelect sel = nullptr;
      try {
        sel = DDTextSelectCreateRanges(held, &everyWord, 1);
      } catch (...) {
        // The page is released before the exception goes on to the engine frame, as no destructor
        // would do it.
        DDPageRelease(held);
        throw;
      }
      DDPageRelease(held);
      if (tail)
        DDTextSelectSetNext(tail, sel);
      else
        head = sel;
      tail = sel;
      if (progress.step(page - first + 1)) {
        cancelled = true;
        break;
      }
    }
  });
  if (!ok || cancelled) {
    destroyChain(head);
    if (!ok)
      InvalidateText(doc, nullptr);
    return nullptr;
  }
  InvalidateText(doc, head);
  return head;
}

// Collects the text of the chain first and fills the clipboard last. Answers 1 when text was found
// and the user did not cancel; a cancel after some text was read also clears the selection.
DUBool TextSelCopy(DVDoc doc, DDTextSelect chain)
{
  if (!doc || !chain)
    return 0;
  std::set<int32_t> pages;
  int32_t selections = 0;
  for (DDTextSelect sel = chain; sel; sel = nextOf(sel)) {
    ++selections;
    // The set stops growing at eleven pages, which is enough to know that progress is due.
    if (pages.size() <= size_t(kCopyProgressPages))
      pages.insert(pageOf(sel));
  }
  bool cancelled = false;
  YSTextCopyHelper helper;
  {
    // Progress counts selections, not pages, and the inner block closes its window before the
    // clipboard is filled.
    Progress progress(pages.size() > size_t(kCopyProgressPages), selections);
    DDWordFinder finder = DVDocGetWordFinder(doc);
    int32_t done = 0;
    for (DDTextSelect sel = chain; sel; sel = nextOf(sel)) {
      helper.retrieve(finder, sel);
      if (progress.step(++done)) {
        cancelled = true;
        break;
      }
    }
    helper.finish();
  }
  // Nothing copied leaves the clipboard as the user had it.
  if (helper.isEmpty()) {
    DVEndPendingClipboard(false);
    return 0;
  }
  if (cancelled) {
    DVEndPendingClipboard(false);
    DVDocClearSelection(doc, 1);
    return 0;
  }
  helper.copyToPasteboard();
  return 1;
}

void InitTextFloatingBtns(COVFloatingInfo* bar)
{
  if (!bar)
    return;
  // A name for which no button record is found is skipped; the others keep this order.
  for (const char* name : {"Copy", "SelectAll", "DeselectAll"})
    if (COVFBButtonInfor* record = OVFloatingWndNewBtnByName("Start", name))
      OVFloatingWndAddBtn(bar, record, nullptr, nullptr);
}
