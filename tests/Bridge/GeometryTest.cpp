// Fixed/real forms, matrices, rectangles, quads, units and modifier flags.
#include "Common/AVRect.h"
#include "Common/DeviceGeometry.h"
#include "Common/FixedConv.h"
#include "Common/FixedRect.h"
#include "Common/QuadHitTest.h"
#include "Common/RealMatrix.h"
#include "Common/UnitConv.h"

#include <QRectF>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Whole numbers convert exactly, negative ones too, so the tests can compare them for equality.
constexpr DUFixed F(double x)
{
  return DUFixed(x * 65536.0);
}

// Stricter than comparing floats: 0.0f and -0.0f differ in their bytes, so the sign of a zero in
// an expected matrix matters.
bool sameBytes(const void* a, const void* b, size_t n)
{
  return std::memcmp(a, b, n) == 0;
}

// Corners are listed top left, top right, bottom left, bottom right, with y growing upwards:
// square(0, 0, 10) has its first corner at (0, 10) and its last at (10, 0).
_t_DURealQuad square(float left, float bottom, float size)
{
  return _t_DURealQuad{
      {left, bottom + size}, {left + size, bottom + size}, {left, bottom}, {left + size, bottom}};
}

_t_DUFixedQuad fixedSquare(double left, double bottom, double size)
{
  return _t_DUFixedQuad{{F(left), F(bottom + size)},
                        {F(left + size), F(bottom + size)},
                        {F(left), F(bottom)},
                        {F(left + size), F(bottom)}};
}

TEST(FixedReal, ConversionsGoThroughTheEngine)
{
  _t_DUFixedMatrix identity;
  // A non-zero fill, so that a field the call leaves unset cannot pass for a zero.
  std::memset(&identity, 0x55, sizeof identity);
  ASFixedMatrixIdentity(&identity);
  _t_DURealMatrix real;
  FixedMatrixToRealMatrix(&identity, &real);
  EXPECT_EQ(real.a, 1.0f);
  EXPECT_EQ(real.d, 1.0f);
  EXPECT_EQ(real.b + real.c + real.h + real.v, 0.0f);

  const _t_DURealRect rect{14.4f, 0.01f, -0.0625f, 1.0f};
  _t_DUFixedRect fixed;
  RealRectToFixedRect(&rect, &fixed);
  // 14.4 * 65536 is 943718.4, kept as 0xE6666; likewise 0.01 gives 655.36 and is kept as 655.
  EXPECT_EQ(fixed.left, 0xE6666);
  EXPECT_EQ(fixed.top, 655);
  EXPECT_EQ(fixed.right, -4096);
  EXPECT_EQ(fixed.bottom, 0x10000);

  const _t_DUFixedQuad quad = fixedSquare(1, 2, 3);
  _t_DURealQuad realQuad;
  FixedQuadToRealQuad(&quad, &realQuad);
  EXPECT_EQ(realQuad.tl.x, 1.0f);
  EXPECT_EQ(realQuad.tl.y, 5.0f);
  EXPECT_EQ(realQuad.br.x, 4.0f);
  EXPECT_EQ(realQuad.br.y, 2.0f);
  _t_DUFixedQuad back;
  RealQuadToFixedQuad(&realQuad, &back);
  // Small whole numbers fit both forms, so the round trip must restore each byte.
  EXPECT_TRUE(sameBytes(&back, &quad, sizeof quad));

  const _t_DUFixedRect unnormalised{F(5), F(1), F(2), F(4)};
  // Width is right - left = 2 - 5 and height is top - bottom = 1 - 4. Neither call normalises, so
  // the sign survives.
  EXPECT_EQ(FixedRectWidth(&unnormalised), F(-3));
  EXPECT_EQ(FixedRectHeight(&unnormalised), F(-3));
}

TEST(DeviceRects, OldAndNewForms)
{
  const DVRect wide{70000, -5, -70000, 32767};
  oldDVRect old;
  NewDevRectToOld(&wide, &old);
  // Held to the range, never wrapped to the other side.
  EXPECT_EQ(old.left, 32767);
  EXPECT_EQ(old.top, -5);
  EXPECT_EQ(old.right, -32768);
  // Values one step past the 16-bit range, 32768 and -32769, beside values far beyond it.
  const DVRect justOver{40000, -32769, 32768, -40000};
  oldDVRect held;
  NewDevRectToOld(&justOver, &held);
  EXPECT_EQ(held.left, 32767);
  EXPECT_EQ(held.top, -32768);
  EXPECT_EQ(held.right, 32767);
  EXPECT_EQ(held.bottom, -32768);
  // A wide rectangle keeps its orientation once narrowed.
  const DVRect pastEdge{-100, 0, 40000, 50};
  oldDVRect narrowed;
  NewDevRectToOld(&pastEdge, &narrowed);
  // 40000 is held at 32767, still right of -100. Wrapping would give -25536 and swap the sides.
  EXPECT_GT(narrowed.right, narrowed.left);
  DVRect widened;
  OldDevRectToNew(&old, &widened);
  EXPECT_EQ(widened.top, -5);
  EXPECT_EQ(widened.bottom, 32767);

  const QRectF platform = NSRectFromASRealRect(_t_DURealRect{10, 20, 40, 25});
  // QRectF takes a width and a height, so the right edge 40 becomes 40 - 10 = 30 and the bottom 25
  // becomes 25 - 20 = 5.
  EXPECT_EQ(platform, QRectF(10, 20, 30, 5));
  const _t_DURealRect real = ASRealRectFromNSRect(QRectF(1.5, 2, 3, 4));
  EXPECT_EQ(real.left, 1.5f);
  EXPECT_EQ(real.top, 2.0f);
  EXPECT_EQ(real.right, 4.5f);
  EXPECT_EQ(real.bottom, 6.0f);
}

// A quarter turn maps each pair (a, b) to (-b, a), so (1, 2) becomes (-2, 1), and leaves the
// translation 5, 6 alone. 450 acts as 90 and -90 as 270; 45 is no quarter turn and changes
// nothing.
TEST(RealMatrix, RotationReducesModulo360)
{
  const _t_DURealMatrix start{1, 2, 3, 4, 5, 6};
  struct Case {
    int16_t degrees;
    _t_DURealMatrix expected;
  } cases[] = {
      {90, {-2, 1, -4, 3, 5, 6}},  {450, {-2, 1, -4, 3, 5, 6}}, {180, {-1, -2, -3, -4, 5, 6}},
      {-90, {2, -1, 4, -3, 5, 6}}, {270, {2, -1, 4, -3, 5, 6}}, {-270, {-2, 1, -4, 3, 5, 6}},
      {0, {1, 2, 3, 4, 5, 6}},     {45, {1, 2, 3, 4, 5, 6}},    {360, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    _t_DURealMatrix m = start;
    ASRealMatrixRotate(&m, c.degrees);
    EXPECT_TRUE(sameBytes(&m, &c.expected, sizeof m)) << c.degrees;
  }
}

TEST(RealMatrix, ScaleTranslateAndTransform)
{
  _t_DURealMatrix m;
  ASRealMatrixIdentity(&m);
  ASRealMatrixTranslate(&m, 10, 20);
  // Scaling after the translation must leave 10 and 20 as they are: only the four linear terms are
  // multiplied.
  ASRealMatrixScale(&m, 2, 3);
  const _t_DURealMatrix expected{2, 0, 0, 3, 10, 20};
  EXPECT_TRUE(sameBytes(&m, &expected, sizeof m));

  m = _t_DURealMatrix{1, 2, 3, 4, 5, 6};
  ASRealMatrixScale(&m, 10, 100);
  // The x factor multiplies a and c, the y factor b and d, so b goes from 2 to 200.
  const _t_DURealMatrix scaled{10, 200, 30, 400, 5, 6};
  EXPECT_TRUE(sameBytes(&m, &scaled, sizeof m));

  const _t_DURealMatrix t{0, 1, -1, 0, 7, 8};
  float x = 2, y = 3;
  // x becomes 0*2 - 1*3 + 7 = 4 and y becomes 1*2 + 0*3 + 8 = 10. Both need the old x; using the
  // new one would make y 12.
  ASRealCoordinateTransform(&t, &x, &y);
  EXPECT_EQ(x, -3 + 7.0f);
  EXPECT_EQ(y, 2 + 8.0f);
  // A null matrix or coordinate makes the call do nothing, so y keeps its 10.
  ASRealCoordinateTransform(nullptr, &x, &y);
  ASRealCoordinateTransform(&t, nullptr, &y);
  EXPECT_EQ(y, 10.0f);
}

TEST(RealMatrix, Inverse)
{
  // Diagonal form.
  const _t_DURealMatrix diagonal{2, 0, 0, 4, 6, 8};
  _t_DURealMatrix inv;
  ASRealMatrixInv(&diagonal, &inv);
  // The scales become 1/2 and 1/4, and the translation becomes -6/2 = -3 and -8/4 = -2.
  const _t_DURealMatrix expectedDiagonal{0.5f, 0, 0, 0.25f, -3, -2};
  EXPECT_TRUE(sameBytes(&inv, &expectedDiagonal, sizeof inv));

  // General form: m then its inverse maps a point back.
  const _t_DURealMatrix m{0, 2, -1, 0, 3, 4};
  // Here a and d are 0 and the determinant is 2. The point (5, -7) goes to (10, 14) and must come
  // back.
  ASRealMatrixInv(&m, &inv);
  float x = 5, y = -7;
  ASRealCoordinateTransform(&m, &x, &y);
  ASRealCoordinateTransform(&inv, &x, &y);
  EXPECT_FLOAT_EQ(x, 5);
  EXPECT_FLOAT_EQ(y, -7);

  // Singular with b != 0: out untouched.
  const _t_DURealMatrix singular{1, 2, 2, 4, 0, 0};
  // The determinant is 1*4 - 2*2 = 0. The nines would show any write to the result.
  _t_DURealMatrix out{9, 9, 9, 9, 9, 9};
  const _t_DURealMatrix before = out;
  ASRealMatrixInv(&singular, &out);
  EXPECT_TRUE(sameBytes(&out, &before, sizeof out));
}

TEST(FixedRects, IntersectUnionAndContainment)
{
  // Sharing only an edge: no intersection, out untouched, inputs normalised.
  _t_DUFixedRect a{F(10), F(0), F(0), F(10)};
  _t_DUFixedRect b{F(10), F(10), F(20), F(0)};
  _t_DUFixedRect out{1, 2, 3, 4};
  EXPECT_EQ(FixedRectIntersect(&out, &a, &b), 0);
  const _t_DUFixedRect untouched{1, 2, 3, 4};
  EXPECT_TRUE(sameBytes(&out, &untouched, sizeof out));
  // The call rewrites its inputs so that left <= right and bottom <= top, even when it finds no
  // overlap. Callers must expect their rectangles to change.
  const _t_DUFixedRect aNormalised{F(0), F(10), F(10), F(0)};
  EXPECT_TRUE(sameBytes(&a, &aNormalised, sizeof a));

  _t_DUFixedRect c{F(5), F(20), F(15), F(5)};
  EXPECT_EQ(FixedRectIntersect(&out, &a, &c), 1);
  // The larger left (5) and bottom (5) meet the smaller top (10) and right (10).
  const _t_DUFixedRect overlap{F(5), F(10), F(10), F(5)};
  EXPECT_TRUE(sameBytes(&out, &overlap, sizeof out));
  FixedRectUnion(&out, &a, &c);
  const _t_DUFixedRect both{F(0), F(20), F(15), F(0)};
  EXPECT_TRUE(sameBytes(&out, &both, sizeof out));

  EXPECT_EQ(IsFixedRectIntersect(&a, &c), 1);
  EXPECT_EQ(IsFixedRectIntersect(&a, &b), 0);

  const _t_DUFixedPoint onEdge{F(0), F(5)}, inside{F(5), F(5)};
  // This test leaves out the edges, whereas IsPointInRect below counts them and also accepts a
  // flipped rectangle.
  EXPECT_EQ(IsFixedPointInFixedRect(&onEdge, &a), 0);
  EXPECT_EQ(IsFixedPointInFixedRect(&inside, &a), 1);
  EXPECT_EQ(IsFixedPointInFixedRect(nullptr, &a), 0);
  EXPECT_EQ(IsPointInRect(onEdge, &a), 1);
  const _t_DUFixedRect flipped{F(10), F(0), F(0), F(10)};
  EXPECT_EQ(IsPointInRect(_t_DUFixedPoint{F(10), F(10)}, &flipped), 1);

  _t_DUFixedRect inner{F(8), F(2), F(2), F(8)};
  _t_DUFixedRect touching{F(0), F(8), F(8), F(2)};
  EXPECT_EQ(IsFixedRectInFixedRect(&inner, &a), 1);
  // The containment test normalises its arguments in place too: left was 8 before the call.
  EXPECT_EQ(inner.left, F(2));
  // Sharing the edge at x = 0 is enough to fail, as containment is strict here.
  EXPECT_EQ(IsFixedRectInFixedRect(&touching, &a), 0);
  EXPECT_EQ(IsFixedRectInFixedRect(nullptr, &a), 0);

  _t_DUFixedQuad quad;
  FixedRect2Quad(&quad, &c);
  // The quad's corners lie exactly on the rectangle's edges, so this test counts edges as inside.
  EXPECT_EQ(IsQuadInRect(&quad, &c), 1);
  EXPECT_EQ(IsQuadInRect(&quad, &a), 0);
  const _t_DUFixedQuad tilted{{F(1), F(5)}, {F(5), F(9)}, {F(3), F(-2)}, {F(8), F(2)}};
  FixedQuad2Rect(&out, &tilted);
  // The smallest x, largest y, largest x and smallest y over the four corners.
  const _t_DUFixedRect bounds{F(1), F(9), F(8), F(-2)};
  EXPECT_TRUE(sameBytes(&out, &bounds, sizeof out));

  _t_DURealRect real{1, 2, 3, 4};
  OffsetRealRect(&real, 1, -1);
  EXPECT_EQ(real.left, 2.0f);
  EXPECT_EQ(real.bottom, 3.0f);
  OffsetFixedRect(&c, F(1), F(-1));
  EXPECT_EQ(c.right, F(16));
  EXPECT_EQ(c.top, F(19));
}

TEST(DeviceRects, Arithmetic)
{
  DVRect a{10, 10, 0, 0};
  DVRect b{20, 20, 30, 30};
  DVRect out;
  AVRectIntersect(&out, &a, &b);
  EXPECT_EQ(a.left, 0);
  // Unlike the fixed-point version, this one writes its result without an overlap: a rectangle
  // collapsed at x = 20.
  EXPECT_EQ(AVRectIsEmpty(&out), 1);
  EXPECT_EQ(out.left, 20);
  EXPECT_EQ(out.right, 20);

  AVRectCombine(&out, &a, &b);
  EXPECT_EQ(out.left, 0);
  EXPECT_EQ(out.bottom, 30);

  DVRect r{0, 0, 10, 4};
  // Moving both sides in by 10 carries them past each other, to 10 and 0, yet the result must
  // still run from left to right. Device y grows downwards, so growing by 1 moves the top to -1.
  AVRectInflate(&r, -10, 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.top, -1);
  EXPECT_EQ(r.bottom, 5);

  const DVRect odd{-3, -3, 0, 4};
  const _t_DVPoint centre = AVRectGetCenter(&odd);
  // Halves drop towards zero: -3 / 2 gives -1, not -2, and 1 / 2 gives 0.
  EXPECT_EQ(centre.h, -1);
  EXPECT_EQ(centre.v, 0);

  const DVRect box{0, 0, 10, 10};
  EXPECT_EQ(AVPointInRect(_t_DVPoint{10, 10}, &box), 1);
  EXPECT_EQ(AVPointInRect(_t_DVPoint{11, 10}, &box), 0);
  const DVRect backwards{10, 0, 0, 10};
  // A rectangle with swapped sides is not empty, yet the point test below finds nothing in it
  // because it does not normalise first.
  EXPECT_EQ(AVRectIsEmpty(&backwards), 0);
  EXPECT_EQ(AVPointInRect(_t_DVPoint{5, 5}, &backwards), 0);

  // The two points may be any opposite corners; the smaller coordinates become left and top.
  AVRectWithPoint(&out, _t_DVPoint{5, -2}, _t_DVPoint{-1, 7});
  EXPECT_EQ(out.left, -1);
  EXPECT_EQ(out.top, -2);
  EXPECT_EQ(out.right, 5);
  EXPECT_EQ(out.bottom, 7);
  OffsetAVRect(&out, 1, 1);
  NormalizeAVRect(&out);
  EXPECT_EQ(out.left, 0);
}

TEST(Quads, PointHitTests)
{
  // Edges and corners count as inside, so (0, 5) and (10, 10) hit while (5, -0.1) misses.
  const _t_DURealQuad q = square(0, 0, 10);
  struct Case {
    _t_DURealPoint p;
    int expected;
  } cases[] = {
      {{5, 5}, 1},  {{0, 5}, 1},  {{10, 10}, 1},   {{10.5f, 5}, 0},
      {{0, 12}, 0}, {{-1, 0}, 0}, {{5, -0.1f}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsRealPointInQuad(&q, c.p), c.expected) << c.p.x << "," << c.p.y;

  // A turned quad (a diamond).
  const _t_DURealQuad diamond{{0, 5}, {5, 10}, {5, 0}, {10, 5}};
  EXPECT_EQ(IsRealPointInQuad(&diamond, _t_DURealPoint{5, 5}), 1);
  // (1, 1) lies in the diamond's bounding box but outside its slanted edge, so a test on bounds
  // alone would wrongly accept it.
  EXPECT_EQ(IsRealPointInQuad(&diamond, _t_DURealPoint{1, 1}), 0);

  const _t_DUFixedQuad fixed = fixedSquare(0, 0, 10);
  EXPECT_EQ(IsPointInQuad(_t_DUFixedPoint{F(5), F(5)}, &fixed), 1);
  _t_DUFixedQuad degenerate = fixed;
  degenerate.tr = degenerate.tl;
  // With a top or left edge of zero length nothing is inside, not even the quad's own corner.
  EXPECT_EQ(IsPointInQuad(degenerate.tl, &degenerate), 0);
  degenerate = fixed;
  degenerate.bl = degenerate.tl;
  EXPECT_EQ(IsPointInQuad(_t_DUFixedPoint{F(5), F(5)}, &degenerate), 0);
}

TEST(Quads, Intersection)
{
  const _t_DUFixedQuad big = fixedSquare(0, 0, 10);
  const _t_DUFixedQuad small = fixedSquare(4, 4, 2);
  EXPECT_EQ(IsQuadIntersected(&small, &big), 1);
  // The order of arguments matters when one quad encloses the other: the enclosed quad has to come
  // first to be reported.
  EXPECT_EQ(IsQuadIntersected(&big, &small), 0);

  const _t_DUFixedQuad crossing = fixedSquare(8, 8, 5);
  EXPECT_EQ(IsQuadIntersected(&big, &crossing), 1);
  EXPECT_EQ(IsQuadIntersected(&crossing, &big), 1);
  const _t_DUFixedQuad apart = fixedSquare(20, 0, 5);
  EXPECT_EQ(IsQuadIntersected(&big, &apart), 0);
  const _t_DUFixedQuad touching = fixedSquare(10, 0, 5);
  // Sharing only the edge at x = 10 counts, unlike the intersection of fixed rectangles.
  EXPECT_EQ(IsQuadIntersected(&big, &touching), 1);

  // A bar crossing through without any corner inside.
  const _t_DURealQuad bar{{-5, 6}, {15, 6}, {-5, 4}, {15, 4}};
  const _t_DURealQuad realBig = square(0, 0, 10);
  EXPECT_EQ(IsRealQuadIntersected(&bar, &realBig), 1);
}

TEST(Units, Conversions)
{
  // Seventy-two of unit 0, 2.54 of unit 2 or 25.4 of unit 3 equal one of unit 1. An unknown unit
  // such as 7 is treated as unit 1, so 1 turns into 72.
  struct Case {
    int32_t from, to;
    double value, expected;
  } cases[] = {
      {0, 1, 72, 1},      {1, 0, 2, 144},  {3, 2, 25, 2.5}, {2, 3, 1.5, 15},
      {1, 1, 3.25, 3.25}, {3, 1, 25.4, 1}, {1, 2, 1, 2.54}, {7, 0, 1, 72},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ConvertDimensions(c.from, c.to, c.value), c.expected)
        << c.from << "->" << c.to;
  EXPECT_DOUBLE_EQ(ConvertDimToInches(9, 5), 5);
  EXPECT_DOUBLE_EQ(ConvertInchesToDimension(3, 2), 50.8);

  // Units 2 and 3 trade places between the two numberings, and values outside 0 to 3 fall back to
  // 0.
  const int32_t pageUnits[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 0}, {-1, 0}};
  for (const auto& p : pageUnits)
    EXPECT_EQ(UnitTypeFromPageUnitsType(p[0]), p[1]) << p[0];
}

TEST(Units, ModifierBits)
{
  struct Case {
    Qt::KeyboardModifiers modifiers;
    uint32_t bits;
  } cases[] = {
      {Qt::ShiftModifier, 1},
      {Qt::MetaModifier, 2},
      {Qt::ControlModifier, 4},
      {Qt::AltModifier, 8},
      {Qt::ShiftModifier | Qt::AltModifier, 9},
      {Qt::ShiftModifier | Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier, 15},
      {Qt::NoModifier, 0},
  };
  // Each case is checked both ways, so the mapping must be reversible for these four keys.
  for (const Case& c : cases) {
    EXPECT_EQ(NSEventModifierFlagsToFlagBits(c.modifiers), c.bits);
    EXPECT_EQ(AVFlagBitsToEventModifierFlags(c.bits), c.modifiers);
  }
  // Keys and bits without a counterpart are dropped: the keypad flag vanishes here, and bit 16 in
  // the next check.
  EXPECT_EQ(NSEventModifierFlagsToFlagBits(Qt::KeypadModifier | Qt::ShiftModifier), 1u);
  EXPECT_EQ(AVFlagBitsToEventModifierFlags(16 | 4), Qt::KeyboardModifiers(Qt::ControlModifier));
}

} // namespace
