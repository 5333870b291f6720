// Draws every SVG of an images folder as the program draws it at run time
// and writes the pixels to one cache file.
//   tessarin_draw_images <images folder> <cache file>
#include "Common/YSImageCache.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <images folder> <cache file>\n", argv[0]);
    return 2;
  }
  // Drawn as the program's image store draws: a file read as a QImage.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  std::vector<YSImageCacheSource> images;
  for (const QFileInfo& info :
       folder.entryInfoList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
    const QImage image(info.filePath());
    if (image.isNull()) {
      std::fprintf(stderr, "cannot draw %s\n", qPrintable(info.filePath()));
      return 1;
    }
    images.push_back({info.fileName(), info.size(), image});
  }
  if (!YSWriteImageCache(QString::fromLocal8Bit(argv[2]), images)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
