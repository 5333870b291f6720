// Engine colour values to and from platform colours.
#include "Common/ColorConv.h"

#include <QColor>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Fixed-point form with 16 fraction bits: 1.0 gives 0x10000. The cast drops the rest, so 0.1 gives
// 6553, not 6553.6.
constexpr DUFixed F(double x)
{
  return DUFixed(x * 65536.0);
}

_t_DDColorValue value(int16_t space, double c0, double c1 = 0, double c2 = 0, double c3 = 0)
{
  return _t_DDColorValue{space, 0, {F(c0), F(c1), F(c2), F(c3)}};
}

// The tolerance absorbs the fraction lost in fixed point and in QColor's own 16-bit channels. The
// assertion leaves only this helper, so the remaining cases still run.
void expectRgb(const QColor& c, double r, double g, double b, const char* what)
{
  SCOPED_TRACE(what);
  ASSERT_TRUE(c.isValid());
  EXPECT_NEAR(c.redF(), r, 1e-3);
  EXPECT_NEAR(c.greenF(), g, 1e-3);
  EXPECT_NEAR(c.blueF(), b, 1e-3);
  EXPECT_EQ(c.alphaF(), 1.0f);
}

// CMYK channels come out as 1 - min(1, ink + black). With cyan 0.5 and black 0.7, red is 1 - 1 = 0
// rather than -0.2, and green and blue are 0.3. An unknown space gives black, not an invalid
// colour.
TEST(ColorConv, FromEngineColours)
{
  struct Case {
    const char* what;
    _t_DDColorValue v;
    double r, g, b;
  } cases[] = {
      {"gray", value(0, 0.25), 0.25, 0.25, 0.25},
      {"rgb ignores the fourth", value(1, 1, 0.5, 0, 0.1), 1, 0.5, 0},
      {"cmyk black", value(2, 0, 0, 0, 1), 0, 0, 0},
      {"cmyk clamps", value(2, 0.5, 0, 0, 0.7), 0, 0.3, 0.3},
      {"cmyk", value(2, 0.2, 0.4, 0.6, 0), 0.8, 0.6, 0.4},
      {"unknown space", value(5, 1, 1, 1, 1), 0, 0, 0},
  };
  for (const Case& c : cases) {
    expectRgb(NSColorFromPDColor(&c.v), c.r, c.g, c.b, c.what);
    expectRgb(ConvertFromPDColor(&c.v), c.r, c.g, c.b, c.what);
  }
  EXPECT_FALSE(NSColorFromPDColor(nullptr).isValid());
}

TEST(ColorConv, ToEngineColours)
{
  // The fourth value carries alpha here: 0.25 becomes 0x4000.
  _t_DDColorValue out{};
  NSColorToPDColor(QColor::fromRgbF(1.0f, 0.5f, 0.0f, 0.25f), &out);
  EXPECT_EQ(out.space, 1);
  EXPECT_EQ(out.value[0], 0x10000);
  EXPECT_NEAR(out.value[1], 0x8000, 2);
  EXPECT_EQ(out.value[2], 0);
  EXPECT_EQ(out.value[3], 0x4000);

  // A CMYK colour is turned into RGB first.
  NSColorToPDColor(QColor::fromCmykF(0, 1, 1, 0), &out);
  EXPECT_EQ(out.space, 1);
  EXPECT_EQ(out.value[0], 0x10000);
  EXPECT_EQ(out.value[1], 0);

  // No RGB form, or nowhere to write: nothing happens.
  _t_DDColorValue untouched = value(2, 0.1, 0.2, 0.3, 0.4);
  const _t_DDColorValue before = untouched;
  NSColorToPDColor(QColor(), &untouched);
  EXPECT_EQ(std::memcmp(&untouched, &before, sizeof before), 0);
  // Passes if the call returns without touching memory.
  NSColorToPDColor(Qt::red, nullptr);

  ConvertToPDColor(QColor::fromRgbF(0.75f, 0, 0, 0.5f), &out);
  EXPECT_EQ(out.space, 1);
  EXPECT_EQ(out.value[0], 0xC000);
  EXPECT_NEAR(out.value[3], 0x8000, 2);
}

} // namespace
