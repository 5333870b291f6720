/*
 * Answers questions about the user's surroundings by asking the system for the login name and file
 * rights, and the viewer for the active document and its window.
 */
#include "DVAPI/YuUserContext.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/FrameBridge.h"

#include <QFileInfo>
#include <QString>

#include <pwd.h>
#include <unistd.h>

QString YuGetLoginName()
{
  const passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

DUBool YuEnsureSecurityScope(const QString& path, DUBool readOnly)
{
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || info.isDir())
    return 0;
  const int mode = readOnly ? R_OK : R_OK | W_OK;
  return ::access(path.toUtf8().constData(), mode) == 0 ? 1 : 0;
}

void YuActiveDoc(DVDoc doc)
{
  if (doc && doc != DVAppGetActiveDoc())
    DVDocToImpl(doc)->show();
}

QWidget* YuGetCurrentFrameWnd()
{
  // A temporary active document without a frame window does not end the search; the ordinary
  // active document is tried next.
  if (YuUseTempActiveDoc()) {
    if (QWidget* window = YuGetTempActiveFrameWnd())
      return window;
  }
  DVDoc doc = DVAppGetActiveDoc();
  return doc ? DVDocToImpl(doc)->frameWindow() : nullptr;
}
