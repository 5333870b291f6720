// The loupe window and its view over real engine pages, on an injected
// clock: the zoom controls and their preference, the area held inside the
// page, arrow keys on a turned page, renders restarted by a new zoom, and
// the window closed when its page view, its tool or its document goes.
#include "EngineViewHarness.h"
#include "OneDocument.h"
#include "PageViewFakes.h"

#include "BuildinTool/BuildinTool.h"
#include "BuildinTool/YSLoupeView.h"
#include "BuildinTool/YSLoupeWindowController.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSysServices.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSGlobalData.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "common/FakeTimerSource.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace tessarin::test;

namespace {

// Page 0: a black stripe along the right edge. Page 1: 100 points wide
// with a black stripe along the left edge. Page 2: turned by 90. Page 3:
// many strokes around (300, 400), slow to draw.
std::string loupePdf(const std::string& path)
{
  PageSpec right;
  right.content = "0 0 0 rg 602 0 10 792 re f";
  PageSpec narrow;
  narrow.width = 100;
  narrow.content = "0 0 0 rg 0 0 5 792 re f";
  PageSpec turned;
  turned.rotate = 90;
  turned.content = "0 0 1 rg 100 100 200 200 re f";
  PageSpec heavy;
  std::string strokes = "0.1 w\n";
  for (int i = 0; i < 60000; ++i) {
    const int x = 250 + (i * 37) % 100, y = 370 + (i * 91) % 60;
    strokes += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 9) + " " +
               std::to_string(y + 7) + " " + std::to_string(x + 3) + " " + std::to_string(y + 11) +
               " " + std::to_string(x + 12) + " " + std::to_string(y + 2) + " c S\n";
  }
  heavy.content = strokes;
  return makePdf(path, {right, narrow, turned, heavy});
}

_t_DUFixedPoint at(double h, double v)
{
  return {FloatToDUFixed(h), FloatToDUFixed(v)};
}

int gBeeps = 0;

void countBeep()
{
  ++gBeeps;
}

bool dark(QRgb pixel)
{
  return qGray(pixel) < 64;
}

class Loupe : public testing::Test {
protected:
  static void SetUpTestSuite() { StartEngine("loupe"); }

  Loupe()
  {
    YSGlobalData::destroySharedForTesting();
    InitBuildinTool();
    tool_ = DVAppGetToolByName(DUAtomFromString("Loupe"));
    hosts_.tool = tool_;
    pdDoc_ = openDoc(loupePdf(NewTestFile("loupe", "pdf")));
    doc_ = std::make_unique<TextDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 800, 900);
    registry_ = std::make_unique<OneDocument>(doc_->dvDoc());
    window_.setZoom(200);
  }
  ~Loupe() override
  {
    window_.close();
    if (YSLoupeWindowController* shared = existingLoupeWindow())
      shared->close();
    registry_.reset();
    CloseEngineView(view_, std::move(doc_), pdDoc_);
    hosts_.tool = nullptr;
    YSGlobalData::destroySharedForTesting();
  }

  DVPageView handle() { return view_->handle(); }
  YSLoupeView& loupe() { return *window_.loupeView(); }

  // Shows the spot and lets the render run to its end on the test clock.
  QImage show(int32_t page, _t_DUFixedPoint point)
  {
    window_.setView(handle(), page, point);
    loupe().grab();
    for (int i = 0; i < 400 && loupe().isRendering(); ++i)
      clock_.advance(0.05);
    EXPECT_FALSE(loupe().isRendering());
    return loupe().image();
  }

  void typeZoom(const char* text)
  {
    window_.editZoom()->setText(QString::fromUtf8(text));
    emit window_.editZoom()->editingFinished();
  }

  FakeTimerSource clock_;
  FakePrefs prefs_;
  FakeDocHosts hosts_;
  FakeInput input_;
  _t_DVTool* tool_ = nullptr;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<TextDoc> doc_;
  std::unique_ptr<YSPageView> view_;
  std::unique_ptr<OneDocument> registry_;
  YSLoupeWindowController window_;
};

TEST_F(Loupe, TypedAndSteppedZoomsAreHeldToTheRangeAndStored)
{
  struct Case {
    const char* typed;
    int zoom;
    const char* shown;
  } const cases[] = {
      {"50", 100, "100%"}, {"10000", 6400, "6400%"}, {"250", 250, "250%"}, {"abc", 250, "250%"}};
  for (const Case& c : cases) {
    typeZoom(c.typed);
    EXPECT_EQ(window_.zoom(), c.zoom) << c.typed;
    EXPECT_EQ(window_.editZoom()->text(), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(DVAppGetPrefInt(nullptr, "LoupeZoom", 0), c.zoom) << c.typed;
  }
  EXPECT_EQ(loupe().zoom(), FloatToDUFixed(2.5));
  window_.zoomInClicked();
  EXPECT_EQ(window_.zoom(), 400);
  typeZoom("250");
  window_.zoomOutClicked();
  EXPECT_EQ(window_.zoom(), 200);

  // The same zoom again writes nothing.
  DVAppSetPrefInt(nullptr, "LoupeZoom", 999);
  window_.setZoom(200);
  EXPECT_EQ(DVAppGetPrefInt(nullptr, "LoupeZoom", 0), 999);

  // The ends: each button stops, and is off, at its end of the steps.
  window_.setZoom(100);
  EXPECT_FALSE(window_.btnZoomOut()->isEnabled());
  window_.zoomOutClicked();
  EXPECT_EQ(window_.zoom(), 100);
  window_.setZoom(6400);
  EXPECT_FALSE(window_.btnZoomIn()->isEnabled());
  EXPECT_TRUE(window_.btnZoomOut()->isEnabled());
}

TEST(LoupeSteps, TheZoomTableFromOneToSixtyFour)
{
  int count = 0;
  const int* steps = LoupeZoomSteps(&count);
  EXPECT_EQ(std::vector<int>(steps, steps + count),
            (std::vector<int>{100, 125, 150, 200, 400, 800, 1600, 3200, 6400}));
}

TEST_F(Loupe, TheAreaStaysInsideThePage)
{
  // A spot at the right edge shows the page's edge at the loupe's right,
  // not empty space beyond it.
  QImage image = show(0, at(611, 400));
  ASSERT_FALSE(image.isNull());
  const int y = image.height() / 2;
  EXPECT_TRUE(dark(image.pixel(image.width() - 2, y)));
  EXPECT_FALSE(dark(image.pixel(image.width() - 1 - int(30 * image.devicePixelRatio()), y)));
  EXPECT_FALSE(dark(image.pixel(image.width() / 2, y)));

  // A page narrower than the area shows its left edge at the left.
  image = show(1, at(90, 400));
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(dark(image.pixel(1, image.height() / 2)));
  EXPECT_FALSE(dark(image.pixel(image.width() / 4, image.height() / 2)));

  // Without a page view the view is grey.
  window_.setView(nullptr, 0, {});
  EXPECT_EQ(loupe().grab().toImage().pixelColor(5, 5), QColor(Qt::gray));
}

TEST_F(Loupe, ArrowKeysFollowThePageTurn)
{
  show(2, at(300, 400));
  const DUFixed step = DUFixedDiv(FloatToDUFixed(10.0), DVPageViewGetZoom(handle()));
  struct Case {
    int key;
    DUFixed dh, dv;
  } const cases[] = {{Qt::Key_Up, -step, 0},
                     {Qt::Key_Down, step, 0},
                     {Qt::Key_Left, 0, -step},
                     {Qt::Key_Right, 0, step}};
  for (const Case& c : cases) {
    const _t_DUFixedPoint before = loupe().point();
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    QApplication::sendEvent(&loupe(), &press);
    EXPECT_EQ(loupe().point().h - before.h, c.dh) << c.key;
    EXPECT_EQ(loupe().point().v - before.v, c.dv) << c.key;
  }
  // Held to the crop box.
  window_.setView(handle(), 2, at(2, 400));
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(&loupe(), &up);
  EXPECT_EQ(loupe().point().h, 0);
}

TEST_F(Loupe, ANewZoomEndsTheRunningRenderAndStartsAgain)
{
  window_.setView(handle(), 3, at(300, 400));
  loupe().grab();
  ASSERT_TRUE(loupe().isRendering()) << "the page drew in one step";
  EXPECT_EQ(clock_.pending(), 2u);
  window_.setZoom(800);
  EXPECT_FALSE(loupe().isRendering());
  EXPECT_FALSE(loupe().hasImage());
  EXPECT_EQ(clock_.pending(), 0u);
  loupe().grab();
  EXPECT_TRUE(loupe().isRendering() || loupe().hasImage());
  for (int i = 0; i < 2000 && loupe().isRendering(); ++i)
    clock_.advance(0.05);
  EXPECT_FALSE(loupe().isRendering());
  EXPECT_TRUE(loupe().hasImage());
  EXPECT_EQ(clock_.pending(), 0u);
}

// Changes to the shown page, its annotations or the page set start a new
// render; changes to other pages leave the picture as it is.
TEST_F(Loupe, ChangesToTheShownPageOrThePageSetRenderAgain)
{
  const _t_DUFixedRect rect{FloatToDUFixed(10), FloatToDUFixed(60), FloatToDUFixed(60),
                            FloatToDUFixed(10)};
  struct Case {
    const char* what;
    std::function<void()> change;
    bool renders;
  } const cases[] = {
      {"contents of another page",
       [&] {
         DDPage page = DDDocAcquirePage(pdDoc_, 1);
         DDPageNotifyContentsDidChange(page, 1);
         DDPageRelease(page);
       },
       false},
      {"an annotation on another page",
       [&] {
         DDPage page = DDDocAcquirePage(pdDoc_, 2);
         DDPageAddNewAnnot(page, DD_ANNOT_INDEX_END, DUAtomFromString("Square"), &rect);
         DDPageRelease(page);
       },
       false},
      {"contents of the shown page",
       [&] {
         DDPage page = DDDocAcquirePage(pdDoc_, 0);
         DDPageNotifyContentsDidChange(page, 1);
         DDPageRelease(page);
       },
       true},
      {"an annotation on the shown page",
       [&] {
         DDPage page = DDDocAcquirePage(pdDoc_, 0);
         DDPageAddNewAnnot(page, DD_ANNOT_INDEX_END, DUAtomFromString("Square"), &rect);
         DDPageRelease(page);
       },
       true},
      {"a page deleted", [&] { DDDocDeletePages(pdDoc_, 3, 3, nullptr, nullptr); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(show(0, at(300, 400)).isNull());
    c.change();
    EXPECT_EQ(loupe().hasImage(), !c.renders);
  }
}

// A press shows the spot, a drag moves it and a key meanwhile beeps.
TEST_F(Loupe, ThePressAndDragOfTheToolMoveTheSpot)
{
  ASSERT_NE(tool_, nullptr);
  YSPageLayout& layout = *view_->getPageLayout();
  auto viewport = [&](double x, double y) {
    layout.setLogicalPageNum(0);
    int32_t dx = 0, dy = 0;
    layout.pointToDevice({FloatToDUFixed(x), FloatToDUFixed(y)}, &dx, &dy, 0);
    return layout.devicePointToView(dx, dy) - view_->clientRect().topLeft();
  };
  QWidget* vp = view_->viewport();
  const QPointF to = viewport(400, 300);
  QCoreApplication::postEvent(vp, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  QCoreApplication::postEvent(vp, new QMouseEvent(QEvent::MouseMove, to, vp->mapToGlobal(to),
                                                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(vp,
                              new QMouseEvent(QEvent::MouseButtonRelease, to, vp->mapToGlobal(to),
                                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  gBeeps = 0;
  const DVSysBeepProc previous = DVSysSetBeepProc(&countBeep);
  layout.setLogicalPageNum(0);
  int32_t x = 0, y = 0;
  layout.pointToDevice(at(200, 500), &x, &y, 0);
  layout.setLogicalPageNum(0);
  input_.buttons = Qt::LeftButton;
  EXPECT_EQ(tool_->DoClick(tool_, handle(), x, y, 0, 1), 1);
  input_.buttons = Qt::NoButton;
  DVSysSetBeepProc(previous);
  EXPECT_EQ(gBeeps, 1);
  YSLoupeWindowController* shared = existingLoupeWindow();
  ASSERT_NE(shared, nullptr);
  EXPECT_TRUE(shared->isVisible());
  EXPECT_EQ(shared->loupeView()->getPageView(), handle());
  EXPECT_NEAR(DUFixedToFloat(shared->loupeView()->point().h), 400, 1);
  EXPECT_NEAR(DUFixedToFloat(shared->loupeView()->point().v), 300, 1);
}

TEST_F(Loupe, ThePageViewGoingClosesTheWindow)
{
  show(0, at(300, 400));
  ASSERT_TRUE(window_.isVisible());
  EXPECT_TRUE(loupe().marks(handle()));
  CloseEngineView(view_, nullptr, pdDoc_);
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(loupe().getPageView(), nullptr);
}

// The tool's window is the shared one: leaving the tool, or the document
// stopping being active, closes it and takes the marking rectangle away.
TEST_F(Loupe, AnotherToolOrDocumentClosesTheSharedWindow)
{
  ASSERT_NE(tool_, nullptr);
  YSLoupeWindowController* shared = getLoupeWindow();
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    shared->setView(handle(), 0, at(300, 400));
    ASSERT_TRUE(shared->isVisible());
    ASSERT_TRUE(shared->loupeView()->marks(handle()));
    if (way == 0)
      tool_->Deactivate(tool_);
    else
      DVDocCloseLoupeWindow(doc_->dvDoc());
    EXPECT_FALSE(shared->isVisible());
    EXPECT_FALSE(shared->loupeView()->marks(handle()));
  }
  // With another tool active the document's deactivation leaves it open.
  shared->setView(handle(), 0, at(300, 400));
  hosts_.tool = DVAppGetToolByName(DUAtomFromString("Hand"));
  DVDocCloseLoupeWindow(doc_->dvDoc());
  EXPECT_TRUE(shared->isVisible());
}

} // namespace
