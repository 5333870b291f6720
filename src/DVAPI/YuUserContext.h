// The user and what the user is working in: login name, file access, the
// active document and the current frame window.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

class QString;
class QWidget;

// The user's login name, or "".
QString YuGetLoginName();
// True when the file exists, is no folder and may be read (and, unless
// readOnly is set, written).
DUBool YuEnsureSecurityScope(const QString& path, DUBool readOnly);
// Brings doc to the front unless it is the active document already.
void YuActiveDoc(DVDoc doc);
// The frame window of the temporary active document while one is set,
// else that of the active document; null when there is none.
QWidget* YuGetCurrentFrameWnd();
