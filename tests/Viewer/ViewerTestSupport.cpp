/*
 * Replaces alerts with scripted answers, empties a preference store, and places test plug-ins on
 * disk and looks into them. A test installs a plug-in, lets the host load it, then asks
 * MappedPluginSymbol for a symbol of that same copy.
 */
#include "ViewerTestSupport.h"

#include "Common/AlertSink.h"
#include "DVAPI/DVAlertShortcutSink.h"
#include "DVAPI/YSPrefStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

namespace viewer_test {

ScriptedAlerts::ScriptedAlerts() : previous_(DVInstallAlertSink(this))
{
  InstallAlertSink(&DVAlertShortcutSink::shared());
}

ScriptedAlerts::~ScriptedAlerts()
{
  // Undone in reverse order of the constructor.
  InstallAlertSink(nullptr);
  DVInstallAlertSink(previous_);
}

int16_t ScriptedAlerts::runAlert(DVAlertRequest& request)
{
  if (!checkBoxAnswers.empty()) {
    request.checkBoxChecked = checkBoxAnswers.front();
    checkBoxAnswers.pop_front();
  }
  // Copied after the check box was set, so shown holds the state handed back.
  shown.push_back(request);
  if (answers.empty())
    return 0;
  const int16_t answer = answers.front();
  answers.pop_front();
  return answer;
}

void ClearStore(YSPrefStore& store)
{
  QFile::remove(store.filePath());
  // Must follow the removal, or the old values would be read in again.
  store.reload();
}

QString InstallTestPlugin(const QString& root, const char* name, const QString& at, QString bundle,
                          QString library)
{
  if (bundle.isEmpty())
    bundle = QString::fromUtf8(name) + QStringLiteral(".ynokplugin");
  if (library.isEmpty())
    library = QString::fromUtf8(name) + QStringLiteral(".so");
  const QString folder = QDir::cleanPath(root + QLatin1Char('/') + at + QLatin1Char('/') + bundle);
  QDir().mkpath(folder);
  const QString built =
      QStringLiteral(PROBE_PLUGINS_DIR "/%1.ynokplugin/%1.so").arg(QString::fromUtf8(name));
  const QString target = folder + QLatin1Char('/') + library;
  // QFile::copy does not overwrite, so installing twice to the same path fails here.
  EXPECT_TRUE(QFile::copy(built, target)) << target.toStdString();
  ::chmod(target.toUtf8().constData(), 0755);
  return target;
}

void* MappedPluginSymbol(const QString& library, const char* symbol)
{
  const QByteArray path = QFileInfo(library).canonicalFilePath().toUtf8();
  // Found by file identity, whatever name the host mapped it under.
  void* handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle)
    return nullptr;
  // RTLD_NOLOAD finds only a library that is already loaded. The handle closed below is an extra
  // reference, so the address stays valid while the host keeps its own.
  void* found = ::dlsym(handle, symbol);
  ::dlclose(handle);
  return found;
}

} // namespace viewer_test
