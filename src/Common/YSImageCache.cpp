/*
 * Packs images into one file and finds them again by name. The file holds a header, a table of
 * fixed-size entries, the names end to end, and then the pixels. The writer works out every offset
 * before it fills a single zeroed buffer. The reader checks offsets and lengths before it keeps an
 * entry, and find depends on those checks when it builds an image directly over the loaded bytes.
 */
#include "Common/YSImageCache.h"

#include <QFile>
#include <QSaveFile>

#include <cstdint>
#include <cstring>

namespace {

constexpr char kMagic[8] = {'T', 'S', 'I', 'M', 'G', 'C', '0', '1'};
constexpr qsizetype kAlign = 16;

struct Header {
  char magic[8];
  uint32_t count;
  uint32_t entrySize;
};
// The structures are copied to and from the file as raw bytes, so the build stops if a changed
// member or padding alters their size.
static_assert(sizeof(Header) == 16);

struct RawEntry {
  uint32_t nameOffset; // UTF-8, from the start of the file
  uint32_t nameLength;
  int32_t width;
  int32_t height;
  uint32_t bytesPerLine;
  uint32_t format; // QImage::Format
  uint64_t pixelOffset;
  int64_t fileSize;
};
static_assert(sizeof(RawEntry) == 40);

// Rounds up to a multiple of 16: 116 gives 131 / 16 * 16 = 128, and 128 stays 128.
qsizetype aligned(qsizetype n)
{
  return (n + kAlign - 1) / kAlign * kAlign;
}

// Copies bytes because the position need not suit T's alignment; the buffer must already reach
// past at + sizeof value.
template <class T> void put(QByteArray& out, qsizetype at, const T& value)
{
  std::memcpy(out.data() + at, &value, sizeof value);
}

// Whether [offset, offset + length) lies inside a buffer of size bytes.
bool inside(uint64_t offset, uint64_t length, qsizetype size)
{
  // Subtracting after the first test cannot wrap, whereas offset + length could overflow and seem
  // small.
  return offset <= uint64_t(size) && length <= uint64_t(size) - offset;
}

} // namespace

bool YSWriteImageCache(const QString& path, const std::vector<YSImageCacheSource>& images)
{
  std::vector<QByteArray> names;
  qsizetype namesSize = 0;
  for (const YSImageCacheSource& source : images) {
    names.push_back(source.fileName.toUtf8());
    namesSize += names.back().size();
  }
  // Two images give 16 + 2 * 40 = 96, where the names begin; with 20 bytes of names, the first
  // pixels start at 128, the next multiple of 16 after 116.
  const qsizetype entries = qsizetype(sizeof(Header)) + qsizetype(images.size() * sizeof(RawEntry));
  // Each image's pixels start aligned; the file ends with the last pixel.
  qsizetype end = entries + namesSize;
  std::vector<qsizetype> pixelOffsets;
  for (const YSImageCacheSource& source : images) {
    pixelOffsets.push_back(aligned(end));
    end = pixelOffsets.back() + source.image.sizeInBytes();
  }
  QByteArray out(end, '\0');
  put(out, 0, Header{{}, uint32_t(images.size()), uint32_t(sizeof(RawEntry))});
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  qsizetype name = entries;
  for (size_t i = 0; i < images.size(); ++i) {
    const QImage& image = images[i].image;
    put(out, qsizetype(sizeof(Header) + i * sizeof(RawEntry)),
        RawEntry{uint32_t(name), uint32_t(names[i].size()), image.width(), image.height(),
                 uint32_t(image.bytesPerLine()), uint32_t(image.format()),
                 uint64_t(pixelOffsets[i]), images[i].fileSize});
    std::memcpy(out.data() + name, names[i].constData(), size_t(names[i].size()));
    name += names[i].size();
    // A null image has no bits to point to, and memcpy must not be given a null source.
    if (!image.isNull())
      std::memcpy(out.data() + pixelOffsets[i], image.constBits(), size_t(image.sizeInBytes()));
  }
  // QSaveFile replaces the target only at commit, so a failed write leaves an earlier cache as it
  // was.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}

bool YSImageCache::load(const QString& path)
{
  // Cleared first, so that a failed load does not leave the images of an earlier one.
  data_.clear();
  entries_.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QByteArray data = file.readAll();
  Header header{};
  if (data.size() < qsizetype(sizeof header))
    return false;
  std::memcpy(&header, data.constData(), sizeof header);
  // The count is widened to 64 bits before multiplying, so a huge one cannot wrap to a small table
  // size.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
      header.entrySize != sizeof(RawEntry) ||
      !inside(sizeof header, uint64_t(header.count) * sizeof(RawEntry), data.size()))
    return false;
  QHash<QString, Entry> entries;
  for (uint32_t i = 0; i < header.count; ++i) {
    RawEntry raw{};
    std::memcpy(&raw, data.constData() + sizeof header + i * sizeof raw, sizeof raw);
    // A negative height counts as 0 here, as it would turn into a huge unsigned number; the test
    // below then refuses the entry.
    const uint64_t bytes = uint64_t(raw.bytesPerLine) * uint64_t(raw.height > 0 ? raw.height : 0);
    if (!inside(raw.nameOffset, raw.nameLength, data.size()) ||
        !inside(raw.pixelOffset, bytes, data.size()) || raw.width <= 0 || raw.height <= 0 ||
        raw.format <= QImage::Format_Invalid || raw.format >= QImage::NImageFormats ||
        raw.pixelOffset % kAlign != 0)
      return false;
    // For example, 32 pixels at 32 bits each need 1024 bits, so bytesPerLine must be at least 128.
    const QImage::Format format = QImage::Format(raw.format);
    // Rows must hold the width at the format's depth.
    if (uint64_t(raw.width) * uint64_t(QImage::toPixelFormat(format).bitsPerPixel()) >
        uint64_t(raw.bytesPerLine) * 8)
      return false;
    entries.insert(QString::fromUtf8(data.constData() + raw.nameOffset, qsizetype(raw.nameLength)),
                   Entry{raw.width, raw.height, qsizetype(raw.bytesPerLine), format,
                         qsizetype(raw.pixelOffset), raw.fileSize});
  }
  // Both members change together, and only after every entry has passed, because the entries hold
  // offsets into these bytes.
  data_ = std::move(data);
  entries_ = std::move(entries);
  return true;
}

QImage YSImageCache::find(const QString& fileName, qint64 fileSize) const
{
  const auto it = entries_.constFind(fileName);
  // The size recorded with the image must match too, so a file whose length has changed since
  // counts as not found.
  if (it == entries_.constEnd() || it->fileSize != fileSize)
    return QImage();
  // A copy: the image outlives no cache.
  return QImage(reinterpret_cast<const uchar*>(data_.constData() + it->pixels), it->width,
                it->height, it->bytesPerLine, it->format)
      .copy();
}
