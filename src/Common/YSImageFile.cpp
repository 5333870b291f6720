#include "Common/YSImageFile.h"

#include "Common/LocalizedString.h"
#include "Common/StartupDeferral.h"
#include "Common/YSImageCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Drawn images by file. A file one thread is drawing is waited for by the
// others, so that no image is drawn twice.
struct ImageStore {
  std::mutex mutex;
  std::condition_variable drawn;
  QHash<QString, QImage> images;
  QSet<QString> drawing;
  // The images drawn at build time, by folder, read at the first image.
  QHash<QString, std::shared_ptr<const YSImageCache>> drawnAtBuild;
  std::vector<std::thread> prefetchers;
  std::atomic<bool> stop{false};

  ~ImageStore()
  {
    stop = true;
    for (std::thread& t : prefetchers)
      t.join();
  }
};

ImageStore& store()
{
  static ImageStore s;
  return s;
}

// The cache of the file's folder; read under the store's lock the first time.
std::shared_ptr<const YSImageCache> buildCacheOf(ImageStore& s, const QString& folder)
{
  std::shared_ptr<const YSImageCache>& cache = s.drawnAtBuild[folder];
  if (!cache) {
    auto read = std::make_shared<YSImageCache>();
    read->load(folder + QStringLiteral("drawn.cache"));
    cache = std::move(read);
  }
  return cache;
}

// The image as drawn at build time when the file is the one drawn then,
// else drawn now.
QImage draw(const QString& file, const YSImageCache& cache)
{
  const QFileInfo info(file);
  const QImage drawn = cache.find(info.fileName(), info.size());
  return drawn.isNull() ? QImage(file) : drawn;
}

QImage loadFile(const QString& file)
{
  ImageStore& s = store();
  std::unique_lock lock(s.mutex);
  s.drawn.wait(lock, [&] { return !s.drawing.contains(file); });
  if (const auto it = s.images.constFind(file); it != s.images.constEnd())
    return *it;
  s.drawing.insert(file);
  const std::shared_ptr<const YSImageCache> cache =
      buildCacheOf(s, file.left(file.lastIndexOf(QLatin1Char('/')) + 1));
  lock.unlock();
  const QImage image = draw(file, *cache);
  lock.lock();
  s.images.insert(file, image);
  s.drawing.remove(file);
  s.drawn.notify_all();
  return image;
}

// The first PNG read asks every installed image plug-in whether it reads
// PNG, loading them all; Qt's tool bars and standard icons read PNGs while
// the window is built. Loaded on a prefetch worker, they are ready by then.
void loadImagePlugins()
{
  QImageReader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-16.png"))
      .format();
}

// Drawing needs the application object: the threads end before it goes.
void stopPrefetch()
{
  ImageStore& s = store();
  s.stop = true;
  for (std::thread& t : s.prefetchers)
    t.join();
  s.prefetchers.clear();
}

} // namespace

QString YSImageFile(const QString& name)
{
  const QString base = LocalizedString::ResourceFolder() + QStringLiteral("/images/") + name;
  for (const char* extension : {".svg", ".png"}) {
    const QString file = base + QLatin1String(extension);
    if (QFileInfo(file).isFile())
      return file;
  }
  return QString();
}

QImage YSLoadImage(const QString& name)
{
  const QString file = YSImageFile(name);
  return file.isEmpty() ? QImage() : loadFile(file);
}

void YSPrefetchImages()
{
  ImageStore& s = store();
  if (!QCoreApplication::instance() || !s.prefetchers.empty())
    return;
  // Named as YSImageFile names them, so that both find the same entry.
  const QString folder = LocalizedString::ResourceFolder() + QStringLiteral("/images/");
  s.stop = false;
  // Three threads, each every third file of the folder (listed by each, off
  // the main thread): the start-up asks for about half the images within
  // its first tens of milliseconds.
  constexpr int kThreads = 3;
  try {
    for (int t = 0; t < kThreads; ++t)
      s.prefetchers.emplace_back([folder, t, &s] {
        const QStringList names = QDir(folder).entryList(
            {QStringLiteral("*.svg"), QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        for (qsizetype i = t; i < names.size() && !s.stop; i += kThreads)
          loadFile(folder + names[i]);
      });
  } catch (const std::system_error&) {
    // Without threads every image is drawn when asked for.
  }
  // Nothing before page 1 reads an image without naming its format (the
  // style names it for the tool bar's arrows), which is what loads every
  // plug-in: they load after the page, off the window's thread.
  StartupDeferral::defer([] {
    ImageStore& store = ::store();
    if (store.stop)
      return;
    try {
      store.prefetchers.emplace_back([&store] {
        if (!store.stop)
          loadImagePlugins();
      });
    } catch (const std::system_error&) {
    }
  });
  qAddPostRoutine(&stopPrefetch);
}
