// The clipboard contents a cut or copy is building: the document puts its
// server-type marker here, the selection server adds its own formats, and
// the whole replaces the general pasteboard only when the server succeeded,
// so a refused copy keeps what the user had copied before.
#pragma once

class QMimeData;

// Null outside a cut or copy.
QMimeData* DVPendingClipboard();
// Starts a new pending set, dropping one left over.
QMimeData* DVBeginPendingClipboard();
// Hands the pending set to the general pasteboard (commit) or drops it.
void DVEndPendingClipboard(bool commit);
