// Fixed-point and matrix maths: rounding, saturation, order of concatenation.
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The largest value in 16.16 fixed point, 32768 - 1/65536; results too big to represent are
// clamped to it.
constexpr DUFixed kMax = 0x7FFFFFFF;
// Written as an unsigned literal and cast, because 0x80000000 does not fit a signed 32-bit
// integer. It stands for -32768.
constexpr DUFixed kMin = static_cast<DUFixed>(0x80000000u);
constexpr DUFixed kOne = 0x10000;

// Gives the code of the EngineError raised by f, or 0 when f returns normally.
DUErrorCode raisedBy(auto&& f)
{
  try {
    f();
  } catch (const folvane::EngineError& e) {
    return e.code();
  }
  return 0;
}

TEST(DuFixed, FloatToFixedRoundsHalvesAwayFromZeroAndSaturates)
{
  // The inputs written as n / 65536 sit on or near half a unit: 2.5 units below zero becomes -3,
  // not -2, while 0.49 units becomes 0. 0.01 * 65536 = 655.36 gives 655. Infinities clamp like
  // other large values and NaN gives 0.
  const struct {
    double in;
    DUFixed out;
  } cases[] = {
      {1.0, 0x10000},          {0.01, 655},           {0.0625, 4096},
      {14.4, 0xE6666},         {-1.5, -0x18000},      {0.5 / 65536, 1},
      {-0.5 / 65536, -1},      {1.5 / 65536, 2},      {-2.5 / 65536, -3},
      {0.49 / 65536, 0},       {32767.99999, kMax},   {32768.0, kMax},
      {-32768.0, kMin},        {1e10, kMax},          {-1e10, kMin},
      {INFINITY, kMax},        {-INFINITY, kMin},     {std::nan(""), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToDUFixed(c.in), c.out) << c.in;
  EXPECT_FLOAT_EQ(DUFixedToFloat(0xE6666), 943718.0f / 65536.0f);
  EXPECT_FLOAT_EQ(DUFixedToFloat(kMin), -32768.0f);
}

TEST(DuFixed, MulAndDivRoundAndSaturate)
{
  // A product is a * b / 65536 and a quotient a * 65536 / b, both rounded to the nearest unit. For
  // {kMax, 1} the product is 32767.99998 units, which rounds to 0x8000, while the quotient is far
  // out of range and clamps to kMax.
  const struct {
    DUFixed a, b, mul, div;
  } cases[] = {
      // a, b, a*b, a/b
      {3 * kOne / 2, 2 * kOne, 3 * kOne, 3 * kOne / 4},
      {kOne, 3 * kOne, 3 * kOne, 0x5555},  // 1/3 = 0x5555.55 rounds down
      {2 * kOne, 3 * kOne, 6 * kOne, 0xAAAB}, // 2/3 = 0xAAAA.AB rounds up
      {-2 * kOne, 3 * kOne, -6 * kOne, -0xAAAB},
      {1, 0x8000, 1, 2},       // 0.5 ulp product rounds away from zero
      {-1, 0x8000, -1, -2},
      {1, 2 * kOne, 2, 1},     // 1 ulp / 2 = 0.5 ulp -> 1
      {-1, 2 * kOne, -2, -1},
      {kMax, kMax, kMax, kOne},
      {kMax, -kMax, kMin, -kOne},
      {kMax, 1, 0x8000, kMax}, // division overflow saturates
      {kMin, 1, -0x8000, kMin},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DUFixedMul(c.a, c.b), c.mul) << c.a << " * " << c.b;
    EXPECT_EQ(DUFixedDiv(c.a, c.b), c.div) << c.a << " / " << c.b;
  }
  // Division by zero does not raise: the sign of the dividend picks the limit, and 0 / 0 gives 0.
  EXPECT_EQ(DUFixedDiv(5, 0), kMax);
  EXPECT_EQ(DUFixedDiv(-5, 0), kMin);
  EXPECT_EQ(DUFixedDiv(0, 0), 0);
}

TEST(DuFixed, ConcatAppliesSecondMatrixFirstAndAllowsAliasing)
{
  const _t_DUFixedMatrix scale{2 * kOne, 0, 0, 2 * kOne, 0, 0};
  const _t_DUFixedMatrix move{kOne, 0, 0, kOne, 10 * kOne, 0};
  _t_DUFixedMatrix r;
  // The point (1, 0) moves to (11, 0) and then scales to (22, 0). The opposite order would give 2
  // + 10 = 12, so q.h tells the two apart.
  DUFixedMatrixConcat(&r, &scale, &move); // move, then scale
  const _t_DUFixedPoint p{kOne, 0};
  _t_DUFixedPoint q;
  DUFixedMatrixTransform(&q, &r, &p);
  EXPECT_EQ(q.h, 22 * kOne);
  EXPECT_EQ(q.v, 0);

  _t_DUFixedMatrix aliased = scale;
  // The result overwrites one operand, first the left and then the right below. This works only if
  // the inputs are read before any output field is written.
  DUFixedMatrixConcat(&aliased, &aliased, &move);
  EXPECT_EQ(0, std::memcmp(&aliased, &r, sizeof r));
  aliased = move;
  DUFixedMatrixConcat(&aliased, &scale, &aliased);
  EXPECT_EQ(0, std::memcmp(&aliased, &r, sizeof r));

  const _t_DURealMatrix rs{2, 0, 0, 2, 0, 0}, rm{1, 0, 0, 1, 10, 0};
  _t_DURealMatrix rr = rs;
  DURealMatrixConcat(&rr, &rr, &rm);
  EXPECT_FLOAT_EQ(rr.h, 20.0f);
  EXPECT_FLOAT_EQ(rr.a, 2.0f);
}

TEST(DuFixed, TransformRectIsNormalisedAndMayBeInPlace)
{
  // 90 degrees: (x, y) -> (-y, x)
  const _t_DUFixedMatrix rot{0, kOne, -kOne, 0, 0, 0};
  // The corners (1, 2) and (3, 4) turn into (-2, 1) and (-4, 3). The result is then ordered so
  // that left <= right and bottom <= top, whichever corner each edge came from.
  _t_DUFixedRect r{kOne, 4 * kOne, 3 * kOne, 2 * kOne}; // left, top, right, bottom
  DUFixedMatrixTransformRect(&r, &rot, &r);
  EXPECT_EQ(r.left, -4 * kOne);
  EXPECT_EQ(r.right, -2 * kOne);
  EXPECT_EQ(r.top, 3 * kOne);
  EXPECT_EQ(r.bottom, kOne);

  // Maps y to 100 - y, so top 90 becomes 10 and bottom 70 becomes 30; the two must then change
  // places to keep top above bottom.
  const _t_DURealMatrix flip{1, 0, 0, -1, 0, 100};
  _t_DURealRect rr{10, 90, 30, 70};
  DURealMatrixTransformRect(&rr, &flip, &rr);
  EXPECT_FLOAT_EQ(rr.left, 10);
  EXPECT_FLOAT_EQ(rr.right, 30);
  EXPECT_FLOAT_EQ(rr.top, 30);
  EXPECT_FLOAT_EQ(rr.bottom, 10);
}

TEST(DuFixed, InvertUndoesAndSingularRaises)
{
  const _t_DUFixedMatrix m{2 * kOne, 0, 0, 4 * kOne, 10 * kOne, 20 * kOne};
  _t_DUFixedMatrix inv;
  DUFixedMatrixInvert(&inv, &m);
  // m maps x to 2x + 10 and y to 4y + 20. Solving for x and y gives factors 1/2 and 1/4, and
  // offsets -10/2 = -5 and -20/4 = -5.
  const _t_DUFixedMatrix expected{kOne / 2, 0, 0, kOne / 4, -5 * kOne, -5 * kOne};
  EXPECT_EQ(0, std::memcmp(&inv, &expected, sizeof inv));

  const _t_DUFixedMatrix turn{0, kOne, -kOne, 0, 3 * kOne, 7 * kOne};
  _t_DUFixedMatrix back = turn, product;
  DUFixedMatrixInvert(&back, &back); // in place
  // The factors of a quarter turn are 0, 1 and -1, so nothing is rounded and the product can be
  // compared with the identity bit for bit.
  DUFixedMatrixConcat(&product, &turn, &back);
  const _t_DUFixedMatrix identity{kOne, 0, 0, kOne, 0, 0};
  EXPECT_EQ(0, std::memcmp(&product, &identity, sizeof product));

  // The determinant is 1 * 1 - 2 * 0.5 = 0, so no inverse exists.
  const _t_DUFixedMatrix singular{kOne, 2 * kOne, kOne / 2, kOne, 0, 0};
  EXPECT_EQ(raisedBy([&] { DUFixedMatrixInvert(&inv, &singular); }), DU_ERR_BAD_PARAMETER);
}

} // namespace
