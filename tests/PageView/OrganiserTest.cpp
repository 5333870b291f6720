// The page organiser of layout mode 7 over engine pages: the order its
// page moves leave, the drop spots that move nothing, its selection rules
// under synthesized clicks, the selection the page view hands out, and
// decorations that stay out of exported images.
#include "EngineViewHarness.h"
#include "OneDocument.h"
#include "PageViewFakes.h"

#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVPageViewNav.h"
#include "PageView/YSDocumentAssemblyView.h"
#include "PageView/YSOrganiserPages.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace tessarin::test;

namespace {

struct MoveCase {
  std::vector<int32_t> pages;
  int32_t target; // the page after which they go; -1 the front
  std::vector<int32_t> order;
};

const std::vector<MoveCase> kMoves = {
    {{2, 5}, 3, {0, 1, 3, 2, 5, 4, 6, 7}},  {{3, 4}, -1, {3, 4, 0, 1, 2, 5, 6, 7}},
    {{3, 5}, 5, {0, 1, 2, 4, 3, 5, 6, 7}},  {{0, 7}, 7, {1, 2, 3, 4, 5, 6, 0, 7}},
    {{6, 7}, -1, {6, 7, 0, 1, 2, 3, 4, 5}}, {{3, 4, 5}, 4, {0, 1, 2, 3, 4, 5, 6, 7}},
};

// Page widths name the pages of the engine document.
std::vector<int32_t> engineOrder(DDDoc pd)
{
  std::vector<int32_t> order;
  for (int32_t i = 0; i < DDDocGetNumPages(pd); ++i) {
    DDPage page = DDDocAcquirePage(pd, i);
    _t_DUFixedRect box{};
    DDPageGetMediaBox(page, &box);
    DDPageRelease(page);
    order.push_back(int32_t(std::lround(DUFixedToFloat(box.right - box.left) - 200) / 10));
  }
  return order;
}

class Organiser : public testing::Test {
protected:
  static void SetUpTestSuite() { StartEngine("organiser"); }

  Organiser()
  {
    std::vector<PageSpec> specs;
    for (int i = 0; i < kPages; ++i)
      specs.push_back(PageSpec{200.0 + 10 * i, 300});
    pdDoc_ = openDoc(makePdf(NewTestFile("organiser", "pdf"), specs));
    doc_ = std::make_unique<TextDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 900, 700);
    registry_ = std::make_unique<OneDocument>(doc_->dvDoc());
    layout().setLayoutMode(7);
    layout().calcLayout();
    QApplication::processEvents();
  }
  ~Organiser() override
  {
    registry_.reset();
    CloseEngineView(view_, std::move(doc_), pdDoc_);
  }

  YSPageLayout& layout() { return *view_->getPageLayout(); }
  YSDocumentAssemblyView* organiser() { return view_->documentAssemblyView(); }

  // A left click at a view point with the modifiers held.
  void click(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QWidget* vp = view_->viewport();
    const QPointF at = point - view_->clientRect().topLeft();
    input_.modifiers = modifiers;
    input_.buttons = Qt::LeftButton;
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    press.setTimestamp(quint64(clickTime_));
    QApplication::sendEvent(vp, &press);
    input_.buttons = Qt::NoButton;
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    release.setTimestamp(quint64(clickTime_ + 50));
    QApplication::sendEvent(vp, &release);
    input_.modifiers = Qt::NoModifier;
    // Far apart in time, so that no two clicks make a double click.
    clickTime_ += 10000;
  }
  void clickPage(int64_t page, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    click(layout().getPageRect(page).center(), modifiers);
  }
  QPointF labelBand(int64_t page)
  {
    const QRectF r = layout().getPageRect(page);
    return {r.center().x(), r.bottom() + 7};
  }
  std::vector<int32_t> selected()
  {
    int32_t pages[kPages] = {};
    const int32_t n = DVPageViewGetSelectedPages(view_->handle(), pages, kPages);
    return std::vector<int32_t>(pages, pages + n);
  }

  static constexpr int kPages = 12;
  FakePrefs prefs_;
  FakeDocHosts hosts_;
  FakeInput input_;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<TextDoc> doc_;
  std::unique_ptr<YSPageView> view_;
  std::unique_ptr<OneDocument> registry_;
  qint64 clickTime_ = 100000;
};

TEST(OrganiserMoveOrder, LeavesTheMovedPagesInOrderAfterTheTarget)
{
  for (const MoveCase& c : kMoves) {
    std::vector<int32_t> doc(8);
    std::iota(doc.begin(), doc.end(), 0);
    // A page goes after the page that was at after before it left.
    YSOrganiserMoveOrder(c.pages, c.target, [&doc](int32_t after, int32_t page) {
      const int32_t anchor = after < 0 ? -1 : doc[after];
      const int32_t moved = doc[page];
      doc.erase(doc.begin() + page);
      const auto at = anchor < 0 ? doc.begin() : std::find(doc.begin(), doc.end(), anchor) + 1;
      doc.insert(at, moved);
    });
    EXPECT_EQ(doc, c.order) << "target " << c.target;
  }
}

TEST(OrganiserMoveOrder, DropSpotsThatMoveNothing)
{
  struct Spot {
    std::vector<int32_t> pages;
    int64_t insertPos;
    bool before;
    bool noOp;
  };
  const std::vector<Spot> spots = {
      {{3, 4, 5}, 3, true, true},  {{3, 4, 5}, 3, false, true},  {{3, 4, 5}, 5, false, true},
      {{3, 4, 5}, 4, true, true},  {{3, 4, 5}, 2, false, true},  {{3, 4, 5}, 6, true, true},
      {{3, 4, 5}, 2, true, false}, {{3, 4, 5}, 6, false, false}, {{3, 4, 5}, 0, true, false},
      {{3, 5}, 4, true, false},    {{3, 5}, 3, true, false},     {{3, 4, 5}, -1, true, false},
  };
  for (const Spot& s : spots)
    EXPECT_EQ(YSOrganiserDropIsNoOp(s.pages, s.insertPos, s.before), s.noOp)
        << s.pages.size() << " pages at " << s.insertPos << (s.before ? " before" : " after");
}

TEST_F(Organiser, MovesEnginePagesInTheSameOrder)
{
  for (const MoveCase& c : kMoves) {
    // Back to 0..7 on the first eight pages each time.
    std::vector<int32_t> start = engineOrder(pdDoc_);
    start.resize(8);
    std::vector<int32_t> sorted = start;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < 8; ++i) {
      const auto at = std::find(start.begin(), start.end(), i) - start.begin();
      if (at != i) {
        DDDocMovePage(pdDoc_, i - 1, int32_t(at));
        start = engineOrder(pdDoc_);
        start.resize(8);
      }
    }
    __MovePages(doc_->dvDoc(), c.pages, c.target);
    std::vector<int32_t> order = engineOrder(pdDoc_);
    order.resize(8);
    EXPECT_EQ(order, c.order) << "target " << c.target;
  }
}

TEST_F(Organiser, SelectionRulesUnderClicks)
{
  ASSERT_NE(organiser(), nullptr);
  clickPage(3);
  EXPECT_EQ(selected(), (std::vector<int32_t>{3}));
  // Shift: the anchor to the page, other pages dropped.
  clickPage(1, Qt::ControlModifier);
  clickPage(7, Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  // Ctrl toggles; Shift wins over Ctrl.
  clickPage(4, Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3, 5, 6, 7}));
  clickPage(6, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{4, 5, 6}));
  // Empty space: Shift and Ctrl change nothing, a plain click clears.
  const QPointF empty = layout().getPageRect(kPages - 1).bottomRight() + QPointF(40, 40);
  ASSERT_EQ(layout().getPageAtPoint(empty), -1);
  click(empty, Qt::ShiftModifier);
  click(empty, Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{4, 5, 6}));
  click(empty);
  EXPECT_TRUE(selected().empty());
  // Shift into an empty selection: that page alone, and the anchor.
  clickPage(8, Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{8}));
  clickPage(10, Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{8, 9, 10}));
}

TEST_F(Organiser, LabelBandPressKeepsTheSelectionAndArmsTheDrag)
{
  clickPage(2);
  clickPage(5, Qt::ControlModifier);
  click(labelBand(5));
  EXPECT_EQ(selected(), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(organiser()->dragPageNum(), 5);
  // The page image itself selects that page alone.
  clickPage(5);
  EXPECT_EQ(selected(), (std::vector<int32_t>{5}));
  EXPECT_EQ(organiser()->dragPageNum(), -1);
  // Without the page right the press selects but never arms a drag.
  DVSetDocPermCheck(
      [](DVDoc, int32_t object, int32_t op) -> DUBool { return object == 2 && op == 4 ? 0 : 1; });
  click(labelBand(7));
  DVSetDocPermCheck(nullptr);
  EXPECT_EQ(selected(), (std::vector<int32_t>{7}));
  EXPECT_EQ(organiser()->dragPageNum(), -1);
}

TEST_F(Organiser, HandsOutTheSelectionInAscendingOrder)
{
  EXPECT_EQ(DVPageViewGetSelectedPages(view_->handle(), nullptr, 0), 0);
  clickPage(9);
  clickPage(2, Qt::ControlModifier);
  clickPage(5, Qt::ControlModifier);
  int32_t pages[3] = {-1, -1, -1};
  EXPECT_EQ(DVPageViewGetSelectedPages(view_->handle(), pages, 2), 2);
  EXPECT_EQ(pages[0], 2);
  EXPECT_EQ(pages[1], 5);
  EXPECT_EQ(pages[2], -1);
  EXPECT_EQ(DVPageViewGetSelectedPages(view_->handle(), nullptr, 5), 3);
  // Leaving the organiser drops it.
  layout().setLayoutMode(2);
  EXPECT_EQ(organiser(), nullptr);
  EXPECT_EQ(DVPageViewGetSelectedPages(view_->handle(), nullptr, 0), 0);
}

TEST_F(Organiser, DecorationsShowOnScreenButNotInExportedImages)
{
  clickPage(0);
  organiser()->setInsertPos(1, true);
  const auto count = [](const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
  };
  const QImage screen = view_->grab().toImage();
  EXPECT_GT(count(screen, qRgb(0, 0, 255)), 0);
  EXPECT_GT(count(screen, qRgb(255, 0, 0)), 0);
  const QImage exported = view_->renderToImage();
  EXPECT_EQ(count(exported, qRgb(0, 0, 255)), 0);
  EXPECT_EQ(count(exported, qRgb(255, 0, 0)), 0);
  organiser()->setInsertPos(-1, false);
}

} // namespace
