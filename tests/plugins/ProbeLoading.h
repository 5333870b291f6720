// Loads a probe plug-in the way the application does: its bundle copied
// from the build into a fresh plug-ins folder, which the plug-in host then
// loads. Needs PROBE_PLUGINS_DIR, the build's test plug-ins folder.
#pragma once

#include "Plugin/PluginHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/stat.h>

namespace probe_test {

// The loaded library's handle for dlsym (the host keeps it loaded; close
// this reference with dlclose), or null when it did not load.
inline void* LoadProbePlugin(const QTemporaryDir& dir, const QString& name)
{
  const QString bundle = dir.filePath(QStringLiteral("plug_ins/%1.ynokplugin").arg(name));
  QDir().mkpath(bundle);
  const QString library = bundle + QStringLiteral("/%1.so").arg(name);
  if (!QFile::copy(QStringLiteral(PROBE_PLUGINS_DIR "/%1.ynokplugin/%1.so").arg(name), library))
    return nullptr;
  ::chmod(library.toUtf8().constData(), 0755);
  LoadPluginsFromFolder(dir.filePath(QStringLiteral("plug_ins")));
  return ::dlopen(QFileInfo(library).canonicalFilePath().toUtf8().constData(),
                  RTLD_NOW | RTLD_NOLOAD);
}

} // namespace probe_test
