// Where a page lands on a sheet and the progress panel's numbers: pure
// computations, no engine document.
#include "Common/LocalizedString.h"
#include "Print/CYPDFPrint.h"
#include "Print/PrintStatusPanelController.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// One row of the table. The fields up to shrink are fed to PlacePage_1v1; placed, rotationAfter
// and matrix are what must come back. Rectangles are written left, top, right, bottom with y
// growing upwards, so top is the larger number.
struct PlacementCase {
  const char* name;
  int32_t zoomType;
  bool autoRotateCenter, sizeByPdf;
  // Counts in the custom scale row alone: the half-size page keeps the centre (306, 396) of the
  // actual-size one, so its left edge is 306 - 153 = 153 and its top 396 + 198 = 594.
  float customScale;
  float w, h;
  int32_t rotation;
  // Six numbers a to f, read as x' = ax + cy + e and y' = bx + dy + f. With {0, 1, -1, 0, 612, 0}
  // the page point (792, 0) lands on (612, 792), the top right corner of the sheet.
  _t_DURealMatrix pageMatrix;
  // Given by hand beside zoomType: the fit rows allow both directions, the shrink rows just the
  // second, the others neither.
  bool enlarge, shrink;
  tagRECT placed;
  int32_t rotationAfter;
  _t_DURealMatrix matrix;
};

constexpr _t_DURealMatrix kIdentity{1, 0, 0, 1, 0, 0};

// Letter paper at 72 per inch: one unit per point.
// clang-format off
const PlacementCase kCases[] = {
    {"actual size",
     0, false, false, 1, 612, 792, 0, kIdentity, false, false,
     {0, 792, 612, 0}, 0, {1, 0, 0, 1, 0, 0}},
    {"actual size of a large page, cut at the paper's edges",
     0, false, false, 1, 1224, 1584, 0, kIdentity, false, false,
     {0, 792, 1224, -792}, 0, {1, 0, 0, 1, 0, -792}},
    {"fit enlarges a small page",
     1, false, false, 1, 306, 396, 0, kIdentity, true, true,
     {0, 792, 612, 0}, 0, {2, 0, 0, 2, 0, 0}},
    {"shrink a large page",
     2, false, false, 1, 1224, 1584, 0, kIdentity, false, true,
     {0, 792, 612, 0}, 0, {0.5f, 0, 0, 0.5f, 0, 0}},
    {"shrink leaves a small page",
     2, false, false, 1, 306, 396, 0, kIdentity, false, true,
     {0, 792, 306, 396}, 0, {1, 0, 0, 1, 0, 396}},
    {"custom scale about the actual-size place",
     6, false, false, 0.5f, 612, 792, 0, kIdentity, false, false,
     {153, 594, 459, 198}, 0, {0.5f, 0, 0, 0.5f, 153, 198}},
    {"landscape page turned and centred on portrait paper",
     0, true, false, 1, 792, 612, 0, kIdentity, false, false,
     {0, 792, 612, 0}, -90, {0, 1, -1, 0, 612, 0}},
    {"landscape page turned by choosing paper by page size",
     0, false, true, 1, 792, 612, 0, kIdentity, false, false,
     {0, 792, 612, 0}, -90, {0, 1, -1, 0, 612, 0}},
    {"choosing paper by page size turns nothing when fitting",
     1, false, true, 1, 792, 612, 0, kIdentity, true, true,
     {0, 792, 612, 319.0909f}, 0, {0.772727f, 0, 0, 0.772727f, 0, 319.0909f}},
    {"page rotated 90",
     0, false, false, 1, 612, 792, 90, kIdentity, false, false,
     {0, 792, 612, 0}, 90, {0, -1, 1, 0, 0, 792}},
    {"page rotated 180",
     0, false, false, 1, 612, 792, 180, kIdentity, false, false,
     {0, 792, 612, 0}, 180, {-1, 0, 0, -1, 612, 792}},
    {"current view: the visible part placed as the whole page",
     0, false, false, 1, 200, 100, 0, {1, 0, 0, 1, -100, -200}, false, false,
     {0, 792, 200, 692}, 0, {1, 0, 0, 1, -100, 492}},
};
// clang-format on

TEST(PagePlacement, ModesRotationsAndCurrentView)
{
  // A failed expectation does not stop the loop, so one run reports every row that is off.
  for (const PlacementCase& c : kCases) {
    SCOPED_TRACE(c.name);
    PrintInfo settings;
    settings.zoomType = c.zoomType;
    settings.autoRotateCenter = c.autoRotateCenter;
    settings.sizeByPdf = c.sizeByPdf;
    settings.customScale = c.customScale;
    PagePlacementInput in;
    in.w = c.w;
    in.h = c.h;
    in.rotation = c.rotation;
    in.pageMatrix = c.pageMatrix;
    in.paperWidth = 612;
    in.paperHeight = 792;
    in.resolution = 72;
    in.enlarge = c.enlarge;
    in.shrink = c.shrink;
    // With no centring asked for, a page sits at the left and top of the sheet. Fitting 792 by 612
    // scales by 612 / 792 = 0.772727, which makes the height 472.909 and puts the bottom at 792 -
    // 472.909 = 319.0909.
    const PagePlacement out = PlacePage_1v1(in, settings);
    // The table holds rounded decimals such as 0.772727, so exact comparison would fail.
    EXPECT_NEAR(out.placed.left, c.placed.left, 1e-3);
    EXPECT_NEAR(out.placed.top, c.placed.top, 1e-3);
    EXPECT_NEAR(out.placed.right, c.placed.right, 1e-3);
    EXPECT_NEAR(out.placed.bottom, c.placed.bottom, 1e-3);
    // The page's own rotation of 90 or 180 comes back unchanged, while a turn made to suit the
    // paper comes back as -90.
    EXPECT_EQ(out.rotation, c.rotationAfter);
    // Walks the matrix as six floats in a row starting at a. The loop compares the right entries
    // only while a to f stay adjacent and in this order.
    const float* got = &out.matrix.a;
    const float* want = &c.matrix.a;
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(got[i], want[i], 1e-3) << "matrix entry " << i;
  }
}

TEST(PagePlacement, ResolutionScalesActualSizeAndQuarterTurnAlignsRight)
{
  // Left at its defaults, so the turn, the centring and the target come from the input alone.
  PrintInfo settings;
  PagePlacementInput in;
  in.w = 100;
  in.h = 50;
  in.paperWidth = 1000;
  in.paperHeight = 1000;
  // Twice 72 per inch, so one page unit covers two sheet units.
  in.resolution = 144;
  in.target = {100, 900, 500, 100};
  in.quarterTurn = true;
  in.centre = true;
  // The turned page takes 100 by 200 of a target that is 400 by 800. The 300 left over across
  // splits into 150 a side, and the 600 left over down the sheet into 300 above and below.
  const PagePlacement out = PlacePage_1v1(in, settings);
  // Turned: 50 x 100 page units at 2 units each, centred and kept right.
  EXPECT_FLOAT_EQ(out.placed.right, 500 - 150);
  EXPECT_FLOAT_EQ(out.placed.left, 250);
  EXPECT_FLOAT_EQ(out.placed.top, 900 - 300);
  EXPECT_FLOAT_EQ(out.placed.bottom, 400);
  // Quarter turn of an upright page: x runs down the sheet.
  EXPECT_FLOAT_EQ(out.matrix.b, -2);
  // Page y runs to the right, so the page's height of 50 covers the 100 units between 250 and 350.
  EXPECT_FLOAT_EQ(out.matrix.c, 2);
}

// At four bytes a pixel a row of 10,000 takes 40,000 bytes, and 5,242,880 / 40,000 gives 131 whole
// rows. The floor of ten and the page height are applied to that quotient, and a width of zero
// must give no rows rather than a division by zero.
TEST(PagePlacement, ImageBandsHoldAboutFiveMebibytesAndAtLeastTenRows)
{
  const struct {
    int32_t width, height, rows;
  } cases[] = {
      {10000, 20000, 131}, // 40,000 bytes a row
      {1000000, 5000, 10}, // rows wider than a band: still ten of them
      {1000, 100, 100},    // never more rows than the page has
      {0, 100, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintBandRows(c.width, c.height), c.rows) << c.width << " x " << c.height;
}

// The texts of the application's string table.
class PrintStatusPanel : public testing::Test {
protected:
  // Has to run before a panel is created, since the tests compare its texts word for word.
  void SetUp() override
  {
    LocalizedString::SetResourceFolder(QStringLiteral(PRINT_TEST_RESOURCES));
  }
  // The folder is set through a static call and would otherwise stay in force for later tests.
  void TearDown() override { LocalizedString::SetResourceFolder(QString()); }
};

TEST_F(PrintStatusPanel, ProgressIsClampedToItsRange)
{
  auto panel = PrintStatusPanelController::Create(nullptr, false);
  // The ends of the range are passed as 10 and 2 and must come out in order. A position of -1
  // means that none is given.
  panel->SetProgress(-1, QString(), 10, 2);
  EXPECT_EQ(panel->mStart(), 2u);
  EXPECT_EQ(panel->mEnd(), 10u);
  EXPECT_EQ(panel->progressView()->minimum(), 2);
  EXPECT_EQ(panel->progressView()->maximum(), 10);
  const struct {
    int32_t given;
    uint32_t shown;
  } positions[] = {{15, 10}, {1, 2}, {5, 5}, {-1, 5}};
  // The order of the rows matters: the last one passes -1, which keeps the 5 set by the row before
  // it. The two -1 arguments leave the range at 2 to 10 in the same way.
  for (const auto& p : positions) {
    panel->SetProgress(p.given, QString(), -1, -1);
    EXPECT_EQ(panel->mCurrent(), p.shown) << p.given;
    EXPECT_EQ(panel->progressView()->value(), int(p.shown)) << p.given;
  }
  // The detail line names the page being printed, and not once the end is
  // reached.
  const QString before = panel->labelDetail()->text();
  // Positions count finished pages from 0, so position 5 is shown as page 6.
  EXPECT_EQ(before, QStringLiteral("Printing page 6"));
  // A name that is not empty goes into the window title; the detail line keeps its last text
  // because 10 is the end of the range.
  panel->SetProgress(10, QStringLiteral("report.pdf"), -1, -1);
  EXPECT_EQ(panel->progressView()->value(), 10);
  EXPECT_EQ(panel->labelDetail()->text(), before);
  EXPECT_EQ(panel->windowTitle(), QStringLiteral("Printing - report.pdf"));
}

TEST_F(PrintStatusPanel, OnceCancelledTheButtonStaysOff)
{
  auto panel = PrintStatusPanelController::Create(nullptr, false);
  bool cancel = false;
  // The panel writes through this pointer when the button is clicked, which is how the printing
  // side learns of it.
  panel->SetCancelPrinting(&cancel);
  panel->btnCancel()->click();
  EXPECT_TRUE(cancel);
  // A job may still report progress after the click. That report must neither enable the button
  // again nor replace the cancelling text.
  panel->SetProgress(3, QString(), 0, 5);
  EXPECT_FALSE(panel->btnCancel()->isEnabled());
  EXPECT_EQ(panel->labelDetail()->text(), QStringLiteral("Cancelling…"));
}

} // namespace
