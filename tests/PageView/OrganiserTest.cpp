// The page organiser of layout mode 7 over engine pages: the order its
// page moves leave, the drop spots that move nothing, its selection rules
// under synthesized clicks, the selection the page view hands out, and
// decorations that stay out of exported images.
#include "EngineViewHarness.h"
#include "OneDocument.h"
#include "PageViewFakes.h"

#include "Common/AlertSink.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSysCursor.h"
#include "PageView/YSDocumentAssemblyView.h"
#include "PageView/YSDragTokens.h"
#include "PageView/YSOrganiserDrag.h"
#include "PageView/YSOrganiserPages.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace tessarin::test;

namespace {

// One reordering and the first eight page numbers it leaves. The moved pages keep their own order
// and land together behind the target: {2, 5} after 3 turns 0..7 into 0, 1, 3, 2, 5, 4, 6, 7.
struct MoveCase {
  std::vector<int32_t> pages;
  int32_t target; // the page after which they go; -1 the front
  std::vector<int32_t> order;
};

// Some targets are themselves among the moved pages. The block then goes behind the nearest page
// before the target that stays: {3, 5} after 5 lands behind 4, {0, 7} after 7 lands behind 6, and
// the run {3, 4, 5} after 4 lands behind 2, where it already was.
const std::vector<MoveCase> kMoves = {
    {{2, 5}, 3, {0, 1, 3, 2, 5, 4, 6, 7}},  {{3, 4}, -1, {3, 4, 0, 1, 2, 5, 6, 7}},
    {{3, 5}, 5, {0, 1, 2, 4, 3, 5, 6, 7}},  {{0, 7}, 7, {1, 2, 3, 4, 5, 6, 0, 7}},
    {{6, 7}, -1, {6, 7, 0, 1, 2, 3, 4, 5}}, {{3, 4, 5}, 4, {0, 1, 2, 3, 4, 5, 6, 7}},
};

// Page widths name the pages of the engine document.
std::vector<int32_t> engineOrder(DDDoc pd)
{
  // A width of 200 + 10 * n reads as page n, so a page keeps its number wherever it is moved or
  // copied: 230 is page 3. The second document of the drag tests starts at 400, so its pages read
  // as 20, 21, 22 and 23.
  return pageNumbersByWidth(pd, 200, 10);
}

// Opens a twelve-page engine document in a 900 by 700 view with the organiser showing, and turns
// page numbers into synthesized clicks. Expected page numbers count from 0.
class Organiser : public testing::Test {
protected:
  // Static, so it runs once per suite before the first test; the suite of the derived drag fixture
  // gets it by inheritance.
  static void SetUpTestSuite() { StartEngine("organiser"); }

  Organiser()
  {
    std::vector<PageSpec> specs;
    // Widths run from 200 to 310 in steps of 10, no two alike, since engineOrder() tells pages
    // apart by width alone.
    for (int i = 0; i < kPages; ++i)
      specs.push_back(PageSpec{200.0 + 10 * i, 300});
    pdDoc_ = openDoc(makePdf(NewTestFile("organiser", "pdf"), specs));
    doc_ = std::make_unique<TextDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 900, 700);
    // The document has to exist before it can be registered as the current one.
    registry_ = std::make_unique<OneDocument>(doc_->dvDoc());
    // Mode 7 brings up the organiser. The layout is calculated at once because the tests take
    // their click points from the page rectangles.
    layout().setLayoutMode(7);
    layout().calcLayout();
    QApplication::processEvents();
  }
  ~Organiser() override
  {
    // The registry keeps the bare document handle, so it is uninstalled while the document is
    // still open; the view and the document are closed after it.
    registry_.reset();
    CloseEngineView(view_, std::move(doc_), pdDoc_);
  }

  YSPageLayout& layout() { return *view_->getPageLayout(); }
  // Null outside the organiser's layout mode, as after setLayoutMode(2), so fetch it afresh after
  // a mode change instead of keeping the pointer.
  YSDocumentAssemblyView* organiser() { return view_->documentAssemblyView(); }

  // A left click at a view point with the modifiers held.
  void click(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QWidget* vp = view_->viewport();
    // Callers give view coordinates, as the page rectangles do; mouse events want them relative to
    // the viewport, hence the client rectangle's origin is taken off.
    const QPointF at = point - view_->clientRect().topLeft();
    // Modifiers and buttons are set both in the fake input and in the events, so that code asking
    // either one sees the same state.
    input_.modifiers = modifiers;
    input_.buttons = Qt::LeftButton;
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    press.setTimestamp(quint64(clickTime_));
    QApplication::sendEvent(vp, &press);
    input_.buttons = Qt::NoButton;
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    // The release follows the press by 50, well short of the 10000 between two clicks.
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
  // A point 7 below the page's bottom edge, centred: outside the page image but in the band under
  // it, where a press on a selected page keeps the whole selection.
  QPointF labelBand(int64_t page)
  {
    const QRectF r = layout().getPageRect(page);
    return {r.center().x(), r.bottom() + 7};
  }
  std::vector<int32_t> selected()
  {
    // Room for the twelve pages the fixture opens. The returned count is the number of entries
    // written, which does not exceed the capacity passed in, so the range built from it stays
    // inside the array.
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
  // Held by pointer so that a test can uninstall it early and put another registry in its place.
  std::unique_ptr<OneDocument> registry_;
  // Advanced by click(), so the timestamps keep rising through a test.
  qint64 clickTime_ = 100000;
};

TEST(OrganiserMoveOrder, DropSpotsThatMoveNothing)
{
  // A drop spot is a page and a side of it, so one gap has two names: after page 2 is the same
  // place as before page 3.
  struct Spot {
    std::vector<int32_t> pages;
    int64_t insertPos;
    bool before;
    bool noOp;
  };
  // For the unbroken run 3..5 each listed spot from after 2 to before 6 leaves the order as it is.
  // Pages 3 and 5 have 4 between them, so even a drop before 3 changes something: 5 moves up next
  // to 3. Position -1, no page, does not count as a no-op.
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
    // Pages 8 to 11 stay out of the table's moves, so the comparison stops at the first eight.
    start.resize(8);
    std::vector<int32_t> sorted = start;
    std::sort(sorted.begin(), sorted.end());
    // Sorts by insertion: once step i is done, pages 0..i are in place. From 0, 1, 3, 2, 5, 4, 6,
    // 7, page 2 is found at index 3 and moved behind index 1, then page 4 at index 5 behind index
    // 3.
    for (int32_t i = 0; i < 8; ++i) {
      const auto at = std::find(start.begin(), start.end(), i) - start.begin();
      if (at != i) {
        // The page to insert after comes first, then the page to move; i - 1 is -1 for page 0,
        // which means the front. The order is read again afterwards because the move shifts the
        // indices.
        DDDocMovePage(pdDoc_, i - 1, int32_t(at));
        start = engineOrder(pdDoc_);
        start.resize(8);
      }
    }
    // The pages and the target are positions in the document. They equal the page numbers here
    // because the loop above has restored the order.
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
  // The Ctrl click just before added page 1 and made it the anchor, so the range starts at 1 and
  // not at 3, the page clicked first.
  clickPage(7, Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  // Ctrl toggles; Shift wins over Ctrl.
  clickPage(4, Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3, 5, 6, 7}));
  // Ctrl took page 4 out of the selection but still left the anchor there. The range is therefore
  // 4..6, and pages 1, 2, 3 and 7 drop out although Ctrl is held too.
  clickPage(6, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{4, 5, 6}));
  // Empty space: Shift and Ctrl change nothing, a plain click clears.
  const QPointF empty = layout().getPageRect(kPages - 1).bottomRight() + QPointF(40, 40);
  // Guards the clicks that follow: if the layout put a page at this point, they would test page
  // clicks instead of empty space.
  ASSERT_EQ(layout().getPageAtPoint(empty), -1);
  click(empty, Qt::ShiftModifier);
  click(empty, Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{4, 5, 6}));
  click(empty);
  EXPECT_TRUE(selected().empty());
  // Shift into an empty selection: that page alone, and the anchor.
  clickPage(8, Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{8}));
  // Extends from 8, which shows that the Shift click into the empty selection also set the anchor.
  clickPage(10, Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector<int32_t>{8, 9, 10}));
}

TEST_F(Organiser, LabelBandPressKeepsTheSelectionAndArmsTheDrag)
{
  clickPage(2);
  clickPage(5, Qt::ControlModifier);
  // Page 5 is already selected, so this press leaves page 2 selected as well; a press on the page
  // image would reduce the selection to 5. That is what lets several pages be dragged together.
  click(labelBand(5));
  EXPECT_EQ(selected(), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(organiser()->dragPageNum(), 5);
  // The page image itself selects that page alone.
  clickPage(5);
  EXPECT_EQ(selected(), (std::vector<int32_t>{5}));
  // A press on the page image also disarms the drag that the label band had armed for page 5.
  EXPECT_EQ(organiser()->dragPageNum(), -1);
  // Without the page right the press selects but never arms a drag.
  DVSetDocPermCheck(
      [](DVDoc, int32_t object, int32_t op) -> DUBool { return object == 2 && op == 4 ? 0 : 1; });
  // Page 7 is not selected yet, so the band press selects it alone, replacing page 5.
  click(labelBand(7));
  // The check is a global hook. It is removed before the expectations so that it cannot reach into
  // later steps or tests.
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
  // With room for two of the three pages, the lowest two are written and 2 is returned. The third
  // slot keeps its -1, which shows that nothing is written past the capacity.
  EXPECT_EQ(DVPageViewGetSelectedPages(view_->handle(), pages, 2), 2);
  EXPECT_EQ(pages[0], 2);
  EXPECT_EQ(pages[1], 5);
  EXPECT_EQ(pages[2], -1);
  // With a null buffer the return value is the full count, 3, whatever capacity is passed.
  EXPECT_EQ(DVPageViewGetSelectedPages(view_->handle(), nullptr, 5), 3);
  // Leaving the organiser drops it.
  layout().setLayoutMode(2);
  EXPECT_EQ(organiser(), nullptr);
  EXPECT_EQ(DVPageViewGetSelectedPages(view_->handle(), nullptr, 0), 0);
}

TEST_F(Organiser, DecorationsShowOnScreenButNotInExportedImages)
{
  clickPage(0);
  // Together with the selected page 0 this puts both kinds of decoration on screen, a selection
  // and an insertion bar.
  organiser()->setInsertPos(1, true);
  const auto count = [](const QImage& image, QRgb colour) {
    int n = 0;
    // Counts exact colour matches with the alpha byte masked off, so the two images may differ in
    // their alpha without affecting the count.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
  };
  const QImage screen = view_->grab().toImage();
  // The on-screen counts come first: without them, zero matches in the exported image could just
  // mean that nothing had been drawn.
  EXPECT_GT(count(screen, qRgb(0, 0, 255)), 0);
  EXPECT_GT(count(screen, qRgb(255, 0, 0)), 0);
  const QImage exported = view_->renderToImage();
  EXPECT_EQ(count(exported, qRgb(0, 0, 255)), 0);
  EXPECT_EQ(count(exported, qRgb(255, 0, 0)), 0);
  organiser()->setInsertPos(-1, false);
}

// Two open documents, each in its own organiser.
class TwoDocuments : public DVDocumentRegistry {
public:
  // Installing returns the registry that was active before, and the destructor puts that one back.
  // Registries must therefore be destroyed in the reverse order of their installation, or a stale
  // pointer is reinstated.
  TwoDocuments(DVDoc a, DVDoc b) : a_(a), b_(b), previous_(DVInstallDocumentRegistry(this)) {}
  ~TwoDocuments() override { DVInstallDocumentRegistry(previous_); }
  DVDoc currentDocument() const override { return a_; }
  int32_t numDocs() const override { return 2; }
  DVDoc documentAt(int32_t i) const override { return i == 0 ? a_ : b_; }
  QString filePath(DVDoc) const override { return {}; }
  DVDoc packageDocOf(DVDoc) const override { return nullptr; }
  DVDoc hostingPackageOf(DVDoc) const override { return nullptr; }

private:
  DVDoc a_, b_;
  DVDocumentRegistry* previous_;
};

// Records notes instead of showing them, so a test can check how many came and what the last one
// said. Confirmations are answered with no and other alerts with 1, so nothing waits for a user.
class CountingSink : public AlertSink {
public:
  void alertNote(const char* text) override
  {
    ++notes;
    last = text;
  }
  bool alertConfirm(const char*) override { return false; }
  int16_t alert(int32_t, const char*, const char*, const char*, const char*, int32_t) override
  {
    return 1;
  }
  int notes = 0;
  std::string last;
};

// The answer fakeSource() gives to whether a drag came from this process. Tests switch it to tell
// that condition apart from the payload's own validity.
bool gFromProcess = true;
bool fakeSource(const QDropEvent*)
{
  return gFromProcess;
}

// Where the started drag is dropped, and at which view point.
YSPageView* gDropView = nullptr;
// In view coordinates, like the points passed to click(); deliver() converts it.
QPointF gDropAt;
Qt::KeyboardModifiers gDropModifiers;

// Plays the destination's half of a drag: enter, move, then the drop. When the move is refused no
// drop is sent, and a drop that is not accepted also yields IgnoreAction, so the caller gets the
// action really taken.
Qt::DropAction deliver(YSPageView* view, QMimeData* data, QPointF at, Qt::DropActions allowed)
{
  QWidget* vp = view->viewport();
  const QPointF p = at - view->clientRect().topLeft();
  QDragEnterEvent enter(p.toPoint(), allowed, data, Qt::NoButton, gDropModifiers);
  QApplication::sendEvent(vp, &enter);
  QDragMoveEvent move(p.toPoint(), allowed, data, Qt::NoButton, gDropModifiers);
  QApplication::sendEvent(vp, &move);
  if (!move.isAccepted())
    return Qt::IgnoreAction;
  QDropEvent drop(p, allowed, data, Qt::NoButton, gDropModifiers);
  QApplication::sendEvent(vp, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Replaces the blocking system drag. It takes ownership of the data and delivers the drop before
// it returns, so a test can look at the documents straight after starting the drag. Without a
// target view the drag ends as ignored.
Qt::DropAction dropOnTarget(QWidget*, QMimeData* data, const QImage&, QPoint,
                            Qt::DropActions allowed)
{
  std::unique_ptr<QMimeData> owned(data);
  return gDropView ? deliver(gDropView, data, gDropAt, allowed) : Qt::IgnoreAction;
}

// Adds a second open document with its own organiser, and replaces the source check, the drag
// starter and the alert sink, so that whole drags run without a real pointer.
class OrganiserDrags : public Organiser {
protected:
  OrganiserDrags()
  {
    std::vector<PageSpec> specs;
    for (int i = 0; i < kOtherPages; ++i)
      specs.push_back(PageSpec{400.0 + 10 * i, 300});
    otherPd_ = openDoc(makePdf(NewTestFile("organiser", "pdf"), specs));
    otherDoc_ = std::make_unique<TextDoc>(otherPd_);
    other_ = OpenEngineView(otherDoc_.get(), &prefs_, 900, 700);
    other_->getPageLayout()->setLayoutMode(7);
    other_->getPageLayout()->calcLayout();
    // The single-document registry has to go before the new one is installed. Otherwise the new
    // one would remember it as the previous registry and reinstate it after it was deleted.
    registry_.reset();
    two_ = std::make_unique<TwoDocuments>(doc_->dvDoc(), otherDoc_->dvDoc());
    // Each of these three setters returns what was installed before, kept here for the destructor
    // to put back.
    previousCheck_ = YSDragTokens::setSourceCheck(fakeSource);
    previousStarter_ = YSOrganiserDrag::setDragStarter(dropOnTarget);
    previousSink_ = InstallAlertSink(&sink_);
    // These globals outlive a test, so they are set to known values for the next one.
    gFromProcess = true;
    gDropModifiers = Qt::NoModifier;
    QApplication::processEvents();
  }
  ~OrganiserDrags() override
  {
    InstallAlertSink(previousSink_);
    YSOrganiserDrag::setDragStarter(previousStarter_);
    YSDragTokens::setSourceCheck(previousCheck_);
    DVSetDocPermCheck(nullptr);
    YSOrganiserDrag::clear();
    gDropView = nullptr;
    // This registry holds both document handles, so it goes before the second document is closed.
    // The base destructor then closes the first.
    two_.reset();
    CloseEngineView(other_, std::move(otherDoc_), otherPd_);
  }

  // The right part of a page: the bar goes after it.
  static QPointF afterPage(YSPageView& view, int64_t page)
  {
    // Just 2 inside the right edge at mid-height, well into the right half, where the bar goes
    // after the page and not before it.
    const QRectF r = view.getPageLayout()->getPageRect(page);
    return {r.right() - 2, r.center().y()};
  }
  // Selects the pages, then drags them by the first one's label band and
  // drops them after the page of the target view.
  void dragTo(const std::vector<int64_t>& pages, YSPageView& target, int64_t after,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // The plain click discards any earlier selection, and the Ctrl clicks add the rest. The list
    // must not be empty.
    clickPage(pages.front());
    for (std::size_t i = 1; i < pages.size(); ++i)
      clickPage(pages[i], Qt::ControlModifier);
    gDropView = &target;
    gDropAt = afterPage(target, after);
    gDropModifiers = modifiers;
    // Pressed without modifiers: the page is already selected, so the selection stays and the drag
    // is armed for it.
    click(labelBand(pages.front()));
    // click() has cleared the fake input's modifiers on its way out, so those of the drag are set
    // again here.
    input_.modifiers = modifiers;
    ASSERT_EQ(organiser()->dragPageNum(), pages.front());
    // True is expected for refused drops as well, so it does not tell whether any page arrived;
    // callers compare the page counts or the order.
    EXPECT_TRUE(organiser()->startDragPages(pages.front(), labelBand(pages.front())));
    input_.modifiers = Qt::NoModifier;
  }
  // A drop event of the bytes on the organiser, as the destination sees it.
  bool accepts(const QByteArray& bytes)
  {
    QMimeData data;
    data.setData(YSOrganiserDrag::kFormat, bytes);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton,
                          Qt::NoModifier);
    organiser()->dragEnter(&enter);
    // Read before dragLeave(), while the drag is still over the organiser.
    const bool valid = organiser()->dragValid();
    organiser()->dragLeave();
    return valid && enter.isAccepted();
  }
  // Not cut to a length, so inserted pages show up too: 20 to 23 are the document's own pages,
  // lower numbers came from the first document.
  std::vector<int32_t> otherOrder()
  {
    std::vector<int32_t> order = engineOrder(otherPd_);
    return order;
  }

  static constexpr int kOtherPages = 4;
  DDDoc otherPd_ = nullptr;
  std::unique_ptr<TextDoc> otherDoc_;
  std::unique_ptr<YSPageView> other_;
  std::unique_ptr<TwoDocuments> two_;
  CountingSink sink_;
  AlertSink* previousSink_ = nullptr;
  YSDragTokens::SourceCheck previousCheck_ = nullptr;
  YSOrganiserDrag::DragStarter previousStarter_ = nullptr;
};

TEST_F(OrganiserDrags, RefusesPayloadsThisDragDidNotIssue)
{
  const QByteArray stale = YSOrganiserDrag::issue(doc_->dvDoc(), {1, 2});
  // Issued for the same document and pages as the one before. Issuing again is what makes the
  // earlier payload stale.
  const QByteArray good = YSOrganiserDrag::issue(doc_->dvDoc(), {1, 2});
  QByteArray otherPid = good;
  // XOR with a non-zero value changes the byte whatever it was. Writing to it detaches the copy,
  // so the good payload stays intact.
  otherPid[8] = char(otherPid[8] ^ 0x5a); // inside the process id
  QByteArray longer = good;
  longer.append(char(0));
  struct Case {
    const char* name;
    QByteArray bytes;
    bool fromProcess;
    bool accepted;
  };
  // The first two rows share the same bytes and differ in the source check alone, so a valid
  // payload is not enough by itself.
  const std::vector<Case> cases = {
      {"current", good, true, true},
      {"no source of ours", good, false, false},
      {"stale token", stale, true, false},
      {"other process", otherPid, true, false},
      {"truncated", good.left(good.size() - 2), true, false},
      {"trailing bytes", longer, true, false},
      {"empty", QByteArray(), true, false},
      {"garbage", QByteArray(40, 'x'), true, false},
  };
  for (const Case& c : cases) {
    gFromProcess = c.fromProcess;
    EXPECT_EQ(accepts(c.bytes), c.accepted) << c.name;
  }
  // A closed source refuses the drag too.
  two_.reset();
  // Only the other document is registered now, so the payload's source is no longer among the open
  // ones. The source check says yes again, which leaves that as the reason for the refusal.
  registry_ = std::make_unique<OneDocument>(otherDoc_->dvDoc());
  gFromProcess = true;
  EXPECT_FALSE(accepts(good));
}

TEST_F(OrganiserDrags, MovesAndCopiesWithinTheDocument)
{
  dragTo({2, 5}, *view_, 3);
  std::vector<int32_t> order = engineOrder(pdDoc_);
  order.resize(8);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 3, 2, 5, 4, 6, 7}));
  // Ctrl copies.
  dragTo({0}, *view_, 1, Qt::ControlModifier);
  // The copy has the width of page 0 and reads as 0 again, so the order now begins 0, 1, 0, 3, the
  // 3 being there from the move before.
  EXPECT_EQ(DDDocGetNumPages(pdDoc_), kPages + 1);
  order = engineOrder(pdDoc_);
  order.resize(4);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 0, 3}));
}

TEST_F(OrganiserDrags, ARunDroppedInPlaceMovesNothing)
{
  clickPage(3);
  clickPage(4, Qt::ControlModifier);
  clickPage(5, Qt::ControlModifier);
  QMimeData data;
  data.setData(YSOrganiserDrag::kFormat,
               YSOrganiserDrag::issue(doc_->dvDoc(), organiser()->selectedPageList()));
  // After page 4, in the middle of the dragged run 3..5, where a move would change nothing.
  const QPointF at = afterPage(*view_, 4) - view_->clientRect().topLeft();
  QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view_->viewport(), &enter);
  QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view_->viewport(), &move);
  // The drop is refused, yet the insert position still follows the pointer; the leave event is
  // what resets it to -1.
  EXPECT_FALSE(move.isAccepted());
  EXPECT_EQ(organiser()->insertPos(), 4);
  QDragLeaveEvent leave;
  QApplication::sendEvent(view_->viewport(), &leave);
  EXPECT_EQ(organiser()->insertPos(), -1);
}

TEST_F(OrganiserDrags, TheBarTheOperationAndTheCursorFollowThePointer)
{
  YSPageLayout& l = layout();
  const int64_t last = l.numPages() - 1;
  const QRectF lastRect = l.getPageRect(last);
  const QRectF seven = l.getPageRect(7);
  // A point on no page above the last page's top.
  QPointF gap(-1, -1);
  const QRectF shown = view_->clientRect();
  // Scans the shown area in steps of 2, row by row, for a point on no page. The inner break leaves
  // one row only; the test of gap.x() in the outer loop ends the search.
  for (double y = shown.top() + 1; y < lastRect.top() && gap.x() < 0; y += 2)
    for (double x = shown.left() + 1; x < shown.right(); x += 2)
      if (l.getPageAtPoint({x, y}) == -1) {
        gap = {x, y};
        break;
      }
  ASSERT_GE(gap.x(), 0) << "room between the pages";
  // The spot right of the last page lies 5 beyond its edge and must still be inside the view.
  ASSERT_LT(lastRect.right() + 5, shown.right()) << "room right of the last page";

  const QByteArray run = YSOrganiserDrag::issue(doc_->dvDoc(), {3, 4, 5});
  struct Spot {
    const char* name;
    QPointF at;
    Qt::KeyboardModifiers keys;
    int64_t insertPos;
    bool before;
    int32_t op;
    int32_t cursor;
  };
  // Effect 16 goes with cursor 1111 for a move, 1 with 1113 for a copy, and 0 with 1118 for a
  // refusal. Over its own run a move is refused but a Ctrl copy is not, since copies do change the
  // document. Points below or right of the last page count as after it.
  const std::vector<Spot> spots = {
      {"left of page 7's middle", {seven.left() + 3, seven.center().y()}, {}, 7, true, 16, 1111},
      {"right of it", {seven.right() - 3, seven.center().y()}, {}, 7, false, 16, 1111},
      {"over the run", l.getPageRect(4).center(), {}, 4, false, 0, 1118},
      {"over the run, Ctrl", l.getPageRect(4).center(), Qt::ControlModifier, 4, false, 1, 1113},
      {"below the last row",
       {lastRect.center().x(), lastRect.bottom() + 40},
       {},
       last,
       false,
       16,
       1111},
      {"right of the last page",
       {lastRect.right() + 5, lastRect.center().y()},
       {},
       last,
       false,
       16,
       1111},
      {"on no page above the last", gap, {}, -1, false, 0, 1118},
  };
  QMimeData data;
  data.setData(YSOrganiserDrag::kFormat, run);
  for (const Spot& s : spots) {
    input_.modifiers = s.keys;
    const QPoint at = (s.at - view_->clientRect().topLeft()).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, s.keys);
    QApplication::sendEvent(view_->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, s.keys);
    QApplication::sendEvent(view_->viewport(), &move);
    EXPECT_EQ(organiser()->insertPos(), s.insertPos) << s.name;
    // Position -1 means there is no bar, so there is no side or rectangle to compare.
    if (s.insertPos >= 0) {
      EXPECT_EQ(organiser()->insertBefore(), s.before) << s.name;
      const QRectF page = l.getPageRect(s.insertPos);
      const QRectF bar = organiser()->dragSelectedPositionRect();
      // The bar is 4 wide, as tall as the page and inside its edge: it starts at the left edge for
      // before, or at right - 4 for after.
      EXPECT_EQ(bar,
                QRectF(s.before ? page.left() : page.right() - 4, page.top(), 4, page.height()))
          << s.name;
    }
    EXPECT_EQ(organiser()->dropEffect(), s.op) << s.name;
    EXPECT_EQ(move.isAccepted(), s.op != 0) << s.name;
    EXPECT_EQ(DVSysGetCursor(), DVSysGetStandardCursor(s.cursor)) << s.name;
    QDragLeaveEvent leave;
    QApplication::sendEvent(view_->viewport(), &leave);
  }

  // Pages of another document: copy with our flag, or with Ctrl a move.
  QMimeData other;
  // Issued after the loop on purpose: a new payload makes the previous one stale, and the loop
  // still needed that one.
  other.setData(YSOrganiserDrag::kFormat, YSOrganiserDrag::issue(otherDoc_->dvDoc(), {1}));
  // Across documents Ctrl has the opposite effect from within one. The effects are those of the
  // table above plus 64: 1 + 64 = 65 for a copy and 16 + 64 = 80 for a move.
  for (const auto& [keys, op, cursor] :
       {std::tuple{Qt::KeyboardModifiers(), 65, 1113}, {Qt::ControlModifier, 80, 1111}}) {
    input_.modifiers = keys;
    const QPoint at = (afterPage(*view_, 2) - view_->clientRect().topLeft()).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &other, Qt::NoButton, keys);
    QApplication::sendEvent(view_->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &other, Qt::NoButton, keys);
    QApplication::sendEvent(view_->viewport(), &move);
    EXPECT_EQ(organiser()->dropEffect(), op);
    EXPECT_EQ(DVSysGetCursor(), DVSysGetStandardCursor(cursor)) << op;
    QDragLeaveEvent leave;
    QApplication::sendEvent(view_->viewport(), &leave);
  }
  input_.modifiers = Qt::NoModifier;
  // If two of these cursors were the same, the cursor comparisons above could not tell a move from
  // a copy or a refusal.
  EXPECT_NE(DVSysGetStandardCursor(1111), DVSysGetStandardCursor(1113));
  EXPECT_NE(DVSysGetStandardCursor(1111), DVSysGetStandardCursor(1118));
  std::vector<int32_t> order = engineOrder(pdDoc_);
  order.resize(8);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7})) << "hovering drops nothing";
}

TEST_F(OrganiserDrags, AcrossDocuments)
{
  // Ctrl moves: copied in, then deleted from the source.
  dragTo({1, 2}, *other_, 0, Qt::ControlModifier);
  // Pages 1 and 2 land behind the other document's first page, 20, in their own order, and the
  // source goes from 12 pages to 10.
  EXPECT_EQ(otherOrder(), (std::vector<int32_t>{20, 1, 2, 21, 22, 23}));
  EXPECT_EQ(DDDocGetNumPages(pdDoc_), kPages - 2);
  // Without Ctrl they are copied.
  dragTo({0}, *other_, 0);
  // Four pages of its own, two moved in and one copied.
  EXPECT_EQ(DDDocGetNumPages(otherPd_), 7);
  EXPECT_EQ(DDDocGetNumPages(pdDoc_), kPages - 2);
  EXPECT_EQ(sink_.notes, 0);
}

TEST_F(OrganiserDrags, SourcesAndDestinationsWithoutRightsKeepTheirPages)
{
  struct Refusal {
    DVDocPermCheckProc check;
    bool alerts;
  };
  // Static so that the lambdas can use it without a capture, which lets them convert to plain
  // function pointers. It is assigned on a separate line because a static initialiser would run
  // just once, even if the test were repeated.
  static DVDoc source;
  source = doc_->dvDoc();
  // Each check denies a single right on one side and grants the rest. A refusal by the source
  // raises one note; a refusal by the destination raises none.
  const std::vector<Refusal> refusals = {
      {[](DVDoc d, int32_t o, int32_t p) -> DUBool { return !(d == source && o == 2 && p == 16); },
       true},
      {[](DVDoc d, int32_t o, int32_t p) -> DUBool { return !(d == source && o == 1 && p == 9); },
       true},
      // The destination refuses: the insertion fails, the source stays whole.
      {[](DVDoc d, int32_t o, int32_t p) -> DUBool { return !(d != source && o == 1 && p == 9); },
       false},
  };
  // The refusal names the source.
  static_cast<viewer_test::FakeDocument*>(DVDocToImpl(source))->path =
      QStringLiteral("/tmp/Quarterly report.pdf");
  for (const Refusal& r : refusals) {
    // The sink lives through the whole loop, so its count and text are cleared for each refusal.
    sink_.notes = 0;
    sink_.last.clear();
    DVSetDocPermCheck(r.check);
    dragTo({1, 2}, *other_, 0, Qt::ControlModifier);
    DVSetDocPermCheck(nullptr);
    EXPECT_EQ(DDDocGetNumPages(pdDoc_), kPages);
    EXPECT_EQ(DDDocGetNumPages(otherPd_), kOtherPages);
    EXPECT_EQ(sink_.notes, r.alerts ? 1 : 0);
    // The note quotes the file name without its folder.
    if (r.alerts)
      EXPECT_NE(sink_.last.find("\"Quarterly report.pdf\""), std::string::npos) << sink_.last;
  }
  // Without the right to delete, a move only copies.
  DVSetDocPermCheck(
      [](DVDoc d, int32_t o, int32_t p) -> DUBool { return !(d == source && o == 2 && p == 3); });
  dragTo({1}, *other_, 0, Qt::ControlModifier);
  DVSetDocPermCheck(nullptr);
  // The refused drags above left both documents whole, so the counts start from 12 and 4: the
  // source keeps its page and the destination gains a copy.
  EXPECT_EQ(DDDocGetNumPages(pdDoc_), kPages);
  EXPECT_EQ(DDDocGetNumPages(otherPd_), kOtherPages + 1);
}

// What the file insertion was called with. The page starts at -2, which is neither a page nor the
// -1 that stands for the front elsewhere, so an untouched record can be recognised.
struct Inserted {
  QStringList paths;
  int32_t page = -2;
  bool after = false;
  DVDoc doc = nullptr;
};
Inserted gInserted;

TEST_F(OrganiserDrags, PdfFilesGoToTheFileInsertionAtTheBar)
{
  const std::string pdf = makePdf(NewTestFile("organiser", "pdf"), 1);
  const std::string text = NewTestFile("organiser", "txt");
  writeFileBytes(text, "not a pdf");
  const auto previous = YSOrganiserDrag::setFileInserter(
      [](const QStringList& paths, int32_t page, bool after, DVDoc doc) {
        gInserted = {paths, page, after, doc};
      });
  const auto dropFiles = [&](const std::vector<std::string>& files) {
    // Cleared before each drop, so that the paths of an earlier drop cannot pass for a call made
    // by this one.
    gInserted = {};
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& f : files)
      urls.append(QUrl::fromLocalFile(QString::fromStdString(f)));
    data.setUrls(urls);
    gFromProcess = false; // files come from anywhere
    return deliver(view_.get(), &data, afterPage(*view_, 2), Qt::CopyAction);
  };
  // In a mixed drop the PDF is passed on and the text file is left out. With no PDF at all the
  // drop is ignored and the inserter is not called.
  EXPECT_EQ(dropFiles({pdf, text}), Qt::CopyAction);
  EXPECT_EQ(gInserted.paths, QStringList{QString::fromStdString(pdf)});
  EXPECT_EQ(gInserted.page, 2);
  EXPECT_TRUE(gInserted.after);
  EXPECT_EQ(gInserted.doc, doc_->dvDoc());
  EXPECT_EQ(dropFiles({text}), Qt::IgnoreAction);
  EXPECT_TRUE(gInserted.paths.isEmpty());
  // The inserter is a global hook that the fixture does not restore, so the test puts the former
  // one back itself.
  YSOrganiserDrag::setFileInserter(previous);
}

} // namespace
