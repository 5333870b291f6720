// The shipped images drawn once when the program is built and stored as
// their pixels, so that a launch reads each icon instead of drawing its SVG
// again. Written and read on one machine: the layout is the host's own.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <vector>

struct YSImageCacheSource {
  QString fileName; // within the images folder, e.g. "icon_zoom_in_32.svg"
  qint64 fileSize = 0;
  QImage image;
};

// Writes the images to path; false when the file could not be written.
bool YSWriteImageCache(const QString& path, const std::vector<YSImageCacheSource>& images);

class YSImageCache {
public:
  // Reads the whole cache; false, holding nothing, when the file is missing
  // or not a whole, well-formed cache.
  bool load(const QString& path);
  // The image drawn from fileName when it was a file of fileSize bytes;
  // null otherwise.
  QImage find(const QString& fileName, qint64 fileSize) const;
  qsizetype size() const { return entries_.size(); }

private:
  struct Entry {
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    QImage::Format format = QImage::Format_Invalid;
    qsizetype pixels = 0;
    qint64 fileSize = 0;
  };
  QByteArray data_;
  QHash<QString, Entry> entries_;
};
