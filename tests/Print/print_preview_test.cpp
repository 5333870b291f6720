// The print preview drawn offscreen: titles, dimension lines, poster tiles,
// sheets of many pages, the tile popover and sheet navigation. Each grab is
// kept as a PNG for review: in the test's scratch folder, or in the folder
// TESSARIN_PREVIEW_GRABS names.
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "Print/CTilePageWnd.h"
#include "Print/CYPDFPrint.h"
#include "Print/CYPreviewWnd.h"
#include "Print/PaperLayout.h"
#include "Print/PreviewHost.h"
#include "Print/PreviewView.h"
#include "Print/PrintDCInfo.h"
#include "Print/PrintInfo.h"
#include "Print/PrintRanges.h"
#include "Print/TilePageViewController.h"

#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/dd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// Plays the dialog around the preview: it keeps the last state reported for each button, counts
// redraw requests and holds the tile popover that was opened last.
struct RecordingHost final : PreviewHost {
  // Indexed by button number. A button the preview never reports on counts as enabled.
  bool enabled[4] = {true, true, true, true};
  int invalidated = 0;
  std::unique_ptr<TilePageViewController> tile;
  void OnButtonStateChange(int32_t button, bool on) override { enabled[button] = on; }
  void InvalidatePreviewWnd() override { ++invalidated; }
  // Takes ownership of the raw pointer; a tile still held from before is deleted.
  void ShowTilePage(TilePageViewController* t, const tagRECT*) override { tile.reset(t); }
};

// A paper of w by h millimetres at 72 units per inch with a half-inch
// margin all round.
PrintDCInfo_s paper(float mmW, float mmH)
{
  // Fields not set below stay zero.
  PrintDCInfo_s dc{};
  dc.pPPI = 72;
  dc.mmWidth = mmW;
  dc.mmHeight = mmH;
  // Millimetres to inches to units: 210 mm becomes 210 / 25.4 * 72 = 595.28.
  dc.ptDevWidth = mmW / 25.4f * 72;
  dc.ptDevHeight = mmH / 25.4f * 72;
  dc.ptOffX = dc.ptOffY = 36;
  // Takes off both margins of 36, so an A4 sheet has a printable width of 523.28.
  dc.ptWidth = dc.ptDevWidth - 72;
  dc.ptHeight = dc.ptDevHeight - 72;
  return dc;
}

// The page-units preference for one test.
class PageUnits {
public:
  // Reads the old value before setting the new one. The destructor puts it back, also when a
  // failed assertion leaves the test early.
  explicit PageUnits(intptr_t units) : saved_(DVAppGetPreference(kDVPrefPageUnits))
  {
    DVAppSetPreference(kDVPrefPageUnits, units);
  }
  ~PageUnits() { DVAppSetPreference(kDVPrefPageUnits, saved_); }

private:
  intptr_t saved_;
};

class PrintPreview : public testing::Test {
protected:
  // Numbers the files, so a second document in one test does not overwrite the first.
  DDDoc open(int pages, double w = 612, double h = 792)
  {
    std::vector<PageSpec> specs(size_t(pages), PageSpec{w, h});
    return openDoc(makePdf(folder + "/doc" + std::to_string(++made_) + ".pdf", specs));
  }
  // Ranges count from 0 and include both ends: ten pages give {0, 9}.
  static PrintInfo record(DDDoc doc)
  {
    PrintInfo info;
    info.pageCount = DDDocGetNumPages(doc);
    info.ranges = {{0, info.pageCount - 1}};
    return info;
  }
  // Lays out the record, binds a preview to it and draws both passes.
  PreviewView& show(DDDoc doc, PrintInfo& info, const PrintDCInfo_s& dc, int32_t page = 0)
  {
    // The preview reads its sheets from the record, so they must be laid out before the view is
    // bound to it.
    PrintDataUtil::UpdatePaperLayout(info);
    info.curPage = page;
    view = std::make_unique<PreviewView>();
    // A fixed size keeps pixel positions the same from run to run.
    view->resize(300, 400);
    view->Set(doc, &info, &host);
    view->UpdatePrintInfo(&dc);
    view->Invalidate();
    grab();
    return *view;
  }
  // Invalidates first so that the picture is built anew, not repainted from the cache. The files
  // are named after the test and numbered from 1 within it.
  void grab()
  {
    view->Invalidate();
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    view->grab().save(QString::fromStdString(grabs + "/" + test->name() + "-" +
                                             std::to_string(++grabs_) + ".png"));
  }
  // Read it again after show(), which replaces the view this record comes from.
  const CYPreviewWnd::Drawn& drawn() const { return view->wnd()->drawn(); }

  const std::string folder = makeScratchFolder("print-preview");
  // Falls back to folder, which must therefore be declared, and so initialised, before it.
  const std::string grabs = std::getenv("TESSARIN_PREVIEW_GRABS")
                                ? std::string(std::getenv("TESSARIN_PREVIEW_GRABS"))
                                : folder;
  // Declared before view and so destroyed after it, because the view is handed its address.
  RecordingHost host;
  std::unique_ptr<PreviewView> view;

private:
  int made_ = 0;
  int grabs_ = 0;
};

} // namespace

TEST_F(PrintPreview, SheetTitlesNameTheSheetAndThePageWhenNotAllPagesPrint)
{
  DDDoc doc = open(10);
  PrintInfo all = record(doc);
  // Page index 1 is neither the first nor the last sheet, so there is somewhere to go both ways
  // and the four buttons are on.
  show(doc, all, paper(210, 297), 1);
  EXPECT_EQ(drawn().title, QStringLiteral("Page 2 of 10"));
  EXPECT_TRUE(host.enabled[0] && host.enabled[1] && host.enabled[2] && host.enabled[3]);

  PrintInfo odd = record(doc);
  // Leaves the odd pages 1, 3, 5, 7 and 9. Index 2 is page 3, which is the second of these five
  // sheets, and the title adds the page number in brackets because it differs from the sheet's.
  odd.subset = 1;
  show(doc, odd, paper(210, 297), 2);
  EXPECT_EQ(drawn().title, QStringLiteral("Page 2 of 5 (3)"));

  // Nothing to print: no title, no way to move, and moving does nothing.
  PrintInfo none = record(doc);
  // Custom ranges with an empty list lay out no sheet at all.
  none.rangeType = PrintInfo::kCustomRanges;
  none.ranges.clear();
  show(doc, none, paper(210, 297));
  EXPECT_EQ(drawn().title, QString());
  for (bool on : host.enabled)
    EXPECT_FALSE(on);
  view->OnButtonClick(2);
  EXPECT_EQ(view->wnd()->sheetIndexShown(), 0);
}

TEST_F(PrintPreview, NavigationStopsAtTheEndsAndFollowsThePageKeys)
{
  DDDoc doc = open(4);
  PrintInfo info = record(doc);
  show(doc, info, paper(210, 297));
  struct Step {
    int key;
    int32_t sheet;
  };
  // Each step starts from the sheet the one before it left. With sheets 0 to 3, page up on 0 and
  // page down on 3 must stay where they are.
  const Step steps[] = {{Qt::Key_PageUp, 0},
                        {Qt::Key_PageDown, 1},
                        {Qt::Key_End, 3},
                        {Qt::Key_PageDown, 3},
                        {Qt::Key_Home, 0}};
  view->show();
  view->activateWindow();
  view->setFocus();
  for (const Step& s : steps) {
    QTest::keyClick(view.get(), Qt::Key(s.key));
    EXPECT_EQ(view->wnd()->sheetIndexShown(), s.sheet) << s.key;
    EXPECT_EQ(view->GetPageNo(), s.sheet);
  }
  // Asks only that some redraw request reached the host, not one for each key.
  EXPECT_GT(host.invalidated, 0);
}

TEST_F(PrintPreview, DimensionLinesReadThePaperInThePageUnit)
{
  DDDoc doc = open(1);
  struct Case {
    intptr_t units;
    const char* across;
    const char* down;
  };
  // The same A4 paper in each unit: 210 / 25.4 is 8.27 inches and 297 / 25.4 is 11.69. 0 stands
  // for points, 1 for inches and 2 for millimetres.
  const Case cases[] = {{1, "  8.27  ", "  11.69  "},
                        {2, "  210.00  ", "  297.00  "},
                        {0, "  595.28  ", "  841.89  "},
                        // Not a unit: inches.
                        {9, "  8.27  ", "  11.69  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // Lives for one round, so the stored unit is back before the next case sets its own.
    PageUnits units(c.units);
    PrintInfo info = record(doc);
    show(doc, info, paper(210, 297));
    EXPECT_EQ(drawn().horzText, QString::fromLatin1(c.across));
    EXPECT_EQ(drawn().vertText, QString::fromLatin1(c.down));
  }
  // A portrait paper in a wide view is centred across.
  PrintInfo info = record(doc);
  show(doc, info, paper(210, 297));
  view->resize(600, 300);
  grab();
  const tagRECT& p = drawn().paper;
  // The dimension line needs more room on the left: 20 pixels are kept there and 10 on the right,
  // and the paper is centred in the 570 between them.
  EXPECT_NEAR(p.left - 20, 600 - 10 - p.right, 1.0);
  // Invalidate renders the page into the cached picture at once. The count is read before a paint,
  // which would bring it to 0.
  view->Invalidate();
  EXPECT_EQ(drawn().pagesRendered, 1);
}

TEST_F(PrintPreview, PosterTilesCountThePagesPrintableSize)
{
  // The printable area is 500 by 700 units at 72 per inch.
  PrintDCInfo_s dc = paper(500 / 72.0f * 25.4f + 25.4f, 700 / 72.0f * 25.4f + 25.4f);
  // The conversion through millimetres may round, and a width a hair under 500 would need a third
  // column for a page of 1000. Exact values keep the tile counts firm.
  dc.ptWidth = 500;
  dc.ptHeight = 700;
  struct Case {
    const char* name;
    double w, h;
    bool onlyLarge;
    float overlap; // inches
    int32_t tileScale;
    int32_t cols, rows;
  };
  // 1000 by 1400 over 500 by 700 gives two tiles each way, and half scale brings that down to one.
  // An overlap of 500 / 72 inches is the full 500 units, so a further tile would cover nothing new
  // and a single one is shown.
  const Case cases[] = {
      {"twice the printable size", 1000, 1400, false, 0, 100, 2, 2},
      {"small page, only large pages tiled", 400, 600, true, 0, 100, 1, 1},
      {"overlap as wide as the paper", 1000, 1400, false, 500 / 72.0f, 100, 1, 1},
      {"half scale", 1000, 1400, false, 0, 50, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDDoc doc = open(1, c.w, c.h);
    PrintInfo info = record(doc);
    // Zoom type 4 is the poster mode, in which one page is spread over several sheets.
    info.zoomType = 4;
    info.pageSizeType = PrintInfo::kPosterPanel;
    info.tileOnlyLargePage = c.onlyLarge;
    info.tileOverlap = c.overlap;
    info.tileScale = c.tileScale;
    show(doc, info, dc);
    EXPECT_EQ(view->wnd()->tileColumns(), c.cols);
    EXPECT_EQ(view->wnd()->tileRowsShown(), c.rows);
    // The format needs a double, hence the multiplication; a scale of 50 reads 50.00%.
    EXPECT_TRUE(drawn().infoText.endsWith(QString::asprintf("%.2f%%", c.tileScale * 1.0)));
  }
}

TEST_F(PrintPreview, SheetsOfManyPagesRenderDrawPlaceholdersOrBlocks)
{
  // As many pages as the largest grid has cells, so no case is short of pages.
  DDDoc doc = open(420, 200, 200);
  struct Case {
    const char* name;
    int32_t orientation, style, rows, cols;
    int32_t across, down, rendered, placeholders, blocks;
  };
  // Up to 50 cells show rendered pages, 51 already show placeholders, and 420 are drawn as plain
  // blocks. In the rows with style 5 sheetRows comes out as the count across: 17 and 3 give 17
  // across and 3 down.
  const Case cases[] = {
      {"16 on landscape", 2, 4, 0, 0, 4, 4, 16, 0, 0},
      {"6 on landscape", 2, 2, 0, 0, 3, 2, 6, 0, 0},
      {"6 on portrait", 1, 2, 0, 0, 2, 3, 6, 0, 0},
      {"50 cells", 1, 5, 10, 5, 10, 5, 50, 0, 0},
      {"51 cells", 1, 5, 17, 3, 17, 3, 0, 51, 0},
      {"420 cells", 1, 5, 21, 20, 21, 20, 0, 0, 420},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintInfo info = record(doc);
    info.zoomType = 5;
    info.pageSizeType = PrintInfo::kSheetPanel;
    info.orientation = c.orientation;
    info.sheetStyle = c.style;
    // The other styles bring their own grid, which is turned with the paper: six pages are 3 by 2
    // on landscape and 2 by 3 on portrait.
    if (c.rows) {
      info.sheetRows = c.rows;
      info.sheetCols = c.cols;
    }
    // The preview gets the paper already turned, so its sides must agree with the orientation in
    // the record.
    const PrintDCInfo_s dc = c.orientation == 2 ? paper(297, 210) : paper(210, 297);
    show(doc, info, dc);
    EXPECT_EQ(drawn().cellsAcross, c.across);
    EXPECT_EQ(drawn().cellsDown, c.down);
    EXPECT_EQ(drawn().placeholders, c.placeholders);
    EXPECT_EQ(drawn().blocks, c.blocks);
    // The cached picture holds the rendered pages; a repaint renders none.
    view->Invalidate();
    EXPECT_EQ(drawn().pagesRendered, c.rendered);
    // Calls the widget's own grab, since the fixture's would invalidate first and render
    // everything again.
    view->grab();
    EXPECT_EQ(drawn().pagesRendered, 0);
  }
}

TEST_F(PrintPreview, ATileClickOpensThatTileBesideThePoster)
{
  DDDoc doc = open(1, 2000, 2000);
  struct Case {
    float mmW, mmH;
    int width, height;
  };
  // The expected popover has the paper's proportions, 200 by 250 or 250 by 200, with 6 more in
  // height.
  const Case cases[] = {{200, 250, 200, 256}, {250, 200, 250, 206}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mmW);
    PrintInfo info = record(doc);
    info.zoomType = 4;
    info.cutMarks = 1;
    show(doc, info, paper(c.mmW, c.mmH));
    // Poster coordinates grow upwards, as OnMouseDown takes them. The real mouse click below
    // counts from the top of the view, hence the height minus s.top.
    const tagRECT s = view->wnd()->posterRect();
    // With a single column there would be no separate tile to pick out.
    ASSERT_GT(view->wnd()->tileColumns(), 1);
    // Outside the poster: nothing.
    view->OnMouseDown({s.right + 2, s.top + 2});
    EXPECT_EQ(host.tile, nullptr);
    // A right edge of 0 stands for no tile lit.
    EXPECT_EQ(view->wnd()->highlightedTile().right, 0);
    // The top-left tile.
    QTest::mouseClick(view.get(), Qt::LeftButton, {},
                      QPoint(int(s.left) + 2, int(view->height() - s.top) + 2));
    ASSERT_NE(host.tile, nullptr);
    EXPECT_EQ(host.tile->size(), QSize(c.width, c.height));
    const tagRECT& lit = view->wnd()->highlightedTile();
    EXPECT_FLOAT_EQ(lit.left, s.left);
    EXPECT_FLOAT_EQ(lit.top, s.top);
    host.tile->grab().save(
        QString::fromStdString(grabs + "/tile-" + std::to_string(c.width) + ".png"));
    // Empties the host, so the next round's check that a click outside opens nothing starts from
    // no tile.
    host.tile.reset();
  }
  // In any other mode a click does nothing.
  PrintInfo info = record(doc);
  show(doc, info, paper(200, 250));
  const tagRECT p = drawn().paper;
  view->OnMouseDown({(p.left + p.right) / 2, (p.top + p.bottom) / 2});
  EXPECT_EQ(host.tile, nullptr);
}

TEST_F(PrintPreview, CustomRangesPreviewTheSheetsTheJobPrints)
{
  DDDoc doc = open(3);
  PrintInfo info = record(doc);
  info.rangeType = PrintInfo::kCustomRanges;
  info.ranges.clear();
  // The list keeps its order and its repeats: 3, then 1, then 1 and 2.
  ASSERT_TRUE(PrintDataUtil::ParseRanges("3,1,1-2", info.ranges, info.pageCount));
  info.zoomType = 5;
  info.pageSizeType = PrintInfo::kSheetPanel;
  // Two pages to a sheet: the indexes 2, 0, 0, 1 make the sheets {2, 0} and {0, 1}.
  info.sheetStyle = 0;
  show(doc, info, paper(210, 297));
  // Page 1 is on both sheets; the preview starts on the last of them.
  EXPECT_EQ(view->wnd()->sheetIndexShown(), 1);
  view->OnButtonClick(0);
  grab();
  // Copied, because the next grab overwrites the drawn record.
  std::vector<int32_t> previewed = drawn().pages;
  view->OnButtonClick(2);
  grab();
  previewed.insert(previewed.end(), drawn().pages.begin(), drawn().pages.end());
  // The preview must show the very list the print job works from, repeats included.
  const std::vector<int64_t> printed = CYPDFPrint::PageList(info);
  EXPECT_EQ(std::vector<int64_t>(previewed.begin(), previewed.end()), printed);
  EXPECT_EQ(printed, (std::vector<int64_t>{2, 0, 0, 1}));
}

TEST_F(PrintPreview, ATileShowsOverlapMarksOnlyWhereItHasNeighbours)
{
  DDDoc doc = open(1, 3000, 3000);
  struct Case {
    const char* name;
    int32_t cutMarks;
    bool labels;
    int32_t col, row;
    int32_t bars;
  };
  const Case cases[] = {
      // Two bars at each corner, four more on each side with a neighbour.
      {"middle tile", 1, false, 1, 1, 8 + 4 * 4},
      {"corner tile", 1, false, 0, 0, 8 + 2 * 4},
      {"eastern corner tile", 2, false, 2, 2, 16 + 2 * 4},
      {"labels without marks", 0, true, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintInfo info = record(doc);
    info.zoomType = 4;
    info.cutMarks = c.cutMarks;
    info.tileLabels = c.labels;
    info.tileOverlap = 0.5f;
    CYPreviewWnd preview;
    preview.Set(doc, &info, &host);
    const PrintDCInfo_s dc = paper(200, 250);
    CTilePageWnd tile;
    // The grid is passed in directly as 3 by 3, whatever the page would need. Tile (1, 1) has four
    // neighbours, while (0, 0) and (2, 2) have two each.
    tile.Create(&preview, 0, 3, 3, c.col, c.row, false, &dc, nullptr, nullptr);
    const tagRECT size = CTilePageWnd::GetWndRect(dc, {});
    QImage image(int(size.right), int(size.top), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    tile.OnPaint(painter, size);
    // Read after painting; the image itself is not looked at. The middle tile has 8 bars for its
    // corners and 4 for each of four sides, 24 in all.
    EXPECT_EQ(tile.markBars(), c.bars);
  }
}
