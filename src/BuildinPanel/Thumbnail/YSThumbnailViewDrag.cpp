// The thumbnail view as the source and the destination of page drags,
// within one document and between documents. The drag carries a token of
// this process's current drag, never a path.
#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/ThumbSelServer.h"
#include "BuildinPanel/Thumbnail/YSThumbnailDropEffectView.h"
#include "BuildinPanel/Thumbnail/YSThumbnailInsertPos.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/YuErrorMessage.h"
#include "History/DVUndo.h"
#include "PageView/YSDragTokens.h"
#include "PageView/YSOrganiserDrag.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The pasteboard type keeps its name; it carries a token of the dragged
// pages instead of the source file path.
constexpr const char* kFormat = "custom.thumbnail.filepath";
// A press must move further than this in one event to start a drag.
constexpr double kDragThreshold = 2;

bool commandHeld()
{
  return (DVSysGetModifiers() & kDVModifierCommand) != 0;
}

int32_t pageCountOf(DVDoc doc)
{
  const DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  return pd ? DDDocGetNumPages(pd) : 0;
}

// Unlike the organiser's deletion in one frame, page by page from the last:
// a page that fails has told the user and the others still go.
void deleteMovedPages(DVDoc doc, const std::vector<int32_t>& pages)
{
  const DDDoc pd = DVDocGetDDDoc(doc);
  for (auto page = pages.rbegin(); page != pages.rend(); ++page)
    ThumbDeletePages(pd, *page, *page);
  DVDocClearUndos(doc);
  // The selected numbers now name other pages.
  DVDocClearSelection(doc, 1);
  DVDocIsModified(doc);
}

} // namespace

void YSThumbnailView::mouseDragged(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
  const QPointF delta = point - std::exchange(lastDragPoint_, point);
  if (std::abs(delta.x()) <= kDragThreshold && std::abs(delta.y()) <= kDragThreshold)
    return;
  if (!DVDocPermRequest(doc_, DD_PERM_OBJ_PAGE, DD_PERM_OPR_MODIFY))
    return;
  const int32_t page = pageNumFromPoint(point);
  if (page < 0)
    return;
  const std::vector<int32_t>* selection = getThumbSelection();
  if (!selection || !std::binary_search(selection->begin(), selection->end(), page)) {
    setThumbSelection(page, modifiers);
    selection = getThumbSelection();
    if (!selection || selection->empty())
      return;
  }
  // The drag takes the rest of the press.
  drag_ = Drag::None;
  auto* data = new QMimeData;
  data->setData(kFormat, YSOrganiserDrag::issue(doc_, *selection));
  const QImage image =
      style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(32, 32).toImage();
  // The image sits above and left of the pointer.
  YSOrganiserDrag::startDrag(this, data, image, QPoint(32, 32), Qt::MoveAction | Qt::CopyAction);
  YSOrganiserDrag::clear();
}

int32_t YSThumbnailView::getInsertPos(const QPointF& point, QRectF* dropBarRect) const
{
  int32_t first = 0, last = -1;
  std::vector<QRectF> cells;
  if (getVisiblePage(&first, &last))
    for (int32_t page = std::max(first, 0); page <= last; ++page)
      cells.push_back(getThumbRect(page));
  const YSThumbnailInsertPos at =
      ThumbInsertPosAt(cells, std::max(first, 0), numCols(), isR2L(), point);
  if (dropBarRect)
    *dropBarRect = at.bar;
  return at.pos;
}

bool YSThumbnailView::canInsertAt(int32_t pos, DVDoc srcDoc) const
{
  const std::vector<int32_t>* selection = srcDoc ? GetThumbSelection(srcDoc) : nullptr;
  if (pos < 0 || !selection || selection->empty())
    return false;
  if (srcDoc != doc_ || commandHeld())
    return true;
  const int32_t first = selection->front(), last = selection->back();
  const bool contiguous = int32_t(selection->size()) == last - first + 1;
  return !(contiguous && pos >= first && pos <= last + 1);
}

void YSThumbnailView::dropFromSameDoc(int32_t pos, const std::vector<int32_t>& pages)
{
  const DDDoc pd = pdDoc();
  if (commandHeld())
    CopyPages(pd, pos, pages, 1, true);
  else
    MovePages(pd, pos, pages, true);
  DVDocClearUndos(doc_);
  DVDocIsModified(doc_);
}

bool YSThumbnailView::dropFromOtherDoc(int32_t pos, DVDoc srcDoc, const std::vector<int32_t>& pages)
{
  const bool move = commandHeld();
  // Pages leave a document only with the rights an insertion from it needs.
  if (!DVDocPermRequest(srcDoc, DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT) ||
      !DVDocPermRequest(srcDoc, DD_PERM_OBJ_DOC, DD_PERM_OPR_EXTRACT_PAGES) ||
      !DVDocPermRequest(doc_, DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT)) {
    YuShowInsertError(srcDoc, 1);
    return false;
  }
  // Only a confirmed copy lets the pages leave the source.
  if (!__InsertPages(srcDoc, pages, doc_, pos - 1))
    return false;
  DVDocIsModified(doc_);
  if (move && int32_t(pages.size()) < pageCountOf(srcDoc) &&
      DVDocPermRequest(srcDoc, DD_PERM_OBJ_PAGE, DD_PERM_OPR_DELETE))
    deleteMovedPages(srcDoc, pages);
  return true;
}

void YSThumbnailView::dropEffectBegin()
{
  YSThumbnailOverlay::begin(dropEffectView_, this);
}

void YSThumbnailView::dropEffectDraw(const QRectF& rect)
{
  if (dropEffectView_)
    dropEffectView_->setBarRect(rect);
}

void YSThumbnailView::dropEffectEnd()
{
  YSThumbnailOverlay::end(dropEffectView_);
}

QRectF YSThumbnailView::dropBarRect() const
{
  return dropEffectView_ ? dropEffectView_->barRect() : QRectF();
}

DVDoc YSThumbnailView::dragSource(const QDropEvent* event) const
{
  const QMimeData* data = event->mimeData();
  if (!data || !data->hasFormat(kFormat) || !YSDragTokens::fromThisProcess(event))
    return nullptr;
  DVDoc doc = nullptr;
  std::vector<int32_t> pages;
  return YSOrganiserDrag::resolve(data->data(kFormat), &doc, &pages) ? doc : nullptr;
}

bool YSThumbnailView::dragUpdate(QDropEvent* event)
{
  const QPointF point = event->position();
  const DVDoc source = rect().contains(point.toPoint()) ? dragSource(event) : nullptr;
  QRectF bar;
  const int32_t pos = source ? getInsertPos(point, &bar) : -1;
  const bool changes = source && canInsertAt(pos, source);
  dropEffectDraw(changes ? bar : QRectF());
  return changes;
}

void YSThumbnailView::dragEnterEvent(QDragEnterEvent* event)
{
  if (!dragSource(event)) {
    event->ignore();
    return;
  }
  dropEffectBegin();
  // Entered even where nothing would change, so that the moves still come.
  dragUpdate(event);
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void YSThumbnailView::dragMoveEvent(QDragMoveEvent* event)
{
  if (dragUpdate(event)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void YSThumbnailView::dragLeaveEvent(QDragLeaveEvent* event)
{
  dropEffectEnd();
  event->accept();
}

void YSThumbnailView::dropEvent(QDropEvent* event)
{
  dropEffectEnd();
  event->ignore();
  if (!DVDocPermRequest(doc_, DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT)) {
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("IDS_ALERT_PERM_REQUEST")));
    return;
  }
  const DVDoc source = dragSource(event);
  const std::vector<int32_t>* selection = source ? GetThumbSelection(source) : nullptr;
  if (!selection || selection->empty())
    return;
  // The selection changes under the operations.
  const std::vector<int32_t> pages = *selection;
  const int32_t pos = getInsertPos(event->position(), nullptr);
  if (!canInsertAt(pos, source))
    return;
  if (source == doc_)
    dropFromSameDoc(pos, pages);
  else if (!dropFromOtherDoc(pos, source, pages))
    return;
  event->setDropAction(Qt::MoveAction);
  event->accept();
}
