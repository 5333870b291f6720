// Zoom texts, unit names and the hit zones of a rectangle.
#include "BridgeTestEnv.h"

#include "Common/LocalizedString.h"
#include "Common/RectHitTest.h"
#include "Common/UnitString.h"
#include "Common/ZoomText.h"

#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(ZoomText, DecimalsFollowTheSizeAndIgnoreTheLocale)
{
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const struct {
    float factor;
    const char* text;
  } cases[] = {{0.0833f, "8.33%"}, {0.125f, "12.5%"}, {1.255f, "125.5%"}, {1.0f, "100%"},
               {0.5f, "50%"},      {0.08f, "8%"},     {64.0f, "6400%"},   {0.999f, "99.9%"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatZoom(c.factor), QString::fromLatin1(c.text)) << c.factor;
  QLocale::setDefault(saved);
}

TEST(UnitString, PageUnitsByThePreferenceNumbering)
{
  // Without texts each key shows as itself.
  LocalizedString::SetResourceFolder(
      QString::fromStdString(tessarin::test::bridgeScratchFolder("no-strings")));
  EXPECT_EQ(GetUnitString(0), QStringLiteral("generic_unit_points"));
  EXPECT_EQ(GetUnitString(1), QStringLiteral("generic_unit_inchs"));
  EXPECT_EQ(GetUnitString(2), QStringLiteral("generic_unit_millimeters"));
  EXPECT_EQ(GetUnitString(3), QStringLiteral("generic_unit_centimeters"));
  EXPECT_TRUE(GetUnitString(4).isEmpty());
  EXPECT_TRUE(GetUnitString(-1).isEmpty());
  LocalizedString::SetResourceFolder(QString());
}

// A 100 by 100 rectangle with a margin of 5; points given as the user sees
// them, from the visual top-left corner (right and down growing).
TEST(RectHitTest, ZonesNameTheSameVisualPlacesInBothDirections)
{
  const struct {
    double x, down;
    bool corners;
    int32_t zone;
  } cases[] = {
      {50, 50, true, kHitInside},
      {2, 50, true, kHitLeft},
      {98, 50, true, kHitRight},
      {50, 2, true, kHitTop},
      {50, 98, true, kHitBottom},
      {2, 2, true, kHitTopLeft},
      {98, 2, true, kHitTopRight},
      {2, 98, true, kHitBottomLeft},
      {98, 98, true, kHitBottomRight},
      {8, 2, true, kHitTopLeft},
      {8, 2, false, kHitTop},
      {2, 2, false, kHitLeft},
      {50, 12, true, kHitInside},
      {-1, 50, true, kHitOutside},
      {50, 100.5, true, kHitOutside},
      // On the inner rectangle's edges: still inside the rectangle.
      {5, 50, true, kHitInside},
      {95, 50, true, kHitInside},
      {50, 95, true, kHitInside},
      {4.999, 50, true, kHitLeft},
      {95, 4.999, false, kHitTop},
  };
  const QRectF rect(0, 0, 100, 100);
  for (const auto& c : cases) {
    EXPECT_EQ(HitTestEx(c.corners, 5, QPointF(c.x, c.down), rect), c.zone)
        << "down " << c.x << "," << c.down;
    // Larger y up: the visual top is the maximum y.
    EXPECT_EQ(HitTest(c.corners, 5, QPointF(c.x, 100 - c.down), rect), c.zone)
        << "up " << c.x << "," << c.down;
  }
  // Every point inside gets a zone of its own, never "outside".
  for (double x = 0; x < 100; x += 0.5) {
    for (double y = 0.5; y < 100; y += 0.5) {
      ASSERT_NE(HitTestEx(true, 5, QPointF(x, y), rect), kHitOutside) << x << "," << y;
      ASSERT_NE(HitTest(true, 5, QPointF(x, y), rect), kHitOutside) << x << "," << y;
    }
  }
}

TEST(RectHitTest, EachZoneHasItsCursor)
{
  const int32_t expected[] = {33, 35, 33, 35, 1204, 1205, 1205, 1204, 1206, 1000};
  for (int32_t zone = 0; zone <= 9; ++zone)
    EXPECT_EQ(GetCursorId(zone), expected[zone]) << zone;
  EXPECT_EQ(GetCursorId(42), 1000);
  EXPECT_EQ(GetCursorId(-1), 1000);
}

} // namespace
