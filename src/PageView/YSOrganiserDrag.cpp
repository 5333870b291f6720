/*
 * Carries page drags from a source document to a drop and performs the page edits that follow.
 * issue() stores the document and pages in the single slot gCurrent and writes bytes that name the
 * slot by token; resolve() takes the document from the slot, never from the bytes, and only when
 * everything read matches. The drag starter and file inserter are replaceable function pointers
 * held here. The insert and delete functions run their engine calls through CallInEngineFrame()
 * and show an error when it reports failure.
 */
#include "PageView/YSOrganiserDrag.h"

#include "Common/DragFiles.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/YuErrorMessage.h"
#include "History/DVUndo.h"

#include <folvane/dd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDrag>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPixmap>

#include <algorithm>

namespace YSOrganiserDrag {
namespace {

constexpr quint32 kMagic = 0x59534f44; // "YSOD"
constexpr quint16 kVersion = 1;

// The source of the latest issued payload; token 0 means there is none, which is why gNextToken
// starts at 1.
struct Entry {
  quint64 token = 0;
  DVDoc doc = nullptr;
  std::vector<int32_t> pages;
};
Entry gCurrent;
quint64 gNextToken = 1;

Qt::DropAction platformDrag(QWidget* source, QMimeData* data, const QImage& image, QPoint hotSpot,
                            Qt::DropActions allowed)
{
  // Qt deletes the QDrag itself once the drag is over, and the drag owns the mime data from
  // setMimeData() on.
  auto* drag = new QDrag(source);
  drag->setMimeData(data);
  if (!image.isNull()) {
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot(hotSpot);
  }
  return drag->exec(allowed, Qt::MoveAction);
}

DragStarter gStarter = &platformDrag;
FileInserter gInserter = nullptr;

} // namespace

QByteArray issue(DVDoc doc, const std::vector<int32_t>& pages)
{
  // Overwriting the slot is what makes earlier payloads stale: their token no longer equals
  // gCurrent.token.
  gCurrent = Entry{gNextToken++, doc, pages};
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_4);
  // The header takes 4 + 2 + 8 + 8 + 4 = 26 bytes and each page 4 more, so a payload of three
  // pages is 38 bytes long. resolve() must read the same fields in the same order.
  out << kMagic << kVersion << qint64(QCoreApplication::applicationPid()) << gCurrent.token
      << quint32(pages.size());
  for (int32_t page : pages)
    out << qint32(page);
  return bytes;
}

bool resolve(const QByteArray& bytes, DVDoc* doc, std::vector<int32_t>* pages)
{
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0, count = 0;
  quint16 version = 0;
  qint64 pid = 0;
  quint64 token = 0;
  in >> magic >> version >> pid >> token >> count;
  // The count is checked before the vector below is sized by it, so damaged bytes cannot ask for a
  // huge allocation. Token 0 is refused by itself because a cleared slot also holds 0.
  if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion ||
      pid != QCoreApplication::applicationPid() || token == 0 || token != gCurrent.token ||
      count > kMaxPages || count != gCurrent.pages.size())
    return false;
  std::vector<int32_t> read(count);
  for (int32_t& page : read) {
    qint32 p = -1;
    in >> p;
    page = p;
  }
  // Trailing bytes or a page list that differs from the slot's also fail. The source may have
  // closed since issue(), so its handle is looked up among the open documents before it is handed
  // out; the outputs stay untouched on failure.
  if (in.status() != QDataStream::Ok || !in.atEnd() || read != gCurrent.pages ||
      !isOpenDocument(gCurrent.doc))
    return false;
  *doc = gCurrent.doc;
  *pages = std::move(read);
  return true;
}

void clear()
{
  gCurrent = Entry{};
}

State& state()
{
  static State s;
  return s;
}

DragStarter setDragStarter(DragStarter starter)
{
  DragStarter previous = gStarter;
  // Null brings the platform drag back, so startDrag() always has a function to call.
  gStarter = starter ? starter : &platformDrag;
  return previous;
}

Qt::DropAction startDrag(QWidget* source, QMimeData* data, const QImage& image, QPoint hotSpot,
                         Qt::DropActions allowed)
{
  return gStarter(source, data, image, hotSpot, allowed);
}

FileInserter setFileInserter(FileInserter inserter)
{
  FileInserter previous = gInserter;
  gInserter = inserter;
  return previous;
}

FileInserter fileInserter()
{
  return gInserter;
}

QStringList pdfFiles(const QMimeData* data)
{
  QStringList files;
  if (!data)
    return files;
  const QMimeDatabase types;
  // Decided by the file's MIME type rather than its extension alone; inherits() also accepts types
  // derived from PDF.
  for (const QString& path : GetFilesURL(data))
    if (types.mimeTypeForFile(path).inherits(QStringLiteral("application/pdf")))
      files.append(path);
  return files;
}

bool isOpenDocument(DVDoc doc)
{
  const DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  if (!doc || !registry)
    return false;
  // Handles are only compared, so a stale one can be asked about.
  for (int32_t i = 0; i < registry->numDocs(); ++i)
    if (registry->documentAt(i) == doc)
      return true;
  return false;
}

} // namespace YSOrganiserDrag

bool __InsertPages(DVDoc source, const std::vector<int32_t>& pages, DVDoc dest, int32_t target)
{
  DDDoc src = source ? DVDocGetDDDoc(source) : nullptr;
  DDDoc dst = dest ? DVDocGetDDDoc(dest) : nullptr;
  if (!src || !dst || pages.empty())
    return false;
  // Duplicates stay in: the temporary document then holds exactly sorted.size() pages, the count
  // the second insert asks for.
  std::vector<int32_t> sorted = pages;
  std::sort(sorted.begin(), sorted.end());
  DVDocClearUndos(dest);
  void* monitorData = nullptr;
  void* cancelData = nullptr;
  const _t_ProgressMonitor* monitor = DVAppGetDocProgressMonitor(&monitorData);
  DUCancelProc cancel = DVAppGetCancelProc(&cancelData);
  int32_t before = 0, after = 0;
  DDDoc temp = nullptr;
  const bool done = CallInEngineFrame([&] {
    before = DDDocGetNumPages(dst);
    // The pages are gathered in a temporary document first, so dest receives them in one insert
    // with one progress and cancel run. The source's page numbers also hold throughout the
    // gathering, even when source and dest are the same document.
    temp = DDDocCreate();
    for (int32_t page : sorted)
      DDDocInsertPages(temp, -2, src, page, 1, 0, nullptr, nullptr, nullptr, nullptr);
    DDDocInsertPages(dst, target < 0 ? -1 : target, temp, 0, int32_t(sorted.size()), 0, monitor,
                     monitorData, cancel, cancelData);
  });
  // Released in a frame of its own, so it also happens when the insert above failed partway.
  if (temp)
    CallInEngineFrame([&] { DDDocRelease(temp); });
  if (!done)
    YuShowErrorMessage();
  // The answer comes from the page count, not from done: a dest that grew from 10 to 13 pages
  // reports true even if an error was shown.
  CallInEngineFrame([&] { after = DDDocGetNumPages(dst); });
  return after > before;
}

void __DeletePages(DVDoc doc, const std::vector<int32_t>& pages)
{
  DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  if (!pd || pages.empty())
    return;
  DVDocClearUndos(doc);
  DVDocClearSelection(doc, 1);
  if (DVPageView view = DVDocGetPageView(doc))
    DVPageViewClearFocusAnnot(view);
  std::vector<int32_t> sorted = pages;
  // From the highest page down, a deletion does not renumber the pages still to go: {2, 7, 2}
  // becomes 7, then 2. The duplicate must go, or page 2 would be deleted twice and take its
  // successor along.
  std::sort(sorted.rbegin(), sorted.rend());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (!CallInEngineFrame([&] {
        // Compared after duplicates are gone: {0, 0, 1} counts as two pages and passes in a
        // three-page document, while all three pages would be refused without an error.
        if (int32_t(sorted.size()) >= DDDocGetNumPages(pd))
          return;
        for (int32_t page : sorted)
          DDDocDeletePages(pd, page, page, nullptr, nullptr);
      }))
    YuShowErrorMessage();
}
