// Links in page text and on link annotations with a URI action: the hit
// tests, the click, the cursor and tooltip, and keeping the list of the
// visible pages in step with the document.
#include "PageView/YSPageView.h"

#include "Common/EngineFrame.h"
#include "Common/URIPerform.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageViewHooks.h"
#include "PageView/YSWebLinks.h"

#include <folvane/dd.h>
#include <folvane/du.h>

namespace {

constexpr int32_t kCursorPointingHand = 1201;
constexpr int16_t kLayoutOrganiser = 7;

bool linksFromText()
{
  return YSDVPrefs::shared().bCreateLinkFromURL != 0;
}

} // namespace

void YSPageView::webLinkUpdate()
{
  // contentWebLinkAtPoint comes through here before each search, so switching the preference off
  // empties the list at the next text hit test.
  if (!linksFromText()) {
    webLinkClear(nullptr);
    return;
  }
  YSPageLayout* layout = getPageLayout();
  const DDDoc pd = doc_ ? doc_->pdDoc() : nullptr;
  if (!layout || !pd)
    return;
  DDWordFinder finder = doc_->wordFinder();
  // Only the visible page range is handed over. The callbacks hold finder and pd by reference, so
  // they must not be kept after this call returns.
  webLinks_->update(
      pd, int32_t(layout->firstVisiblePage), int32_t(layout->lastVisiblePage),
      [&](int32_t page) { return YSScanWebLinks(page, YSReadLinkWords(finder, page)); },
      [&](int32_t first, int32_t last) { return IsContinueWebLinkUpdate(pd, first, last); });
}

void YSPageView::webLinkUpdate(DDDoc pdDoc, int32_t pageNum)
{
  // Leaves the list untouched when text links are off; clearing it is left to the overload without
  // arguments.
  if (!linksFromText() || !doc_)
    return;
  DDWordFinder finder = doc_->wordFinder();
  webLinks_->updatePage(pdDoc, pageNum, [&](int32_t page) {
    return YSScanWebLinks(page, YSReadLinkWords(finder, page));
  });
}

void YSPageView::webLinkDelete(int32_t pageNum)
{
  webLinks_->deletePage(pageNum);
}

void YSPageView::webLinkClear(DDDoc pdDoc)
{
  webLinks_->clear(pdDoc);
}

void YSPageView::webLinkParse(DDWordFinder finder, int32_t pageNum)
{
  webLinks_->parse(
      pageNum, [&](int32_t page) { return YSScanWebLinks(page, YSReadLinkWords(finder, page)); });
}

void YSPageView::webLinkObserve(const YSDocChange& change)
{
  constexpr uint64_t kPageSet = kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved |
                                kYSDocPagesReplaced | kYSDocDidClose;
  // A change of contents rescans just the first page named in the change. Inserting, deleting or
  // moving pages shifts page numbers, which makes stored items point to the wrong page, so the
  // list is dropped and the next text hit test fills it again.
  if (change.flags & kYSDocPageContents)
    webLinkUpdate(change.doc, change.firstPage);
  else if (change.flags & kPageSet)
    webLinkClear(change.doc);
}

std::shared_ptr<YSWebLinkItem> YSPageView::webLinkAtPoint(QPointF point)
{
  // The first hit wins: where an annotation covers text that reads as a URL, the annotation's
  // target is used. The text list is refreshed only when the annotation and form tests both miss.
  if (auto item = annotWebLinkAtPoint(point))
    return item;
  if (auto item = formWebLinkAtPoint(point))
    return item;
  return contentWebLinkAtPoint(point);
}

std::shared_ptr<YSWebLinkItem> YSPageView::annotWebLinkAtPoint(QPointF point)
{
  YSPageLayout* layout = getPageLayout();
  if (!layout || !doc_ || !doc_->pdDoc())
    return nullptr;
  int32_t x = 0, y = 0;
  // The annotation test takes whole device coordinates, while point is in view coordinates.
  layout->viewPointToDevice(point, &x, &y);
  std::shared_ptr<YSWebLinkItem> item;
  // The engine calls run inside the frame, and the result leaves through the captured item. A
  // return in here ends only the lambda, so every early exit yields a null item.
  CallInEngineFrame([&] {
    DDAnnot link{};
    if (!DVPageViewIsAnnotOfTypeAtPoint(handle(), x, y, DUAtomFromString("Link"), 0, &link))
      return;
    const DDAction action = DDLinkAnnotGetAction(link);
    // Links with another kind of action, such as a jump within the document, are not web links and
    // count as a miss. Validity is checked before the subtype is read.
    if (!DDActionIsValid(action) || DDActionGetSubtype(action) != DUAtomFromString("URI"))
      return;
    const QString uri = YSPageViewHooks::uriOfAction(action);
    if (uri.isEmpty())
      return;
    item = std::make_shared<YSWebLinkItem>();
    item->pageNum = int32_t(layout->getLogicalPageNum());
    DDAnnotGetRect(link, &item->rect);
    item->strWebLink = uri;
  });
  return item;
}

std::shared_ptr<YSWebLinkItem> YSPageView::contentWebLinkAtPoint(QPointF point)
{
  // Refreshing first means a caller need not prepare the list, and a scroll to other pages is
  // picked up here.
  webLinkUpdate();
  YSPageLayout* layout = getPageLayout();
  if (!layout)
    return nullptr;
  const int32_t page = int32_t(layout->getLogicalPageNum());
  std::shared_ptr<YSWebLinkItem> found;
  // Items keep page coordinates, and each is converted to view coordinates at test time, so
  // scrolling or zooming does not make them stale. Only the layout's logical page is searched; if
  // rectangles overlap, the earlier item wins.
  CallInEngineFrame([&] {
    for (const auto& item : webLinks_->items())
      if (item->pageNum == page && layout->rectToView(item->rect, page).contains(point)) {
        // Sharing ownership keeps the item usable by the caller even if the list is cleared
        // afterwards.
        found = item;
        return;
      }
  });
  return found;
}

bool YSPageView::isWebLinkAtPoint(int32_t x, int32_t y)
{
  YSPageLayout* layout = getPageLayout();
  return layout && webLinkAtPoint(layout->devicePointToView(x, y)) != nullptr;
}

bool YSPageView::webLinkDoClick(QPointF point, uint32_t flags)
{
  YSPageLayout* layout = getPageLayout();
  // With Shift held, or in the organiser layout, the click is reported as not handled and no link
  // is looked up.
  if ((flags & kDVModifierShift) || !layout || layout->getMode() == kLayoutOrganiser)
    return false;
  const std::shared_ptr<YSWebLinkItem> item = webLinkAtPoint(point);
  if (!item)
    return false;
  // Declining still takes the click.
  URIPerform(item->strWebLink);
  return true;
}

void YSPageView::setToolTipText(const QString& text)
{
  if (viewport()->toolTip() != text)
    viewport()->setToolTip(text);
}

void YSPageView::setWebLinkTooltip(QPointF point)
{
  const std::shared_ptr<YSWebLinkItem> item = webLinkAtPoint(point);
  // A miss leaves the current tooltip as it is; this method never removes one.
  if (item && viewport()->toolTip() != item->strWebLink)
    viewport()->setToolTip(item->strWebLink);
}

bool YSPageView::webLinkAdjustCursor(QPointF point)
{
  if (DVSysGetModifiers() & kDVModifierShift)
    return false;
  // Holding the old item keeps its memory from being reused, so a new item cannot have the same
  // address and the pointer comparison below is reliable.
  const std::shared_ptr<YSWebLinkItem> previous = wlinkItem;
  // Stored before the null test, so moving off a link resets the member and coming back counts as
  // entering again.
  wlinkItem = webLinkAtPoint(point);
  if (!wlinkItem)
    return false;
  // Items of page text stay the same objects, so they are set once on
  // entering; annotation items are new on every move.
  if (wlinkItem != previous) {
    viewport()->setToolTip(wlinkItem->strWebLink);
    DVSysSetCursor(DVSysGetStandardCursor(kCursorPointingHand));
  }
  return true;
}
