/*
 * Checks the view of a single document: its split view, side panels, format panel and notice
 * strip, and how these survive full screen. The fixture swaps in fake panel hosts before the frame
 * is made, opens document A in a shown window and keeps pointers to its view and host. Tests then
 * act on the view or send the client into and out of full screen, and compare the widgets with the
 * logs of the document and the host. What the view remembers between entering and leaving full
 * screen is checked on both sides of the trip.
 */
#include "DocTabTestSupport.h"

#include "Common/YSStackView.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"
#include "PageView/YSContentViewController.h"
#include "ToolBar/YSToolButton.h"
#include "UIDocView/YSDocBodyController.h"
#include "UIDocView/YSSplitView.h"
#include "UIToolbar/YSToolButtonView.h"

#include <QLabel>
#include <QPushButton>

#include <folvane/du.h>

#include <memory>

using namespace frame_test;

// A divider sits at the sum of the panes before it plus the thickness of the dividers before it,
// not counting its own.
TEST(SplitView, DividerPositionCountsPanesAndDividersBeforeIt)
{
  YSSplitView split(Qt::Horizontal);
  split.setDividerThickness(1);
  auto* only = new QWidget;
  only->setFixedWidth(100);
  split.addWidget(only);
  split.resize(100, 50);
  split.show();
  // A single pane has nothing to divide, so even index 0 has no position.
  EXPECT_EQ(split.getPositionOfDividerAt(0), std::nullopt);

  for (int width : {200, 50}) {
    auto* pane = new QWidget;
    pane->setFixedWidth(width);
    split.addWidget(pane);
  }
  // 100 + 1 + 200 + 1 + 50 is 352, so the fixed panes fill the width exactly.
  split.resize(352, 50);
  // Lets the layout settle before positions are read.
  QApplication::processEvents();
  struct Case {
    int index;
    std::optional<double> position;
  };
  // Divider 0 sits at 100 and divider 1 at 100 + 1 + 200 = 301. Three panes have two dividers, so
  // -1 and 2 are out of range and give no value.
  for (const Case& c :
       {Case{-1, std::nullopt}, Case{0, 100.0}, Case{1, 301.0}, Case{2, std::nullopt}})
    EXPECT_EQ(split.getPositionOfDividerAt(c.index), c.position) << c.index;

  // Stacked panes count their heights.
  YSSplitView stacked(Qt::Vertical);
  stacked.setDividerThickness(3);
  for (int height : {40, 60}) {
    auto* pane = new QWidget;
    pane->setFixedHeight(height);
    stacked.addWidget(pane);
  }
  // 40 + 3 + 60 is 103. Divider 0 sits at 40, because its own thickness of 3 does not count.
  stacked.resize(80, 103);
  stacked.show();
  QApplication::processEvents();
  EXPECT_EQ(stacked.getPositionOfDividerAt(0), 40.0);
}

// Adds a fake panel host to the document tab fixture. The host pointers are borrowed from the
// views that asked for them and are of no use after the window is gone.
class DocViewTest : public DocTabTest {
protected:
  void SetUp() override
  {
    // Has to be in place before the base makes the frame and before the document is opened, or the
    // view would get another kind of host.
    YSPanelHostHooks::makeHost.install([this] {
      hosts.push_back(new FakePanelHost(&hostLog));
      return hosts.back();
    });
    DocTabTest::SetUp();
    doc = &openDoc(QStringLiteral("A"));
    view = qobject_cast<YSDocViewController*>(client->getDocViewController(doc));
    showWindow(900, 600);
    // The unchecked cast holds because the hook above supplies a FakePanelHost.
    host = static_cast<FakePanelHost*>(view->getPanelViewController());
  }

  void TearDown() override
  {
    // The window goes first, while the hook still works. The hook is then emptied, since its
    // lambda holds this fixture.
    DocTabTest::TearDown();
    YSPanelHostHooks::makeHost.install({});
  }

  QStringList hostLog;
  std::vector<FakePanelHost*> hosts;
  FakeDoc* doc = nullptr;
  YSDocViewController* view = nullptr;
  FakePanelHost* host = nullptr;
};

TEST_F(DocViewTest, AnswersForItsDocumentBodyAndPane)
{
  ASSERT_NE(view, nullptr);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(view->getDoc(), doc);
  EXPECT_EQ(view->getActiveDoc(), doc);
  // No segment is selected at first, which is reported as -1.
  EXPECT_EQ(view->getSelectedMainSegment(), -1);
  EXPECT_EQ(view->getWindow(), window.data());
  EXPECT_NE(view->getTabViewItem(), nullptr);
  EXPECT_EQ(view->getSplitView(), view->bodyview()->splitView());
  EXPECT_EQ(view->getPanelView(), host->view());
  EXPECT_EQ(view->getCurrentPanel(), QStringLiteral("Thumbnail"));
  EXPECT_TRUE(view->isPanelVisibleWithName(QStringLiteral("Thumbnail")));
  ASSERT_NE(view->getContentViewController(), nullptr);
  EXPECT_EQ(view->getPageView(), view->getContentViewController()->pageView());
  // The attachment button learnt its image when the body loaded.
  EXPECT_TRUE(hostLog.contains(QStringLiteral("Attachment image panel_attachments_32")));

  // The sidebar is pane 0: divider 0 sits at its width.
  EXPECT_EQ(view->bodyview()->splitView()->getPositionOfDividerAt(0), host->view()->width());

  view->setSelectedMainSegment(4);
  EXPECT_EQ(view->getSelectedMainSegment(), 4);
  view->setRulesVisibleWithShow(true);
  EXPECT_TRUE(view->isRulesVisible());

  // Neither way of clearing changes which panel is current.
  view->clearPanels();
  view->clearPanelWithName(QStringLiteral("Thumbnail"));
  EXPECT_EQ(view->getCurrentPanel(), QStringLiteral("Thumbnail"));

  // The view can lose its document while its tab is still there, and then answers null for both.
  view->setDocWithDoc(nullptr);
  EXPECT_EQ(view->getDoc(), nullptr);
  EXPECT_EQ(view->getActiveDoc(), nullptr);

  // Option+Tab reaches the notice strip until the tab closes.
  auto* main = qobject_cast<KeyboardNavigationMainWindow*>(window.data());
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->childItems().contains(view->noitceview()));
  // Before this call the strip is among the window's keyboard stops; leaving it there would keep a
  // pointer to a view that is going away.
  view->onClose();
  EXPECT_FALSE(main->childItems().contains(view->noitceview()));

  // The tab item goes with its tab; the controller stays with its document.
  client->hideWithDoc(doc);
  EXPECT_EQ(view->getTabViewItem(), nullptr);
}

TEST_F(DocViewTest, HidingANamedPanelClosesWhicheverIsOpen)
{
  // Asks to hide Bookmark while Thumbnail is open. Thumbnail is the one deselected, and the
  // sidebar itself stays shown.
  view->showPanelWithName(QStringLiteral("Bookmark"), false);
  EXPECT_EQ(hostLog.last(), QStringLiteral("deselect Thumbnail"));
  EXPECT_TRUE(view->isPanelShown());

  view->setPanelShownWithShow(false);
  EXPECT_FALSE(view->isPanelShown());
  // With the sidebar collapsed no panel counts as visible, whatever is selected in it.
  EXPECT_FALSE(view->isPanelVisibleWithName(QStringLiteral("Bookmark")));
  view->showPanelWithName(QStringLiteral("Bookmark"), true);
  EXPECT_TRUE(view->isPanelShown());
  EXPECT_TRUE(view->isPanelVisibleWithName(QStringLiteral("Bookmark")));
}

TEST_F(DocViewTest, FullScreenRoundTripRestoresTheFormatPanel)
{
  QWidget* format = new QLabel(QStringLiteral("format"));
  doc->canFormat = true;
  // Leaving full screen asks the document for its panel and not the view. This callback answers by
  // handing the view the same widget again.
  doc->onShowFormatPanel = [this, format](bool) { view->showFormatPanel(format); };

  view->showFormatPanel(format);
  ASSERT_TRUE(view->isFormatPanelShown());
  // Measured while the sidebar is still open, since the next line collapses it.
  const int sidebarWidth = host->view()->width();
  view->setPanelShownWithShow(false);
  const QPixmap before = window->grab();
  saveShot(before, QStringLiteral("format_panel_before.png"));

  client->enterFullScreen();
  EXPECT_FALSE(view->isFormatPanelShown());
  EXPECT_FALSE(view->isPanelShown());
  // Holds true for a panel that was open on entering; an empty value means that nothing is
  // remembered, as checked after leaving.
  EXPECT_EQ(view->bodyview()->isFormatShownSave(), true);
  EXPECT_TRUE(view->getContentViewController()->isFullScreen());

  log.clear();
  client->exitFullScreen();
  // Exactly one request, so the panel is not reopened twice.
  EXPECT_EQ(log, QStringList{QStringLiteral("format panel A")});
  EXPECT_TRUE(view->isFormatPanelShown());
  // A sidebar collapsed before full screen comes back expanded, as wide
  // as it was.
  EXPECT_TRUE(view->isPanelShown());
  EXPECT_EQ(host->view()->width(), sidebarWidth);
  EXPECT_EQ(view->bodyview()->isFormatShownSave(), std::nullopt);
  EXPECT_FALSE(view->getContentViewController()->isFullScreen());
  saveShot(window->grab(), QStringLiteral("format_panel_after.png"));

  // Shown or hidden during full screen: nothing is re-opened.
  for (bool showDuring : {true, false}) {
    // Both turns end with the panel hidden, once after showing it and once without. Either way the
    // panel was touched during full screen, which cancels the saved state.
    client->enterFullScreen();
    if (showDuring)
      view->showFormatPanel(format);
    else
      view->hideFormatPanel();
    view->hideFormatPanel();
    log.clear();
    client->exitFullScreen();
    EXPECT_TRUE(log.isEmpty()) << showDuring;
    EXPECT_FALSE(view->isFormatPanelShown()) << showDuring;
    // Opens the panel again so that the next turn, and the check after the loop, enter full screen
    // with something to remember.
    view->showFormatPanel(format);
  }

  // A document that cannot show one is not asked.
  doc->canFormat = false;
  client->enterFullScreen();
  log.clear();
  client->exitFullScreen();
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(DocViewTest, NoticeStripHidesWithFullScreenAndTheBarButtonFollows)
{
  // Belongs to no tab, so it shows how a view starts out before its widgets are loaded.
  YSDocViewController fresh(doc);
  EXPECT_EQ(fresh.noitceviewFullShow(), YSDocViewController::kNoticeNothingRemembered);
  // Set before the view is loaded: the text has to be kept and applied on loading, and must not
  // show the strip by itself.
  fresh.showNoticeText(QStringLiteral("Early"));
  fresh.view();
  EXPECT_TRUE(fresh.noitceview()->isHidden());
  EXPECT_EQ(fresh.noitce_tip()->text(), QStringLiteral("Early"));
  // Made without a document, it starts in a different notice state from one made with a document.
  YSDocViewController plain;
  EXPECT_EQ(plain.noitceviewFullShow(), YSDocViewController::kNoticeUninitialised);
  EXPECT_EQ(plain.getDoc(), nullptr);

  view->showNoticeText(QStringLiteral("This document has fields."));
  // The shared pointers stay in this test, and the view is given plain pointers, so the buttons
  // have to last as long as the strip uses them.
  auto labelled = std::make_shared<YSToolButton>(DUAtomFromString("Highlight"), nullptr);
  labelled->setLabelString(QStringLiteral("Highlight"));
  auto small = std::make_shared<YSToolButton>(DUAtomFromString("NoticeClose"), nullptr);
  // The last argument picks the look: false gives a label without an image, true a small button
  // without a label.
  view->addNoticeButton(labelled.get(), false);
  view->addNoticeButton(small.get(), true);
  const QList<QWidget*> views = view->noitce_btns()->views();
  ASSERT_EQ(views.size(), 2);
  const auto* labelView = qobject_cast<YSToolButtonView*>(views[0]);
  const auto* smallView = qobject_cast<YSToolButtonView*>(views[1]);
  ASSERT_TRUE(labelView && smallView);
  EXPECT_EQ(labelView->getSizeMode(), YSToolButtonView::OnlyLabel);
  EXPECT_TRUE(labelView->showLabel());
  EXPECT_EQ(smallView->getSizeMode(), YSToolButtonView::Small16);
  EXPECT_FALSE(smallView->showLabel());
  view->showNoticeBar(true);
  EXPECT_FALSE(view->noitceview()->isHidden());
  // The bar's button only offers a strip that can be brought back, so it is hidden while the strip
  // is showing.
  EXPECT_TRUE(host->noticeButtonHidden);
  settle();
  saveShot(window->grab(), QStringLiteral("notice_strip.png"));

  // Full screen takes the strip away and brings it back.
  client->enterFullScreen();
  EXPECT_TRUE(view->noitceview()->isHidden());
  EXPECT_EQ(view->noitceviewFullShow(), YSDocViewController::kNoticeBackAfterFullScreen);
  client->exitFullScreen();
  EXPECT_FALSE(view->noitceview()->isHidden());
  EXPECT_EQ(view->noitceviewFullShow(), YSDocViewController::kNoticeNothingRemembered);

  // Hidden with buttons left: the bar's notice button offers it again.
  view->showNoticeBar(false);
  EXPECT_FALSE(host->noticeButtonHidden);
  view->clearNoticeButtons();
  EXPECT_TRUE(view->noitce_btns()->views().isEmpty());
  // With no buttons left there is nothing to offer again, so the bar's button goes as well.
  EXPECT_TRUE(host->noticeButtonHidden);

  // A hidden strip stays hidden after full screen.
  client->enterFullScreen();
  client->exitFullScreen();
  EXPECT_TRUE(view->noitceview()->isHidden());
}

TEST_F(DocViewTest, ExitingFullScreenLeavesTabsThatNeverEnteredAlone)
{
  FakeDoc& other = openDoc(QStringLiteral("B"));
  auto* second = qobject_cast<YSDocViewController*>(client->getDocViewController(&other));
  // B's strip is shown and then A's tab selected, so only A goes through full screen. B has
  // nothing remembered, and leaving must not take that as a reason to hide its strip.
  second->showNoticeBar(true);
  client->tabSelectAt(1);
  client->enterFullScreen();
  client->exitFullScreen();
  EXPECT_FALSE(second->noitceview()->isHidden());
  EXPECT_EQ(second->noitceviewFullShow(), YSDocViewController::kNoticeNothingRemembered);
}
