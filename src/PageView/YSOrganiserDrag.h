// Page drags between organisers: the payload (a versioned stream naming
// an in-process token, never a path or an address), the token table, the
// state a drag shares between its source and its destination, and the
// page operations a drop performs.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <Qt>

#include <cstdint>
#include <vector>

class QDropEvent;
class QMimeData;
class QWidget;

namespace YSOrganiserDrag {

// The pasteboard type keeps its name; what it carries is a token of this
// process, never a pointer.
inline constexpr const char* kFormat = "com.ynok.DocumentAssembly.DraggedType";
// Our own flag on an operation that brings pages from another document.
inline constexpr int32_t kOpNone = 0, kOpCopy = 1, kOpMove = 16, kOpOtherDoc = 64;
// More pages than any document holds are refused unread.
inline constexpr uint32_t kMaxPages = 1u << 20;

// A new payload for the pages of doc; older payloads go stale.
QByteArray issue(DVDoc doc, const std::vector<int32_t>& pages);
// The source and pages of a payload of this process's current drag;
// false for another process, a stale token, bad bytes or a closed source.
bool resolve(const QByteArray& bytes, DVDoc* doc, std::vector<int32_t>* pages);
void clear();

// What the source and the destination of one drag share: the operation
// with our flag, as the platform's drop action cannot carry it.
struct State {
  int32_t operation = kOpNone;
};
State& state();

// Runs the platform drag with the pointer at hotSpot of the image; tests
// answer it.
using DragStarter = Qt::DropAction (*)(QWidget* source, QMimeData* data, const QImage& image,
                                       QPoint hotSpot, Qt::DropActions allowed);
DragStarter setDragStarter(DragStarter starter);
Qt::DropAction startDrag(QWidget* source, QMimeData* data, const QImage& image, QPoint hotSpot,
                         Qt::DropActions allowed);

// Inserts PDF files into doc after page (before it when after is false);
// installed at start-up by the thumbnail layer.
using FileInserter = void (*)(const QStringList& paths, int32_t page, bool after, DVDoc doc);
FileInserter setFileInserter(FileInserter inserter);
FileInserter fileInserter();

// The paths of the PDF files a drag carries.
QStringList pdfFiles(const QMimeData* data);
// Whether doc is one of the open documents.
bool isOpenDocument(DVDoc doc);

} // namespace YSOrganiserDrag

// Copies the pages of source, ascending, after target of dest (-1: the
// front); true only when dest gained pages.
bool __InsertPages(DVDoc source, const std::vector<int32_t>& pages, DVDoc dest, int32_t target);
// Deletes the pages, highest first; never every page of the document.
void __DeletePages(DVDoc doc, const std::vector<int32_t>& pages);
