// The shipped images drawn through the program's store: the same pixels as
// the file read directly, whether drawn at build time, by a background
// thread or by the asking thread, and nothing for a name that is not
// shipped.
#include "Common/LocalizedString.h"
#include "Common/YSImageCache.h"
#include "Common/YSImageFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ImageStore, PrefetchedAndAskedImagesMatchTheirFiles)
{
  LocalizedString::SetResourceFolder(QStringLiteral(TESSARIN_SHARE));
  const QString folder = QStringLiteral(TESSARIN_SHARE "/images/");
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files);
  ASSERT_GT(files.size(), 80);
  YSPrefetchImages();
  // From the far end, to meet the background threads midway.
  for (qsizetype i = files.size() - 1; i >= 0; --i) {
    const QString name = files[i].chopped(4);
    const QImage image = YSLoadImage(name);
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_EQ(image, QImage(folder + files[i])) << name.toStdString();
    EXPECT_EQ(YSLoadImage(name), image) << name.toStdString();
  }
  EXPECT_TRUE(YSLoadImage(QStringLiteral("no_such_image_16")).isNull());
  LocalizedString::SetResourceFolder(QString());
}

// The images drawn at build time are used only for the file they were drawn
// from, and a cut or damaged cache is not read at all.
TEST(ImageStore, TheBuildCacheServesOnlyTheFilesItWasDrawnFrom)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage red(3, 2, QImage::Format_ARGB32_Premultiplied);
  red.fill(Qt::red);
  QImage blue(5, 1, QImage::Format_ARGB32_Premultiplied);
  blue.fill(Qt::blue);
  const QString path = dir.filePath(QStringLiteral("drawn.cache"));
  ASSERT_TRUE(YSWriteImageCache(
      path, {{QStringLiteral("red_16.svg"), 120, red}, {QStringLiteral("blue_16.svg"), 7, blue}}));
  YSImageCache cache;
  ASSERT_TRUE(cache.load(path));
  EXPECT_EQ(cache.find(QStringLiteral("red_16.svg"), 120), red);
  EXPECT_EQ(cache.find(QStringLiteral("blue_16.svg"), 7), blue);
  EXPECT_TRUE(cache.find(QStringLiteral("red_16.svg"), 121).isNull()); // file changed since
  EXPECT_TRUE(cache.find(QStringLiteral("green_16.svg"), 120).isNull());

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  file.close();
  // Cut anywhere, or an entry naming an unknown pixel format: nothing read.
  QByteArray badFormat = whole;
  badFormat[16 + 20] = char(0x7f);
  const QByteArray damaged[] = {
      QByteArray(), whole.left(8), whole.left(16), whole.left(56), whole.left(whole.size() - 1),
      badFormat};
  for (const QByteArray& bytes : damaged) {
    const QString bad = dir.filePath(QStringLiteral("bad.cache"));
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    YSImageCache read;
    EXPECT_FALSE(read.load(bad)) << bytes.size();
    EXPECT_EQ(read.size(), 0);
  }
  EXPECT_FALSE(cache.load(dir.filePath(QStringLiteral("missing.cache"))));
}
