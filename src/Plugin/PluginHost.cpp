#include "Plugin/PluginHost.h"

#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVOutsideTables.h"
#include "Plugin/DVExtension.h"
#include "Plugin/PIRecords.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kBundleSuffix = "ynokplugin";

// One opened bundle. Libraries are opened with RTLD_NODELETE, so closing
// leaves the code mapped: nothing a plug-in registered can point into
// unmapped memory.
class PluginBundle {
public:
  PluginBundle(const QString& folder, void* library)
      : path_(folder.toUtf8()), library_(library), record_{sizeof(_t_PIBundleRec), nullptr}
  {
    record_.path = path_.constData();
  }
  ~PluginBundle() { ::dlclose(library_); }
  PluginBundle(const PluginBundle&) = delete;
  PluginBundle& operator=(const PluginBundle&) = delete;

  QString folder() const { return QString::fromUtf8(path_); }
  void* symbol(const char* name) const { return ::dlsym(library_, name); }
  _t_PIBundleRec* record() { return &record_; }

private:
  QByteArray path_;
  void* library_;
  _t_PIBundleRec record_;
};

struct YSPluginBundle {
  std::unique_ptr<PluginBundle> bundle;
  _t_PIHandshakeData handshake;
};

std::unique_ptr<std::vector<YSPluginBundle>> gPlugins;

_t_PIBundleRec* mainBundle()
{
  static const QByteArray path =
      QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath().toUtf8();
  static _t_PIBundleRec record{sizeof(_t_PIBundleRec), path.constData()};
  return &record;
}

// A plug-in step that raises counts as one that failed.
template <class Step> bool runStep(Step&& step)
{
  bool ok = false;
  CallInEngineFrame([&] { ok = step(); });
  return ok;
}

void runUnload(const _t_PIHandshakeData& handshake)
{
  if (handshake.unload)
    CallInEngineFrame([&] { handshake.unload(); });
}

// Nobody but the user (or root) can change it.
bool safeToLoad(int fd, bool folder)
{
  struct stat st {};
  return ::fstat(fd, &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) &&
         (st.st_uid == ::geteuid() || st.st_uid == 0) && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

// The plug-ins folder itself, checked like every folder below it; -1 when
// refused.
int openRoot(const QString& root)
{
  const int fd = ::open(root.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && !safeToLoad(fd, true)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool rootSafeToLoad(const QString& root)
{
  const int fd = openRoot(root);
  if (fd >= 0)
    ::close(fd);
  return fd >= 0;
}

// Opens the file at `relative` below the plug-ins folder one component at
// a time, never following a link; the folder, every folder on the way and
// the file itself must be safe to load. -1 when refused.
int openInsideFolder(const QString& root, const QString& relative)
{
  int fd = openRoot(root);
  const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (qsizetype i = 0; fd >= 0 && i < parts.size(); ++i) {
    const bool file = i + 1 == parts.size();
    const int next = ::openat(fd, parts[i].toUtf8().constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (file ? 0 : O_DIRECTORY));
    ::close(fd);
    fd = next;
    if (fd >= 0 && !safeToLoad(fd, !file)) {
      ::close(fd);
      fd = -1;
    }
  }
  return fd;
}

// Only a library that was checked is mapped: the loader reads it through
// the checked descriptor, so nothing can be swapped in between.
std::unique_ptr<PluginBundle> openBundle(const QString& folder, const QString& root)
{
  const QFileInfo bundleInfo(folder);
  const QString name = bundleInfo.fileName().chopped(int(std::strlen(kBundleSuffix)) + 1);
  if (name.isEmpty())
    return nullptr;
  const QString library = folder + QLatin1Char('/') + name + QStringLiteral(".so");
  if (!library.startsWith(root + QLatin1Char('/')))
    return nullptr;
  const int fd = openInsideFolder(root, library.mid(root.size() + 1));
  if (fd < 0)
    return nullptr;
  // The descriptor stays open: the library stays mapped for the life of the
  // process (RTLD_NODELETE), and the loader knows it by this path, which a
  // reused descriptor number would give to another file.
  const QByteArray viaDescriptor = "/proc/self/fd/" + QByteArray::number(fd);
  void* handle = ::dlopen(viaDescriptor.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PluginBundle>(folder, handle);
}

// Entry, set-up, handshake and export; the kept plug-in, or nothing.
void loadBundle(const QString& folder, const QString& root)
{
  std::unique_ptr<PluginBundle> bundle = openBundle(folder, root);
  if (!bundle)
    return;
  auto plugInMain = reinterpret_cast<PlugInMainProc>(bundle->symbol("PlugInMain"));
  if (!plugInMain)
    return;

  _t_PIMainData mainData{sizeof(_t_PIMainData), bundle->record(), mainBundle()};
  uint32_t handshakeVersion = 0;
  PISetupSDKProc setup = nullptr;
  if (!runStep([&] { return plugInMain(kPIHostVersion, &handshakeVersion, &setup, &mainData); }) ||
      !setup)
    return;

  _t_PISetupData setupData{};
  setupData.interfaceVersion = kPIHostVersion;
  setupData.extensionID = gExtensionID;
  if (!CallInEngineFrame([&] { setupData.coreHFT = GetCoreHFT(nullptr); }))
    return;
  if (!runStep([&] { return setup(handshakeVersion, &setupData); }) || !setupData.handshake)
    return;

  _t_PIHandshakeData handshake{};
  if (!runStep([&] { return setupData.handshake(kPIHostVersion, &handshake); }))
    return;
  if (handshake.exportHFTs && !runStep([&] { return handshake.exportHFTs(); }))
    return;

  if (!gPlugins)
    gPlugins = std::make_unique<std::vector<YSPluginBundle>>();
  gPlugins->push_back({std::move(bundle), handshake});
}

HFT lookUpTable(const char* name, uint32_t version)
{
  HFT table = nullptr;
  CallInEngineFrame([&] { table = DUGetHFTByNameAndVersion(DUAtomFromString(name), version); });
  return table;
}

} // namespace

void LoadPlugins()
{
  LoadPluginsFromFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../plug_ins"));
}

void LoadPluginsFromFolder(const QString& folder)
{
  QString root = QDir(folder).canonicalPath();
  if (!root.isEmpty() && !rootSafeToLoad(root)) {
    AVAlertNoteString(YSLocalizedFormat("plugins_folder_unsafe", {root}));
    root.clear();
  }
  QStringList bundles;
  if (!root.isEmpty()) {
    // Links are never followed, so nothing outside the folder is reached.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (it.fileInfo().suffix() == QLatin1String(kBundleSuffix))
        bundles.append(path);
    }
  }
  for (const QString& bundle : bundles)
    loadBundle(bundle, root);

  // A dropped plug-in leaves the list, so the next one moves to index i.
  for (int32_t i = 0; gPlugins && i < int32_t(gPlugins->size());) {
    if (InitSpecialPlugin(i))
      ++i;
  }

  gESHFT = lookUpTable("ESHFT", 1);
  gDigSigHFT = lookUpTable("DigSigHFT", 1);
  gDocuFormHFT = lookUpTable("Forms", 0x10002);
  gExamineDocHFT = lookUpTable("ExamineDoc", 1);
}

bool InitSpecialPlugin(int32_t index)
{
  if (!gPlugins || index < 0 || index >= int32_t(gPlugins->size()))
    return false;
  const _t_PIHandshakeData handshake = (*gPlugins)[size_t(index)].handshake;
  const auto drop = [&] { gPlugins->erase(gPlugins->begin() + index); };
  if (handshake.importReplaceAndRegister &&
      !runStep([&] { return handshake.importReplaceAndRegister(); })) {
    drop();
    return false;
  }
  if (handshake.init && !runStep([&] { return handshake.init(); })) {
    runUnload(handshake);
    drop();
    return false;
  }
  return true;
}

void UnloadPlugins()
{
  for (size_t i = 0; gPlugins && i < gPlugins->size(); ++i) {
    runUnload((*gPlugins)[i].handshake);
    (*gPlugins)[i].bundle.reset();
  }
  gPlugins.reset();
  // The plug-ins destroyed what they served.
  gESHFT = nullptr;
  gDigSigHFT = nullptr;
  gDocuFormHFT = nullptr;
  gExamineDocHFT = nullptr;
}

uint16_t ExtensionGetNumPlugIns()
{
  return gPlugins ? uint16_t(gPlugins->size()) : 0;
}

_t_DVExtensionInfo* ExtensionAcquireInfo(int32_t index)
{
  if (index < 0 || index >= int32_t(ExtensionGetNumPlugIns()))
    return nullptr;
  const YSPluginBundle& plugin = (*gPlugins)[size_t(index)];
  auto* info = static_cast<_t_DVExtensionInfo*>(DUmalloc(sizeof(_t_DVExtensionInfo)));
  if (!info)
    return nullptr;
  std::memset(info, 0, sizeof(*info));
  info->name = plugin.handshake.extensionName;
  info->loaded = 1;
  // Plug-ins unloaded earlier at quit have no bundle any more.
  if (plugin.bundle)
    info->path = ASPathNameFromString(plugin.bundle->folder());
  return info;
}
