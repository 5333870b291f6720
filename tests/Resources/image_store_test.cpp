// The shipped images drawn through the program's store: the same pixels as
// the file read directly, whether a background thread or the asking thread
// drew them, and nothing for a name that is not shipped.
#include "Common/LocalizedString.h"
#include "Common/YSImageFile.h"

#include <QDir>
#include <QImage>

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
