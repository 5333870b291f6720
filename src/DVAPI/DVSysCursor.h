// Cursors by standard number, and setting and reading the current cursor.
#pragma once

#include <cstdint>

class QCursor;
class QString;

// A viewer cursor handle is a QCursor kept by the viewer layer.
typedef struct _t_DVCursorRec* DVCursor;

inline QCursor* DVCursorToQCursor(DVCursor cursor)
{
  return reinterpret_cast<QCursor*>(cursor);
}

// Null for numbers without a cursor, and for an image that cannot be
// loaded (the next request tries again).
DVCursor DVSysGetStandardCursor(int32_t number);
// Null means the arrow; the cursor also becomes the last cursor.
void DVSysSetCursor(DVCursor cursor);
void DVSysSetLastCursor();
DVCursor DVSysGetCursor();

// Where set cursors go; by default the window that has the focus.
using DVCursorApplyProc = void (*)(const QCursor& cursor);
void DVSysSetCursorApplyProc(DVCursorApplyProc proc);
// The folder of the cursor images ("<name>.png" or "<name>.svg"); empty restores the
// program's own images folder. Image cursors load again from the new
// folder; those handed out before stay valid.
void DVSysSetCursorImageFolder(const QString& folder);
// The folder the cursor images are read from.
QString DVSysCursorImageFolder();
