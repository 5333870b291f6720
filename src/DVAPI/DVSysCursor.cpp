/*
 * Looks cursors up by number in a fixed table and sets the current one. A number leads to a plain
 * Qt shape, a drawn vertical I-beam or an image from the image folder, each built on first request
 * and then kept. Handles are bare QCursor pointers into these caches, so changing the folder moves
 * old image cursors to a retired list instead of destroying them. Setting a cursor goes through
 * the installed apply procedure, or else to a window, and then records the pointer as current and
 * last.
 */
#include "DVAPI/DVSysCursor.h"

#include "DVAPI/DVImageResources.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QWindow>

#include <map>
#include <memory>
#include <vector>

namespace {

// The arguments for LoadCursor; rows of the other kinds leave this empty.
struct ImageCursor {
  const char* name;
  int x;
  int y;
};

// kind decides which of the later fields counts: shape is read only for Shape, image only for
// Image, and VerticalIBeam uses neither.
struct Entry {
  int32_t number;
  enum { Shape, Image, VerticalIBeam } kind;
  Qt::CursorShape shape;
  ImageCursor image;
};

// Qt has no vertical I-beam; it is drawn.
const Entry kCursors[] = {
    {0, Entry::Shape, Qt::ArrowCursor, {}},
    {1, Entry::Shape, Qt::IBeamCursor, {}},
    {33, Entry::Shape, Qt::SizeHorCursor, {}},
    {34, Entry::Image, {}, {"cur_highlight", 6, 22}},
    {35, Entry::Shape, Qt::SizeVerCursor, {}},
    {36, Entry::Image, {}, {"cur_crop_tool", 0, 0}},
    {37, Entry::Image, {}, {"cur_crop_tool_scissors", 0, 0}},
    {1000, Entry::Shape, Qt::CrossCursor, {}},
    {1001, Entry::Image, {}, {"cur_box_ibeam", 15, 14}},
    {1002, Entry::Shape, Qt::OpenHandCursor, {}},
    {1003, Entry::Image, {}, {"cur_zoom_in", 13, 11}},
    {1004, Entry::Image, {}, {"cur_zoom_out", 13, 11}},
    {1005, Entry::Image, {}, {"cur_zoom_max", 13, 11}},
    {1006, Entry::Image, {}, {"cur_zoom_drag", 11, 12}},
    {1008, Entry::Image, {}, {"cur_size_nwse", 15, 15}},
    {1011, Entry::Image, {}, {"cur_bar_ibeam", 15, 14}},
    {1012, Entry::Shape, Qt::ClosedHandCursor, {}},
    {1100, Entry::Shape, Qt::PointingHandCursor, {}},
    {1111, Entry::Image, {}, {"cur_move_page", 15, 13}},
    {1112, Entry::Image, {}, {"cur_wait", 15, 15}},
    {1113, Entry::Image, {}, {"cur_copy_page", 15, 13}},
    {1114, Entry::Image, {}, {"cur_move_pages", 15, 13}},
    {1115, Entry::Image, {}, {"cur_copy_pages", 15, 13}},
    {1116, Entry::Image, {}, {"cur_replace_page", 15, 13}},
    {1117, Entry::Image, {}, {"cur_replace_pages", 15, 13}},
    {1118, Entry::Shape, Qt::ForbiddenCursor, {}},
    {1119, Entry::Image, {}, {"cur_thread", 0, 0}},
    {1201, Entry::Shape, Qt::PointingHandCursor, {}},
    {1202, Entry::Image, {}, {"cur_hand_thread", 15, 15}},
    {1203, Entry::Image, {}, {"cur_hidden", 0, 0}},
    {1204, Entry::Image, {}, {"cur_size_nwse", 15, 15}},
    {1205, Entry::Image, {}, {"cur_size_nesw", 15, 15}},
    {1206, Entry::Image, {}, {"cur_size_all", 15, 15}},
    {1207, Entry::Image, {}, {"cur_hand_thread_up", 15, 15}},
    {1208, Entry::Image, {}, {"cur_hand_thread_end", 15, 15}},
    {1209, Entry::Image, {}, {"cur_hand_thread_up_end", 15, 15}},
    {1210, Entry::Image, {}, {"cur_hand_thread_begin", 15, 15}},
    {1211, Entry::Image, {}, {"cur_thread_connect", 0, 0}},
    {1212, Entry::Image, {}, {"cur_thread_end", 0, 0}},
    {1213, Entry::VerticalIBeam, {}, {}},
    {1214, Entry::Shape, Qt::SizeHorCursor, {}},
    {1215, Entry::Shape, Qt::SizeVerCursor, {}},
    {1216, Entry::VerticalIBeam, {}, {}},
    {1217, Entry::Image, {}, {"cur_size_all", 15, 15}},
    {1300, Entry::Image, {}, {"cur_measure", 15, 16}},
    {1301, Entry::Image, {}, {"cur_measure_close", 15, 16}},
    {1302, Entry::Image, {}, {"cur_loupe", 7, 6}},
    {1303, Entry::Image, {}, {"cur_select_object", 0, 0}},
    {1304, Entry::Image, {}, {"cur_table", 6, 6}},
    {1305, Entry::Image, {}, {"cur_touchup_obj", 12, 9}},
    {1306, Entry::Image, {}, {"cur_crosshair_add", 10, 10}},
    {1307, Entry::Image, {}, {"cur_crosshair_subtract", 10, 10}},
};

QString gImageFolder;
DVCursorApplyProc gApply = nullptr;

// One cursor per system shape, shared by every number that names it.
QCursor* systemCursor(Qt::CursorShape shape)
{
  // Created on the first call, not at program start, because a QCursor needs the application
  // object to exist.
  static std::map<Qt::CursorShape, std::unique_ptr<QCursor>> cursors;
  // Indexing adds an empty slot for a new shape, filled just below. Numbers 33 and 1214 both name
  // SizeHorCursor and so get the same pointer.
  auto& slot = cursors[shape];
  if (!slot)
    slot = std::make_unique<QCursor>(shape);
  return slot.get();
}

// Drawn once and shared by 1213 and 1216.
QCursor* verticalIBeam()
{
  static std::unique_ptr<QCursor> cursor;
  if (!cursor) {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The bar runs along y = 8 from x = 2 to 13, and the two end strokes at x = 1 and 14 run from
    // y = 5 to 11. The hot spot (8, 8) lies on the bar near its middle.
    painter.drawLine(2, 8, 13, 8);
    painter.drawLine(1, 5, 1, 11);
    painter.drawLine(14, 5, 14, 11);
    // The painter has to let go of the pixmap before the cursor takes it.
    painter.end();
    cursor = std::make_unique<QCursor>(pixmap, 8, 8);
  }
  return cursor.get();
}

QString imageFolder()
{
  if (!gImageFolder.isEmpty())
    return gImageFolder;
  // The ".." stays in the text, so DVSysCursorImageFolder can answer a path such as
  // "/opt/app/bin/../share/tessarin/images".
  return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tessarin/images");
}

// Kept per number, even where two numbers share an image.
std::map<int32_t, std::unique_ptr<QCursor>> gImageCursors;
// Cursors loaded from an earlier image folder: handed out already, so they
// stay valid for the process.
std::vector<std::unique_ptr<QCursor>> gRetiredCursors;

QCursor* imageCursor(int32_t number, const ImageCursor& image)
{
  auto& slot = gImageCursors[number];
  // A failed load leaves a null slot in the map, which is why the folder change tests each cursor
  // before retiring it.
  if (!slot)
    slot = LoadCursor(image.name, image.x, image.y);
  return slot.get();
}

void applyToFocusWindow(const QCursor& cursor)
{
  // No window of this program may have the focus; then the top-level window under the pointer is
  // taken. If there is none either, nothing changes on screen, yet DVSysSetCursor still records
  // the cursor.
  QWindow* window = QGuiApplication::focusWindow();
  if (!window)
    window = QGuiApplication::topLevelAt(QCursor::pos());
  if (window)
    window->setCursor(cursor);
}

// Both pointers are written only by DVSysSetCursor. While this one is null, DVSysSetLastCursor
// sets the arrow.
QCursor* gLastCursor = nullptr;
QCursor* gCurrentCursor = nullptr;

} // namespace

DVCursor DVSysGetStandardCursor(int32_t number)
{
  // A number missing from the table, such as 1007, runs through the loop and gives null.
  for (const Entry& entry : kCursors) {
    if (entry.number != number)
      continue;
    switch (entry.kind) {
    case Entry::Shape:
      // The handle is the cached pointer itself; the cache keeps ownership, so callers must not
      // delete it.
      return reinterpret_cast<DVCursor>(systemCursor(entry.shape));
    case Entry::VerticalIBeam:
      return reinterpret_cast<DVCursor>(verticalIBeam());
    case Entry::Image:
      return reinterpret_cast<DVCursor>(imageCursor(number, entry.image));
    }
  }
  return nullptr;
}

void DVSysSetCursor(DVCursor cursor)
{
  // Null is replaced by the arrow here, so the pointers recorded below are never null after a set.
  QCursor* qcursor = cursor ? DVCursorToQCursor(cursor) : systemCursor(Qt::ArrowCursor);
  // Any hiding override ends with an explicit set.
  while (QGuiApplication::overrideCursor() &&
         QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor)
    QGuiApplication::restoreOverrideCursor();
  (gApply ? gApply : applyToFocusWindow)(*qcursor);
  // Only the pointer is kept, so a cursor that did not come from these caches must outlive its
  // time as current and last cursor.
  gCurrentCursor = qcursor;
  gLastCursor = qcursor;
}

void DVSysSetLastCursor()
{
  DVSysSetCursor(reinterpret_cast<DVCursor>(gLastCursor));
}

DVCursor DVSysGetCursor()
{
  // Before the first set, the arrow is answered without being applied or recorded.
  return reinterpret_cast<DVCursor>(gCurrentCursor ? gCurrentCursor
                                                   : systemCursor(Qt::ArrowCursor));
}

void DVSysSetCursorApplyProc(DVCursorApplyProc proc)
{
  // This affects later sets only; the current cursor is not applied again through the new
  // procedure.
  gApply = proc;
}

void DVSysSetCursorImageFolder(const QString& folder)
{
  gImageFolder = folder;
  // Images come from the new folder from now on.
  for (auto& [number, cursor] : gImageCursors)
    if (cursor)
      gRetiredCursors.push_back(std::move(cursor));
  // The loop has moved every loaded cursor out, so clearing drops only empty slots. Clearing first
  // would destroy cursors that callers, or gCurrentCursor, still point to.
  gImageCursors.clear();
}

QString DVSysCursorImageFolder()
{
  return imageFolder();
}
