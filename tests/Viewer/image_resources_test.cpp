// Interface images asked for by name and type: one that ships only as a
// drawing is the image store's own, drawn once for the process (at build
// time or by the start-up's workers), and a missing one is null.
#include "Common/YSImageFile.h"
#include "DVAPI/DVImageResources.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

TEST(ImageResources, ADrawingAskedForAsPngIsTheImageStoresOwn)
{
  const QString drawing = YSImageFile(QStringLiteral("icon_crop_32"));
  ASSERT_TRUE(drawing.endsWith(QLatin1String(".svg"))) << drawing.toStdString();
  const QImage asked = LoadImage("icon_crop_32", "png");
  ASSERT_FALSE(asked.isNull());
  EXPECT_EQ(asked.cacheKey(), YSLoadImage(QStringLiteral("icon_crop_32")).cacheKey());
  EXPECT_EQ(asked, QImage(drawing).convertToFormat(asked.format()));
  EXPECT_TRUE(LoadImage("no_such_image_16", "png").isNull());
}
