/*
 * Checks helpers that need no window: number formatters judging text while it is typed, a
 * transformer between numbers and text, and the rectangles that centre text vertically in a field.
 * The formatters have two levels, a strict test of partial text and a looser one for the final
 * value, and the tests pin both.
 */
#include "Common/YSDoubleStringTransformer.h"
#include "Common/YSFormatter.h"
#include "Common/YSVerticalTextField.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRect>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One typed text and whether the float, the signed and the unsigned formatter each let it stand
// while typing goes on.
struct TypingCase {
  const char* text;
  bool floatOk;
  bool intOk;
  bool uintOk;
};

} // namespace

TEST(Formatters, WhileTyping)
{
  // Empty text passes everywhere, so a field can be cleared. "12." passes as a float because
  // digits may still follow, but ".5" and "-.5" fail because a digit must come before the point. A
  // minus is taken once, at the front, and not by the unsigned formatter.
  const TypingCase cases[] = {
      {"", true, true, true},       {"-12.5", true, false, false},  {"12.", true, false, false},
      {"12-", false, false, false}, {"--1", false, false, false},   {".5", false, false, false},
      {"-.5", false, false, false}, {"1.2.3", false, false, false}, {"-12", true, true, false},
      {"123", true, true, true},    {"1e5", false, false, false},
  };
  YSFloatFormatter floats;
  YSIntegerFormatter ints;
  YSUIntegerFormatter uints;
  for (const TypingCase& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(floats.isPartialStringValid(text), c.floatOk) << c.text;
    EXPECT_EQ(ints.isPartialStringValid(text), c.intOk) << c.text;
    EXPECT_EQ(uints.isPartialStringValid(text), c.uintOk) << c.text;
  }
}

TEST(Formatters, ObjectValueIsTheTextItself)
{
  YSFloatFormatter floats;
  QVariant value;
  // Only the characters count here, not where they stand.
  EXPECT_TRUE(floats.getObjectValue(&value, QStringLiteral("1-2")));
  EXPECT_EQ(value.toString(), QStringLiteral("1-2"));
  EXPECT_FALSE(floats.getObjectValue(&value, QStringLiteral("1a")));
  EXPECT_EQ(floats.stringForObjectValue(QStringLiteral("7")), QStringLiteral("7"));
  // The number 7, unlike the text "7", gives a null string: the formatter does not convert.
  EXPECT_TRUE(floats.stringForObjectValue(7).isNull());
}

TEST(Transformer, NumbersAndText)
{
  YSDoubleStringTransformer transformer;
  EXPECT_EQ(transformer.transformedValue(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(transformer.transformedValue(3), QStringLiteral("3"));
  // At most three decimals are kept, and 2.5 and 3 above get no trailing zeros.
  EXPECT_EQ(transformer.transformedValue(0.1234), QStringLiteral("0.123"));
  EXPECT_EQ(transformer.transformedValue(QVariant()), QString());
  EXPECT_EQ(transformer.reverseTransformedValue(QStringLiteral("1.5")).toDouble(), 1.5);
  EXPECT_EQ(transformer.reverseTransformedValue(QVariant()).toDouble(), 0.0);
  // A rectangle is neither number nor text, and it throws instead of turning into an empty or zero
  // result as a missing value does.
  EXPECT_THROW(transformer.transformedValue(QRect(1, 2, 3, 4)), std::logic_error);
  EXPECT_THROW(transformer.reverseTransformedValue(QRect(1, 2, 3, 4)), std::logic_error);
}

TEST(VerticalTextField, TextSitsInTheMiddle)
{
  QFont font;
  font.setPixelSize(13);
  const double height = std::ceil(QFontMetricsF(font).height());
  const QRectF frame(0, 0, 100, 40);
  const QRectF text = YSVerticalTextFieldCell::adjustedFrameToVerticallyCenterText(frame, &font);
  // With a text height of 16 the inset is 24 / 2 = 12 and the result is (2, 12, 96, 16). With 17
  // the inset is rounded down from 11.5 to 11, so the result is 18 high and the text still fits.
  // The width loses 2 on each side.
  const double inset = std::floor((40 - height) / 2);
  EXPECT_EQ(text, QRectF(2, inset, 96, 40 - 2 * inset));
  // Without a font the text height counts as 0, which puts an empty rectangle at the middle, 40 /
  // 2 = 20.
  EXPECT_EQ(YSVerticalTextFieldCell::adjustedFrameToVerticallyCenterText(frame, nullptr),
            QRectF(2, 20, 96, 0));
  // Here the text size is given, so the top is (40 - 16) / 2 = 12 and no side margin is taken.
  EXPECT_EQ(YSVerticalTextFieldCell::drawingRectForBounds(QRectF(0, 0, 50, 40), QSizeF(50, 16)),
            QRectF(0, 12, 50, 16));
}
