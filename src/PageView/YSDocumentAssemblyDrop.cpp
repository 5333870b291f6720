// The organiser as the source and the destination of page drags.
#include "PageView/YSDocumentAssemblyView.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/YuErrorMessage.h"
#include "PageView/YSDragTokens.h"
#include "PageView/YSOrganiserDrag.h"
#include "PageView/YSOrganiserPages.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <folvane/dd.h>

#include <QDropEvent>
#include <QMimeData>

#include <cmath>

namespace {

constexpr int32_t kCursorMovePage = 1111;
constexpr int32_t kCursorCopyPage = 1113;
constexpr int32_t kCursorNotAllowed = 1118;

// Answers 0 for a null document or one with no engine document. The drop then counts any dragged
// pages as the whole source, which turns a move between documents into a copy.
int32_t pageCount(DVDoc doc)
{
  int32_t n = 0;
  if (DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr)
    CallInEngineFrame([&] { n = DDDocGetNumPages(pd); });
  return n;
}

// Accepted with the action, or refused; the organiser took the event.
bool answer(QDropEvent* event, Qt::DropAction action)
{
  if (action == Qt::IgnoreAction)
    event->ignore();
  else {
    event->setDropAction(action);
    event->accept();
  }
  return true;
}

void showCursor(int32_t number)
{
  DVSysSetCursor(DVSysGetStandardCursor(number));
}

// The bit for another document plays no part here: 80 (16 + 64) gives a move and 65 (1 + 64) a
// copy. Copy is tested first.
Qt::DropAction toAction(int32_t op)
{
  if (op & YSOrganiserDrag::kOpCopy)
    return Qt::CopyAction;
  if (op & YSOrganiserDrag::kOpMove)
    return Qt::MoveAction;
  return Qt::IgnoreAction;
}

} // namespace

// Runs the whole drag before it returns. The destination's drop leaves its result in the shared
// drag state, and that result decides here whether the dragged pages are deleted from this
// document.
bool YSDocumentAssemblyView::startDragPages(int64_t page, QPointF point)
{
  YSPageView* view = pageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (!layout || selectedPages_.empty())
    return false;
  const QImage image = createDragImage(page);
  if (image.isNull())
    return false;
  auto* data = new QMimeData;
  data->setData(YSOrganiserDrag::kFormat, YSOrganiserDrag::issue(view->doc(), selectedPageList()));
  // Reset before the drag, so that a drag that ends without a drop reads as no operation and not
  // as the result of an earlier one.
  YSOrganiserDrag::state() = {};
  const DVDoc doc = view->doc();
  // Copied now because the selection may be gone when the drag ends: page insertions and moves
  // clear it through the change route.
  const std::vector<int32_t> dragged = selectedPageList();
  QPointer<YSDocumentAssemblyView> self(this);
  // The image covers the page where it lies, under the pointer.
  const QRectF frame = layout->getPageRect(page);
  const QPointF inFrame = point - frame.topLeft();
  // Scales the press from page units to image pixels: 30 units into a page 100 wide, with an image
  // 200 pixels wide, gives 60. The empty frame is caught first, as it would divide by zero.
  const QPoint hotSpot =
      frame.isEmpty() ? QPoint()
                      : QPoint(int(std::lround(inFrame.x() * image.width() / frame.width())),
                               int(std::lround(inFrame.y() * image.height() / frame.height())));
  YSOrganiserDrag::startDrag(view, data, image, hotSpot, Qt::CopyAction | Qt::MoveAction);
  // Another document confirmed its copy of the pages: they leave here.
  const int32_t op = YSOrganiserDrag::state().operation;
  YSOrganiserDrag::state() = {};
  YSOrganiserDrag::clear();
  // Just the exact sum of move and other document (80) deletes. A move inside one document answers
  // 16 and was carried out by the drop, and a move turned into a copy answers 65. The document is
  // looked up again because it may have been closed while the drag ran.
  if (op == (YSOrganiserDrag::kOpMove | YSOrganiserDrag::kOpOtherDoc) &&
      YSOrganiserDrag::isOpenDocument(doc))
    __DeletePages(doc, dragged);
  // The drag can outlast this overlay, so the member is touched only through the guarded pointer.
  if (self)
    self->dragPageNum_ = -1;
  return true;
}

// Prefers the layout's cached picture of the page. Without one it renders the view and cuts the
// page out, and a null image, which stops the drag, comes back when there is no layout or the page
// has no area.
QImage YSDocumentAssemblyView::createDragImage(int64_t page) const
{
  YSPageView* view = pageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (!layout)
    return {};
  const QImage cached = layout->findCache(page);
  if (!cached.isNull())
    return cached;
  const QRectF r = layout->getPageRect(page);
  if (r.isEmpty())
    return {};
  // The exported form of the view carries no decorations.
  const QRect inView = r.translated(-view->clientRect().topLeft()).toAlignedRect();
  return view->renderToImage().copy(inView.translated(view->viewport()->pos()));
}

bool YSDocumentAssemblyView::readDragData(QDropEvent* event)
{
  bValid_ = false;
  dragDoc_ = nullptr;
  dragPages_.clear();
  dragFiles_.clear();
  const QMimeData* data = event->mimeData();
  if (!data)
    return false;
  // The organiser's own format takes precedence over files. When it is present but refused, the
  // drag stays invalid and the files are not tried.
  if (data->hasFormat(YSOrganiserDrag::kFormat)) {
    bValid_ =
        YSDragTokens::fromThisProcess(event) &&
        YSOrganiserDrag::resolve(data->data(YSOrganiserDrag::kFormat), &dragDoc_, &dragPages_);
    if (!bValid_) {
      dragDoc_ = nullptr;
      dragPages_.clear();
    }
    return bValid_;
  }
  dragFiles_ = YSOrganiserDrag::pdfFiles(data);
  bValid_ = !dragFiles_.isEmpty();
  return bValid_;
}

// Pages within their own document move by default and are copied with Command; pages of another
// document and files are the reverse. Pages from elsewhere with Command thus give 16 + 64 = 80,
// while files never carry the 64.
int32_t YSDocumentAssemblyView::dropEffect() const
{
  using namespace YSOrganiserDrag;
  YSPageView* view = pageView();
  const bool command = (DVSysGetModifiers() & kDVModifierCommand) != 0;
  const bool sameDoc = !dragPages_.empty() && view && dragDoc_ == view->doc();
  const int32_t base = sameDoc ? (command ? kOpCopy : kOpMove) : (command ? kOpMove : kOpCopy);
  if (!bValid_ || nInsertPos_ < 0) {
    showCursor(kCursorNotAllowed);
    return kOpNone;
  }
  if (!sameDoc) {
    const int32_t op = dragPages_.empty() ? base : base | kOpOtherDoc;
    showCursor(base == kOpCopy ? kCursorCopyPage : kCursorMovePage);
    return op;
  }
  if (base == kOpCopy) {
    showCursor(kCursorCopyPage);
    return kOpCopy;
  }
  // A move that would leave the pages where they are is refused like an invalid one. The copy case
  // has returned before this, since a copy at the same place still adds pages.
  if (YSOrganiserDropIsNoOp(dragPages_, nInsertPos_, bPrev_)) {
    showCursor(kCursorNotAllowed);
    return kOpNone;
  }
  showCursor(kCursorMovePage);
  return kOpMove;
}

void YSDocumentAssemblyView::updateInsertPos(QPointF pt)
{
  YSPageView* view = pageView();
  YSPageLayout* layout = view ? view->getPageLayout() : nullptr;
  if (!layout)
    return;
  int64_t t = layout->getPageAtPoint(pt);
  double x = pt.x();
  if (t == -1 && layout->numPages() > 0) {
    const QRectF last = layout->getPageRect(layout->numPages() - 1);
    // A point level with the last page or below it, but on no page, counts as the last page's
    // right edge, so pages can be dropped at the end of the document.
    if (pt.y() >= last.top()) {
      t = layout->numPages() - 1;
      x = last.right();
    }
  }
  const bool before = t != -1 && layout->getPageGrayRect(t).center().x() > x;
  // A gap between pages gives -1 and takes the bar away; a repeated -1 is not passed on.
  if (t >= 0 || t != nInsertPos_)
    setInsertPos(t, before);
  // Near the top or bottom edge the view scrolls on.
  const QRectF bounds = viewBounds();
  // Each call scrolls at most one step: with the view's top at 500, a pointer at 510 asks for 484.
  // Scrolling therefore goes on only while drag events keep coming.
  constexpr double kEdge = 24, kStep = 16;
  if (pt.y() < bounds.top() + kEdge)
    layout->scrollTo(bounds.left(), bounds.top() - kStep);
  else if (pt.y() > bounds.bottom() - kEdge)
    layout->scrollTo(bounds.left(), bounds.top() + kStep);
}

bool YSDocumentAssemblyView::dragEnter(QDropEvent* event)
{
  // Reads the payload once for the whole drag. The moves and the drop that follow rely on the
  // members filled here until endDrag empties them.
  readDragData(event);
  const Qt::DropAction action =
      bValid_ ? ((DVSysGetModifiers() & kDVModifierCommand) ? Qt::CopyAction : Qt::MoveAction)
              : Qt::IgnoreAction;
  return answer(event, action);
}

bool YSDocumentAssemblyView::dragMove(QDropEvent* event, QPointF point)
{
  YSPageView* view = pageView();
  if (!bValid_ || !view) {
    event->ignore();
    return true;
  }
  updateInsertPos(point);
  return answer(event, toAction(dropEffect()));
}

void YSDocumentAssemblyView::endDrag()
{
  // The bar is cleared while the drag still counts as valid, because dragMove places one only for
  // a valid drag.
  if (bValid_)
    setInsertPos(-1, false);
  bValid_ = false;
  dragDoc_ = nullptr;
  dragPages_.clear();
  dragFiles_.clear();
}

void YSDocumentAssemblyView::dragLeave()
{
  endDrag();
}

// Works out position and effect afresh, since the pointer or the Command key may have changed
// after the last move. Then it checks the rights, carries the operation out and reports it to the
// source through the shared state.
bool YSDocumentAssemblyView::drop(QDropEvent* event, QPointF point)
{
  using namespace YSOrganiserDrag;
  YSPageView* view = pageView();
  bool done = false;
  int32_t op = kOpNone;
  if (view && bValid_ && view->doc()) {
    updateInsertPos(point);
    op = dropEffect();
  }
  const DVDoc dest = view ? view->doc() : nullptr;
  // The page after which the pages go: a bar before page 3 and one after page 2 both give 2, and a
  // bar before page 0 gives -1.
  const int32_t target = int32_t(bPrev_ ? nInsertPos_ - 1 : nInsertPos_);
  if (op != kOpNone && !dragPages_.empty()) {
    // Whether the source is still open is tested first, because the branches below use its handle.
    if (!isOpenDocument(dragDoc_) || !DVDocPermRequest(dest, 1, 9) ||
        !DVDocPermRequest(dest, 1, 5)) {
      op = kOpNone;
    } else if (dragDoc_ == dest) {
      if (op == kOpCopy)
        done = __InsertPages(dest, dragPages_, dest, target);
      else {
        __MovePages(dest, dragPages_, target);
        done = true;
      }
    } else if (!DVDocPermRequest(dragDoc_, 2, 16) || !DVDocPermRequest(dragDoc_, 1, 9) ||
               !DVDocPermRequest(dest, 2, 16)) {
      // Pages leave a document only with its rights.
      YuShowInsertError(dragDoc_, 1);
      op = kOpNone;
    } else {
      // A move needs the source's right to delete, and never empties it.
      if ((op & kOpMove) &&
          (!DVDocPermRequest(dragDoc_, 2, 3) || int32_t(dragPages_.size()) >= pageCount(dragDoc_)))
        op = kOpCopy | kOpOtherDoc;
      // When a move was reduced to a copy just above, for example with all 5 of 5 pages dragged,
      // op is now 65. The source deletes only on 80 and so keeps its pages.
      done = __InsertPages(dragDoc_, dragPages_, dest, target);
    }
  } else if (op != kOpNone && !dragFiles_.isEmpty()) {
    if (FileInserter insert = fileInserter())
      insert(dragFiles_, int32_t(nInsertPos_), !bPrev_, dest);
    done = true;
  }
  // Written before the handler returns, for startDragPages to read once the drag is over. A failed
  // insertion reports no operation, so the source deletes nothing.
  state().operation = done ? op : kOpNone;
  endDrag();
  if (done) {
    event->setDropAction(toAction(op));
    event->accept();
  } else {
    event->ignore();
  }
  return true;
}
