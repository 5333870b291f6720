// The frame tool bar in a shown frame over document views of fake pages:
// its items, the Main item's segments and strips, validation while the
// user types, and the custom strip's row and arrows.
#include "Common/StartupDeferral.h"
#include "DocViewFakes.h"
#include "FrameFakes.h"
#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"
#include "ToolBar/YSToolBar.h"
#include "ToolBar/YSToolButton.h"
#include "UICustomToolbar/YSCustomToolbarController.h"
#include "UICustomToolbar/YSCustomToolbarView.h"
#include "UICustomToolbar/YSFrameToolBar.h"
#include "UIDocView/YSDocViewController.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameProcs.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIFrame/YSTabContentFactory.h"
#include "UITabbar/YSNavigateButton.h"
#include "UIToolbar/YSPageNavigationControl.h"
#include "UIToolbar/YSSegmentedControl.h"
#include "UIToolbar/YSToolButtonView.h"
#include "UIToolbar/YSToolbarViewItem.h"
#include "UIToolbar/YSZoomControl.h"
#include "UIUtil/YSSeparator.h"

#include <folvane/du.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using frame_test::FakeDoc;
using frame_test::FakePages;

// Fixture for tests that change process-wide state: the shared button list, the document view
// factory and the save hooks. SetUp puts test versions in place and TearDown undoes them, so a new
// hook or registration here needs its counterpart there.
class FrameToolBarTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The list is emptied so that a test sees just the names it registers itself; TearDown puts
    // the saved list back.
    savedButtons_ = YSToolBar::shared().buttons();
    YSToolBar::shared().setButtons({});
    YSTabContentHooks::docViewControllerFactory.install(
        [](YSFrameDocument* doc) { return new YSDocViewController(doc); });
    YSFrameToolBar::install();
    // The handlers in place are withdrawn before the test's own go in. Each call returns a
    // function that puts the old handler back, kept for TearDown.
    putBackCanSave_ = YSFrameToolBarHooks::canSaveDocument.withdraw();
    putBackSave_ = YSFrameToolBarHooks::saveDocument.withdraw();
    YSFrameToolBarHooks::canSaveDocument.install([] { return true; });
    // The handler holds a pointer to this fixture, so it must be taken out again before the
    // fixture is destroyed.
    YSFrameToolBarHooks::saveDocument.install([this] { ++saves; });
  }

  // The order matters: deferred work and windows go first, while the hooks, documents and pages
  // they may use still exist; the hooks are put back after that.
  void TearDown() override
  {
    // A test that stops early can leave work held for page 1, which would otherwise carry over
    // into the next test.
    StartupDeferral::flush();
    // A window that is already gone has a null pointer here, and deleting null does nothing.
    for (const QPointer<QWidget>& window : windows_)
      delete window.data();
    // Objects given to deleteLater wait for an event loop that no longer runs here, so their
    // deletion is forced now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    YSFrameToolBar::uninstall();
    // Takes out the test's handlers first, so that the old ones go back into empty hooks.
    YSFrameToolBarHooks::canSaveDocument.take();
    YSFrameToolBarHooks::saveDocument.take();
    putBackCanSave_();
    putBackSave_();
    YSTabContentHooks::docViewControllerFactory.install({});
    YSToolBar::shared().setButtons(savedButtons_);
  }

  // Adds to the shared list and does not clear it: a test that needs a new set calls
  // setButtons({}) first, as the loop over the layout cases does.
  void registerButtons(const QStringList& names)
  {
    for (const QString& name : names)
      YSToolBar::shared().addButton(
          std::make_shared<YSToolButton>(DUAtomFromString(name.toUtf8().constData()), nullptr));
  }

  // Makes a shown frame and records its window for TearDown to delete. Buttons have to be
  // registered before this call for the Main item to offer them in these tests.
  YSFrameController* makeFrame()
  {
    YSFrameController* frame = YSFrameController::create();
    windows_.append(frame->window());
    frame->window()->resize(1100, 700);
    frame->window()->show();
    QApplication::processEvents();
    return frame;
  }

  // Opens a fake document in a tab of the frame. The reference stays good when more documents
  // open, because the vector holds pointers and only these move when it grows.
  FakeDoc& openDoc(YSFrameController* frame, const QString& name)
  {
    docs_.push_back(std::make_unique<FakeDoc>(name, nullptr, "/docs/" + name + ".pdf"));
    FakeDoc& doc = *docs_.back();
    YSClientViewController* client = frame->frameViewController()->clientViewController();
    // The client and the pages are set before showWithDoc, since the view made there works on
    // them. All the documents share the same twelve pages.
    doc.client = client;
    doc.pages = &pages_;
    client->showWithDoc(&doc);
    QApplication::processEvents();
    return doc;
  }

  static YSFrameToolBar* bar(YSFrameController* frame) { return YSFrameToolBar::ofFrame(frame); }

  // The tags in segment order, or an empty list when the frame has no Main control, which is the
  // case when no registered button belongs to a layout.
  static QList<int> mainTags(YSFrameController* frame)
  {
    QList<int> tags;
    if (YSSegmentedControl* main = bar(frame)->mainControl())
      for (int i = 0; i < main->segmentCount(); ++i)
        tags.append(main->tagForSegment(i));
    return tags;
  }

  // Counts the calls of the save hook.
  int saves = 0;

private:
  std::vector<YSToolBar::ButtonPtr> savedButtons_;
  std::function<void()> putBackCanSave_;
  std::function<void()> putBackSave_;
  // Guarded pointers, because a window may be destroyed before TearDown reaches it.
  QList<QPointer<QWidget>> windows_;
  // The documents' page views use the pages until they go.
  FakePages pages_{12};
  // Declared after the pages, so destroyed before them.
  std::vector<std::unique_ptr<FakeDoc>> docs_;
};

TEST_F(FrameToolBarTest, ShowsFileZoomPageMainAndFormatButNeverFind)
{
  // One button that belongs to a layout is enough for the Main item to appear; without it the list
  // below would hold four items.
  registerButtons({QStringLiteral("Cut")});
  YSFrameController* frame = makeFrame();
  QStringList shown;
  // The cast passes over the actions that are not view items.
  for (QAction* action : bar(frame)->actions())
    if (auto* item = qobject_cast<YSToolbarViewItem*>(action))
      shown.append(item->itemIdentifier());
  EXPECT_EQ(shown, (QStringList{"ToolbarItemID_File", "ToolbarItemID_Zoom", "ToolbarItemID_Page",
                                "ToolbarItemID_Main", "ToolbarItemID_Fmat"}));
  EXPECT_EQ(YSFrameToolBar::toolbarDefaultItemIdentifiers().size(), 7);
  EXPECT_FALSE(YSFrameToolBar::toolbarAllowedItemIdentifiers().contains("ToolbarItemID_Find"));
  EXPECT_EQ(bar(frame)->fileControl()->segmentCount(), 3);

  // No document: File and Fmat disabled, Zoom and Page hidden.
  bar(frame)->validateToolBar();
  // Without a document these items are disabled or hidden but stay in the bar, so the pointers to
  // them remain usable.
  EXPECT_FALSE(bar(frame)->fileControl()->isEnabled());
  EXPECT_FALSE(bar(frame)->item("ToolbarItemID_Zoom")->isVisible());
  EXPECT_FALSE(bar(frame)->item("ToolbarItemID_Page")->isVisible());
  EXPECT_FALSE(bar(frame)->fmatButton()->isEnabled());
  EXPECT_FALSE(bar(frame)->fmatButton()->isChecked());
  EXPECT_EQ(bar(frame)->fmatButton()->toolTip(), QStringLiteral("Show Format Panel"));

  openDoc(frame, QStringLiteral("A"));
  EXPECT_TRUE(bar(frame)->fileControl()->isEnabled());
  EXPECT_TRUE(bar(frame)->item("ToolbarItemID_Zoom")->isVisible());
  EXPECT_EQ(bar(frame)->pageControl()->numPages(), 12);
  EXPECT_EQ(bar(frame)->pageControl()->pageNum(), 1);
  // The action takes a segment index, not a tag, so the tag is first turned into its index. Tag 2
  // leads to the save hook.
  bar(frame)->fileSegmentAction(bar(frame)->fileControl()->segmentForTag(2));
  EXPECT_EQ(saves, 1);
}

TEST_F(FrameToolBarTest, MainOffersASegmentForEachLayoutNamingARegisteredButton)
{
  // The names to register and the tags Main must then show, from left to right.
  struct Case {
    QStringList buttons;
    QList<int> tags;
  };
  const Case cases[] = {
      {{}, {}},
      {{"Catalog", "Cut"}, {5, 10}},
      // Late names count; "ReduceFile" stands in home and advanced.
      {{"Search", "ReduceFile"}, {3, 10}},
      {{"SendToEvernote", "Cut", "HoriSplit", "Button:Note", "Catalog", "Whiteout", "Form:Reset"},
       {3, 5, 11, 6, 10, 8, 9}},
  };
  // Each case starts from an empty list and a new frame, so nothing is left from the case before.
  // For "Catalog" and "Cut" the frame shows the tags 5 and 10 and holds two strips, one for each
  // segment.
  for (const Case& c : cases) {
    YSToolBar::shared().setButtons({});
    registerButtons(c.buttons);
    YSFrameController* frame = makeFrame();
    EXPECT_EQ(mainTags(frame), c.tags) << c.buttons.join(',').toStdString();
    EXPECT_EQ(frame->customToolbars.size(), c.tags.size());
    // With no tags the Main item is missing altogether, not just empty.
    EXPECT_EQ(bar(frame)->item("ToolbarItemID_Main") != nullptr, !c.tags.isEmpty());
  }
}

TEST_F(FrameToolBarTest, SegmentsShowAndHideStripsAndFollowEachTabsRecordedSegment)
{
  registerButtons({"Cut", "Catalog", "Whiteout"});
  YSFrameController* frame = makeFrame();
  YSFrameViewController* content = frame->frameViewController();
  YSClientViewController* client = content->clientViewController();
  // B opens last, so B is the current tab during the first clicks.
  FakeDoc& a = openDoc(frame, QStringLiteral("A"));
  FakeDoc& b = openDoc(frame, QStringLiteral("B"));
  YSSegmentedControl* main = bar(frame)->mainControl();

  // These numbers are segment indexes, not tags; -1 means that no strip is shown.
  main->segment(2)->click();
  EXPECT_EQ(frame->selectedMainSegment, 2);
  EXPECT_TRUE(content->isCustomToolbarShown());
  main->segment(2)->click();
  EXPECT_EQ(frame->selectedMainSegment, -1) << "the shown segment hides its strip";
  EXPECT_FALSE(content->isCustomToolbarShown());
  EXPECT_EQ(main->selectedSegment(), -1);

  // Records segment 2 for B, the current tab. A has no record yet, so switching to it leaves the
  // strip as it is.
  main->segment(2)->click();
  client->tabSelectAt(client->indexOfDoc(&a));
  EXPECT_EQ(frame->selectedMainSegment, 2) << "a tab with no recorded segment keeps the strip";
  EXPECT_TRUE(content->isCustomToolbarShown());
  // Now A records 0 while B still has 2, so each switch must change the strip. Index 0 is a real
  // choice and must not be taken for "nothing recorded".
  main->segment(0)->click();
  client->tabSelectAt(client->indexOfDoc(&b));
  EXPECT_EQ(frame->selectedMainSegment, 2);
  client->tabSelectAt(client->indexOfDoc(&a));
  EXPECT_EQ(frame->selectedMainSegment, 0) << "the tab's recorded segment 0 shows";
  EXPECT_EQ(main->selectedSegment(), 0);
  // The strip shown is the top view of the stack, and it must be the one that belongs to segment
  // 0.
  EXPECT_EQ(content->stackView()->viewsInGravity(YSStackView::Top).value(0),
            frame->customToolbars.at(0)->view());
}

TEST_F(FrameToolBarTest, AStripIsValidatedBeforeItShowsAndOnlyOnceWhenShownTwice)
{
  registerButtons({"Off"});
  // Counts how often the enabled state is asked for. The procedure gets the counter's address as
  // its data and answers no, so a disabled button proves that the answer reached it.
  int asked = 0;
  YSToolBar::shared()
      .getButtonByName(QStringLiteral("Off"))
      ->setComputeEnabledProc(
          [](void* data) -> DUBool {
            ++*static_cast<int*>(data);
            return false;
          },
          &asked);
  YSFrameController* frame = makeFrame();
  YSCustomToolbarController strip;
  strip.setLayout({QStringLiteral("Off")});
  frame->frameViewController()->showCustomToolbar(&strip);
  ASSERT_EQ(strip.toolbarview()->buttons().size(), 1);
  EXPECT_FALSE(strip.toolbarview()->buttons().first()->isEnabled());
  // How many times the first showing asks is left open; only a further call after this point would
  // be an error.
  const int once = asked;
  EXPECT_GT(once, 0);
  frame->frameViewController()->showCustomToolbar(&strip);
  EXPECT_EQ(asked, once) << "showing the shown strip again does not validate it";
  // The strip is a local object while the frame lives on until TearDown, so the frame must let go
  // of it before the test returns.
  frame->frameViewController()->hideCustomToolbar();
}

TEST_F(FrameToolBarTest, ValidationKeepsTypedPageTextUntilThePageMoves)
{
  YSFrameController* frame = makeFrame();
  openDoc(frame, QStringLiteral("A"));
  // The field takes the keyboard focus only in an active window, and the text is protected only
  // while the field is being edited.
  QApplication::setActiveWindow(frame->window());
  YSPageNavigationControl* page = bar(frame)->pageControl();
  page->editPage()->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(page->currentEditor());
  // A text that validation would not write itself, so any overwriting shows.
  page->editPage()->setText(QStringLiteral("xii"));
  bar(frame)->validateToolBar();
  EXPECT_EQ(page->editPage()->text(), QStringLiteral("xii"));

  // A move from page 1 to 2 makes the typed text out of date, so here it has to be replaced.
  page->nextPage();
  EXPECT_EQ(page->pageNum(), 2) << "the next button goes through the page view";
  EXPECT_NE(page->editPage()->text(), QStringLiteral("xii"));
}

TEST_F(FrameToolBarTest, ALaunchValidatesTheItemsOnceAfterPageOne)
{
  YSFrameController* frame = makeFrame();
  // Validates once without a document, so that Zoom is known to be hidden before the hold begins.
  bar(frame)->validateToolBar();
  ASSERT_FALSE(bar(frame)->item("ToolbarItemID_Zoom")->isVisible());

  // From here until release the items keep their old state, even though a document opens and
  // validation is asked for directly.
  StartupDeferral::expectFirstPage();
  openDoc(frame, QStringLiteral("A"));
  bar(frame)->validateVisibleItems();
  EXPECT_FALSE(bar(frame)->item("ToolbarItemID_Zoom")->isVisible()) << "held for page 1";
  EXPECT_FALSE(bar(frame)->fileControl()->isEnabled());

  // Ends the hold; once the events are handled, the items show the state of the open document
  // without another call from the test.
  StartupDeferral::release();
  QApplication::processEvents();
  EXPECT_FALSE(StartupDeferral::pending());
  EXPECT_TRUE(bar(frame)->item("ToolbarItemID_Zoom")->isVisible());
  EXPECT_TRUE(bar(frame)->fileControl()->isEnabled());
  EXPECT_EQ(bar(frame)->pageControl()->numPages(), 12);
}

TEST_F(FrameToolBarTest, StripSkipsMissingNamesAndNeverLeadsOrDoublesSeparators)
{
  registerButtons({"A", "B"});
  // The leading separator goes and "Missing" gives nothing. "A" and one separator follow, the
  // second in a row is dropped, then "B" and the closing separator stay: four items, two of them
  // buttons.
  YSCustomToolbarView strip(QStringList{"-", "Missing", "A", "-", "-", "B", "-"});
  const QList<QWidget*> items = strip.items();
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(qobject_cast<YSToolButtonView*>(items[0]));
  EXPECT_TRUE(qobject_cast<YSSeparator*>(items[1]));
  EXPECT_TRUE(qobject_cast<YSToolButtonView*>(items[2]));
  EXPECT_TRUE(qobject_cast<YSSeparator*>(items[3]));
  EXPECT_EQ(strip.buttons().size(), 2);
}

TEST_F(FrameToolBarTest, AnOverlongRowScrollsByStepsAndLosesItsArrowsWhenItFits)
{
  QStringList names;
  for (int i = 0; i < 12; ++i)
    names.append(QStringLiteral("Button%1").arg(i));
  registerButtons(names);
  QWidget window;
  auto* strip = new YSCustomToolbarView(names, &window);
  window.show();
  // Sized so that, with the arrows shown, the row is 120 points wider.
  int width = 300;
  // A first layout at 300 points, only to measure how much of the row does not fit.
  strip->setGeometry(0, 0, width, 79);
  QApplication::processEvents();
  YSScrollBarClipView* clip = strip->clipView();
  // Each point of extra width makes the overflow a point smaller. If 500 points were hidden, the
  // width would become 300 + 500 - 120 = 680 and leave 120 hidden.
  width += int(clip->documentLength() - clip->boundsLength()) - 120;
  strip->setGeometry(0, 0, width, 79);
  QApplication::processEvents();
  ASSERT_TRUE(strip->arrowsShown());
  ASSERT_EQ(clip->documentLength() - clip->boundsLength(), 120);
  EXPECT_FALSE(strip->navLeft()->isEnabled());

  QList<double> origins;
  // Each press moves the row by 50 points until the end: 50, 100, then 120 instead of 150, and the
  // fourth press changes nothing.
  for (int i = 0; i < 4; ++i) {
    strip->naviAction(strip->navRight());
    origins.append(clip->boundsOrigin());
  }
  EXPECT_EQ(origins, (QList<double>{50, 100, 120, 120}));
  EXPECT_FALSE(strip->navRight()->isEnabled());
  EXPECT_TRUE(strip->navLeft()->isEnabled());

  // Kept to show that the arrows are hidden and reused, not made again, when the row fits for a
  // while.
  YSNavigateButton* left = strip->navLeft();
  strip->setGeometry(0, 0, int(clip->documentLength()) + 200, 79);
  QApplication::processEvents();
  EXPECT_FALSE(strip->arrowsShown());
  strip->setGeometry(0, 0, width, 79);
  QApplication::processEvents();
  EXPECT_TRUE(strip->arrowsShown());
  EXPECT_EQ(strip->navLeft(), left) << "the same arrows come back";
}

// The rows of a grab that hold ink darker than the idle fill.
int inkedRows(const QImage& image)
{
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    bool inked = false;
    for (int x = 0; x < image.width() && !inked; ++x)
      inked = qGray(image.pixel(x, y)) < 160;
    // The inner loop stops at the first dark pixel, so a row adds one at most, however much ink it
    // holds.
    rows += inked;
  }
  return rows;
}

TEST(NavigateButtons, TipsRepeatAndGlyphsFollowTheirKind)
{
  struct Case {
    YSNavigateButton::Kind kind;
    const char* tipKey;
  };
  for (const Case& c : {Case{YSNavigateButton::Left, "tooltip_navigate_scroll_left"},
                        Case{YSNavigateButton::Right, "tooltip_navigate_scroll_right"},
                        Case{YSNavigateButton::Up, "tooltip_navigate_scroll_up"},
                        Case{YSNavigateButton::Down, "tooltip_navigate_scroll_down"}}) {
    // The keys serve only as a comparison: a tip equal to its key would mean that no text was
    // found for it.
    YSNavigateButton arrow(c.kind, QSizeF(15, 22));
    EXPECT_FALSE(arrow.toolTip().isEmpty()) << c.tipKey;
    EXPECT_NE(arrow.toolTip(), QLatin1String(c.tipKey)) << "a text, not its key";
    EXPECT_TRUE(arrow.autoRepeat()) << c.tipKey;
  }
  YSNavigateButton menu(YSNavigateButton::Menu, QSizeF(15, 22));
  EXPECT_TRUE(menu.toolTip().isEmpty());
  EXPECT_FALSE(menu.autoRepeat());

  // The arrows stand 12 points high; the menu glyph is a bar over a solid
  // triangle, unlike the down arrow.
  YSNavigateButton left(YSNavigateButton::Left, QSizeF(15, 22));
  YSNavigateButton down(YSNavigateButton::Down, QSizeF(15, 22));
  const QImage leftShot = left.grab().toImage();
  const QImage downShot = down.grab().toImage();
  const QImage menuShot = menu.grab().toImage();
  // The grab counts device pixels, so the rows are divided by the pixel ratio: 24 rows at ratio 2
  // are 12 points. The limit of 11 leaves a point for soft edges.
  EXPECT_GE(inkedRows(leftShot) * 1.0 / leftShot.devicePixelRatio(), 11.0);
  // Both buttons have the same size and both are idle, so a difference between the images comes
  // from the glyph.
  EXPECT_NE(menuShot, downShot);
}

// The arrows are stops of the keyboard loop: Tab reaches them and space
// presses them while navigation is on, but a click takes no focus.
TEST(NavigateButtons, TabReachesThemAndSpacePressesButAClickLeavesTheFocus)
{
  KeyboardNavigationWindow window;
  auto* box = new QVBoxLayout(&window);
  auto* other = new QPushButton(QStringLiteral("x"));
  auto* arrow = new YSNavigateButton(YSNavigateButton::Right, QSizeF(15, 22));
  box->addWidget(other);
  box->addWidget(arrow);
  int clicks = 0;
  QObject::connect(arrow, &QAbstractButton::clicked, [&clicks] { ++clicks; });
  window.show();
  window.activateWindow();
  // Focus and key events depend on the window being active, so the test stops here if it is not.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The loop is built after both widgets are in the window, so that it can include them.
  window.buildKeyViewLoop();
  EXPECT_TRUE(window.getHandle()->getKeyViews().contains(arrow));

  other->setFocus();
  QTest::mouseClick(arrow, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(window.focusWidget(), other) << "a click leaves the focus where it was";

  // Sets the focus directly with the reason that Tab gives; the loop check above covers that the
  // arrow is a stop.
  arrow->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(window.focusWidget(), arrow);
  // The space key is tested with navigation on. The mouse click has already counted one, so the
  // key brings the count to two.
  window.setNavigationEnabled(true);
  QTest::keyClick(arrow, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
}

} // namespace
