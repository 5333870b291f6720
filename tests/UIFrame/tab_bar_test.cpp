/*
 * Drives the tab bar through a real client and window with fake documents: layout, scrolling,
 * dragging, menus, keyboard and mouse, and the window title that follows the selected tab. Most
 * checks go in a circle: an event or call reaches the bar or a tab, the client changes its tabs or
 * selection, and the test reads the result back from titles, geometry or the log. Index 0 is the
 * start tab, which has no document, so opened documents count from 1. Tests that read geometry
 * show the window first, since positions are settled only by layout.
 */
#include "DocTabTestSupport.h"

#include "Common/YSStackView.h"
#include "DVAPI/FrameBridge.h"
#include "UITabbar/YSCloseButton.h"
#include "UITabbar/YSNavigateButton.h"
#include "UITabbar/YSNewButton.h"
#include "UITabbar/YSScrollBarView.h"
#include "UITabbar/YSSecureButton.h"

#include <QDragMoveEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

using namespace frame_test;

namespace {

// Builds what a dragged tab carries, the file path and the title, each as UTF-8 under its own
// format. The object has no parent, so the caller must delete it; the tests hold it in a
// unique_ptr.
QMimeData* tabDrag(const QString& path, const QString& title)
{
  auto* data = new QMimeData;
  data->setData(QStringLiteral("custom.tab.file"), path.toUtf8());
  data->setData(QStringLiteral("custom.tab.title"), title.toUtf8());
  return data;
}

// A point at fraction fx of tab index's width, in bar coordinates.
QPointF onTab(YSTabBar* bar, int index, double fx)
{
  // Going through mapTo takes the scroll position into account. For a tab 120 wide, a fraction of
  // 0.75 is 90 points from its left edge, at half its height.
  YSTabButton* tab = bar->tabButtons().at(index);
  return tab->mapTo(bar, QPointF(tab->width() * fx, tab->height() / 2.0));
}

// A drag that enters the bar over its own tab and moves to at: what the
// bar answers to the move.
int dragTo(YSTabBar* bar, QMimeData* data, int fromTab, const QPointF& at)
{
  // The enter event goes first, as in a real drag, a quarter of the way into the tab that is being
  // dragged.
  QDragEnterEvent enter(onTab(bar, fromTab, 0.25).toPoint(), Qt::MoveAction, data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(bar, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  // Folds the event's two answers into the bar's own constants: a move accepted with some other
  // drop action counts as kDragNone.
  return move.isAccepted() && move.dropAction() == Qt::MoveAction ? YSTabBar::kDragMove
                                                                  : YSTabBar::kDragNone;
}

// Adds a crowded tab bar to the common fixture, for tests in which the strip has to scroll.
class TabBarTest : public DocTabTest {
protected:
  // Twelve documents after the selected start tab, 520 points wide.
  void openTwelveTabsInANarrowWindow()
  {
    for (int i = 1; i <= 12; ++i)
      openDoc(QStringLiteral("Doc %1").arg(i));
    showWindow(520, 400);
    // Opening a document selects its tab, so going back to the start tab brings the strip to its
    // beginning, where the scroll tests expect origin 0.
    client->tabSelectAt(0);
    settle();
  }
};

} // namespace

TEST_F(DocTabTest, TwoDocumentFrameShowsItsTabsAndTitle)
{
  openDoc(QStringLiteral("Alpha"));
  FakeDoc& beta = openDoc(QStringLiteral("Beta"));
  showWindow(900, 600);

  YSTabBar* bar = client->tabBar();
  EXPECT_EQ(bar->height(), 26);
  EXPECT_EQ(titles(), (QStringList{"Start", "Alpha", "Beta"}));
  // The document opened last is the selected one, and only its tab shows a close button.
  ASSERT_EQ(client->selectedTabIndex(), 2);
  EXPECT_TRUE(client->tabButtonAt(2)->isSelected());
  EXPECT_FALSE(client->tabButtonAt(1)->isSelected());
  EXPECT_FALSE(client->tabButtonAt(2)->closeButton()->isHidden());
  EXPECT_TRUE(client->tabButtonAt(1)->closeButton()->isHidden());

  // The plus follows the last tab, one separator line after it.
  YSNewButton* plus = bar->newButton();
  ASSERT_NE(plus, nullptr);
  const QRect last = client->tabButtonAt(2)->geometry();
  // QRect::right() is the last pixel inside, so + 1 would touch the tab and + 2 leaves one pixel
  // for the separator. A tab from 0 to 119 has its line at 120 and the plus at 121.
  EXPECT_EQ(plus->geometry().left(), last.right() + 2);
  EXPECT_EQ(plus->size(), QSize(26, 26));
  // At 900 points all tabs fit, so both arrows are hidden, while the button for the tab list
  // stays.
  EXPECT_TRUE(bar->navLeft()->isHidden());
  EXPECT_TRUE(bar->navRight()->isHidden());
  EXPECT_FALSE(bar->navMenu()->isHidden());

  auto* view = qobject_cast<YSDocViewController*>(client->getDocViewController(&beta));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->noitceview(), nullptr);
  // The notice strip is there but hidden for a document that has just been opened.
  EXPECT_TRUE(view->noitceview()->isHidden());
  EXPECT_NE(view->getPageView(), nullptr);
  EXPECT_TRUE(view->isPanelShown());

  EXPECT_EQ(window->windowTitle(),
            QStringLiteral("Beta - ") + QApplication::applicationDisplayName());
  const QString path = saveShot(window->grab(), QStringLiteral("two_documents.png"));
  EXPECT_TRUE(QFileInfo(path).size() > 0) << path.toStdString();
}

// Walks the strip from one end to the other and back. An arrow is enabled only while there is
// something left to scroll to on its side.
TEST_F(TabBarTest, TwelveTabsInANarrowWindowScrollWithTheArrows)
{
  openTwelveTabsInANarrowWindow();

  YSTabBar* bar = client->tabBar();
  YSScrollBarClipView* clip = bar->clipView();
  ASSERT_FALSE(bar->navLeft()->isHidden());
  ASSERT_FALSE(bar->navRight()->isHidden());
  EXPECT_EQ(clip->boundsOrigin(), 0);
  EXPECT_FALSE(bar->navLeft()->isEnabled());
  EXPECT_TRUE(bar->navRight()->isEnabled());
  saveShot(window->grab(), QStringLiteral("twelve_tabs.png"));

  bar->naviAction(bar->navRight());
  // One click on an arrow moves the strip by 50 points.
  EXPECT_EQ(clip->boundsOrigin(), 50);
  EXPECT_TRUE(bar->navLeft()->isEnabled());
  bar->naviAction(bar->navLeft());
  EXPECT_EQ(clip->boundsOrigin(), 0);
  EXPECT_FALSE(bar->navLeft()->isEnabled());

  // The right arrow stops with the plus fully in view at the right edge.
  for (int i = 0; i < 100 && bar->navRight()->isEnabled(); ++i)
    bar->naviAction(bar->navRight());
  // The loop gives up after 100 clicks, so an arrow that never turns itself off fails here instead
  // of hanging the test.
  EXPECT_FALSE(bar->navRight()->isEnabled());
  EXPECT_EQ(clip->boundsOrigin(), clip->documentLength() - clip->boundsLength());
  const QRect plus = bar->newButton()->geometry();
  // Subtracting the origin turns the plus's place in the strip into a place in the visible part.
  // Its right edge then equals the visible length, so nothing is cut off and no gap is left.
  EXPECT_EQ(plus.right() + 1 - clip->boundsOrigin(), clip->boundsLength());

  // Selecting a tab out of view brings its nearer edge to the strip's edge.
  bar->naviAction(bar->navLeft());
  for (int i = 0; i < 100 && bar->navLeft()->isEnabled(); ++i)
    bar->naviAction(bar->navLeft());
  // From the far left, tab 8 lies out of view on the right, so its right edge is the nearer one.
  // If it covered 960 to 1079 and 400 points were visible, the origin would become 1080 - 400 =
  // 680.
  client->tabSelectAt(8);
  settle();
  const QRect eighth = client->tabButtonAt(8)->geometry();
  EXPECT_EQ(clip->boundsOrigin(), eighth.right() + 1 - clip->boundsLength());
  // Tab 2 is now out of view on the left, so its left edge becomes the origin.
  client->tabSelectAt(2);
  settle();
  EXPECT_EQ(clip->boundsOrigin(), client->tabButtonAt(2)->geometry().left());
}

// The tabs change places during the drag move itself, with no drop event sent. A neighbour gives
// way only once the pointer has passed its middle.
TEST_F(DocTabTest, DraggingATabMovesItAlongBeforeTheDrop)
{
  openDoc(QStringLiteral("A"));
  openDoc(QStringLiteral("B"));
  openDoc(QStringLiteral("C"));
  showWindow(900, 600);
  YSTabBar* bar = client->tabBar();
  const QString pathA = QStringLiteral("/docs/A.pdf");

  // A pointer position, as a tab and a fraction of its width, and the answer expected from the
  // bar.
  struct Case {
    const char* what;
    int tab;
    double fx;
    int answer;
  };
  // Tab 1 is A; none of these reach past a neighbour's middle.
  for (const Case& c : {Case{"its own left half", 1, 0.25, YSTabBar::kDragNone},
                        Case{"its own right half", 1, 0.75, YSTabBar::kDragNone},
                        Case{"the next tab's left half", 2, 0.25, YSTabBar::kDragNone}}) {
    // The drag events only borrow the data, so it has to outlive the dragTo call.
    std::unique_ptr<QMimeData> data(tabDrag(pathA, QStringLiteral("A")));
    EXPECT_EQ(dragTo(bar, data.get(), 1, onTab(bar, c.tab, c.fx)), c.answer) << c.what;
    EXPECT_EQ(titles(), (QStringList{"Start", "A", "B", "C"})) << c.what;
  }

  // Past the middle of B: A moves to index 2 at once.
  std::unique_ptr<QMimeData> data(tabDrag(pathA, QStringLiteral("A")));
  // The same neighbour refused the move at 0.25 and yields at 0.75, since its middle lies between
  // them.
  EXPECT_EQ(dragTo(bar, data.get(), 1, onTab(bar, 2, 0.75)), YSTabBar::kDragMove);
  EXPECT_EQ(titles(), (QStringList{"Start", "B", "A", "C"}));
  // The client's documents are reordered together with the tabs, and the selection ends on the
  // dragged tab at its new index.
  EXPECT_EQ(client->documentAt(2)->filePath(), pathA);
  EXPECT_EQ(client->selectedTabIndex(), 2);

  // Before the start tab: the start tab stays first.
  data.reset(tabDrag(QStringLiteral("/docs/C.pdf"), QString()));
  // C is dropped on index 0 but lands at 1, and A and B each move one place to the right. The path
  // alone identifies the tab, so the empty title does no harm.
  EXPECT_EQ(dragTo(bar, data.get(), 3, onTab(bar, 0, 0.25)), YSTabBar::kDragMove);
  EXPECT_EQ(titles(), (QStringList{"Start", "C", "B", "A"}));

  // A tab of another window is accepted but moves nothing; a drag without
  // a file is refused.
  data.reset(tabDrag(QStringLiteral("/elsewhere/X.pdf"), QStringLiteral("X")));
  // From here the bar is asked directly, without events, which gives its answer as a return value.
  EXPECT_EQ(bar->draggingUpdated(data.get(), onTab(bar, 1, 0.75)), YSTabBar::kDragMove);
  EXPECT_EQ(titles(), (QStringList{"Start", "C", "B", "A"}));
  data.reset(tabDrag(QString(), QStringLiteral("A")));
  EXPECT_EQ(bar->draggingUpdated(data.get(), onTab(bar, 1, 0.75)), YSTabBar::kDragNone);
  EXPECT_EQ(bar->draggingUpdated(data.get(), QPointF(10, 100)), YSTabBar::kDragNone);
}

// Holding a drag near an end of the strip scrolls it, and the step grows as the pointer gets
// closer to that end.
TEST_F(TabBarTest, DraggingNearTheEndsScrollsTheStrip)
{
  openTwelveTabsInANarrowWindow();
  YSTabBar* bar = client->tabBar();
  YSScrollBarClipView* clip = bar->clipView();
  std::unique_ptr<QMimeData> data(tabDrag(QStringLiteral("/docs/Doc 1.pdf"), "Doc 1"));

  // The strip does not begin at the bar's left edge, so its own x is added to get a point 5 short
  // of its right end in bar coordinates.
  const double x = bar->scrollStrip()->x() + clip->boundsLength() - 5;
  bar->draggingUpdated(data.get(), QPointF(x, 10));
  // At 5 points from the right end the strip moves on by 10.
  EXPECT_EQ(clip->boundsOrigin(), 10);
  EXPECT_TRUE(bar->navLeft()->isEnabled());
  bar->draggingUpdated(data.get(), QPointF(bar->scrollStrip()->x() + 12, 10));
  // At 12 points from the left end it moves back by only 3, from 10 to 7.
  EXPECT_EQ(clip->boundsOrigin(), 7);
}

TEST_F(DocTabTest, TabListMenuChecksTheSelectedTabAndSelectsTheChosenOne)
{
  openDoc(QStringLiteral("A"));
  openDoc(QStringLiteral("B"));
  // The menu is handed over to the caller, which has to delete it.
  std::unique_ptr<QMenu> menu(client->tabBar()->makeTabListMenu());
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  // One item for each tab in tab order, the start tab included, so the item index is also the tab
  // index.
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items.at(1)->text(), QStringLiteral("A"));
  EXPECT_FALSE(items.at(1)->isChecked());
  EXPECT_TRUE(items.at(2)->isChecked());
  items.at(1)->trigger();
  EXPECT_EQ(client->selectedTabIndex(), 1);
}

// The bar gets its popup menu from the host through the bridge. The menu opens on the release of
// the right button, or of the left one with Meta held, and not on a plain left click.
TEST_F(DocTabTest, RightClicksShowTheTabBarMenu)
{
  QMenu tabBarMenu;
  tabBarMenu.addAction(QStringLiteral("Close"));
  // A static can be used in the lambda below without a capture, so the lambda stays convertible to
  // a plain function pointer. It is set anew on each run because the menu itself is a local.
  static QMenu* gMenu = nullptr;
  gMenu = &tabBarMenu;
  YSFrameBridgeProcs procs;
  procs.tabBarPopupMenu = [] { return static_cast<void*>(gMenu); };
  YSSetFrameBridgeProcs(procs);
  openDoc(QStringLiteral("A"));
  openDoc(QStringLiteral("B"));
  showWindow(900, 600);
  YSTabBar* bar = client->tabBar();

  const auto release = [](QWidget* target, QPointF at, Qt::MouseButton button,
                          Qt::KeyboardModifiers modifiers) {
    // The first button argument is the one let go; the second lists those still held, and here
    // there are none.
    QMouseEvent event(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton,
                      modifiers);
    QApplication::sendEvent(target, &event);
  };
  // This point, 60 in from the right end, lies beyond the last tab and the plus, so the bar itself
  // gets the click.
  const QPointF empty(bar->width() - 60, 10);
  release(bar, empty, Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(tabBarMenu.isVisible());
  release(bar, empty, Qt::RightButton, Qt::NoModifier);
  EXPECT_TRUE(tabBarMenu.isVisible());
  // Hidden again after each check, so that the next one cannot pass on a menu left open.
  tabBarMenu.hide();
  release(bar, empty, Qt::LeftButton, Qt::MetaModifier);
  EXPECT_TRUE(tabBarMenu.isVisible());
  tabBarMenu.hide();

  // On a tab: selected first, then the menu.
  release(client->tabButtonAt(1), QPointF(20, 10), Qt::RightButton, Qt::NoModifier);
  EXPECT_EQ(client->selectedTabIndex(), 1);
  EXPECT_TRUE(tabBarMenu.isVisible());
  tabBarMenu.hide();
  // The bridge must forget the menu before the local it points to goes away.
  YSSetFrameBridgeProcs({});
}

TEST_F(DocTabTest, NewTabButtonComesWithTheFirstTabAndAsksForABlankDocument)
{
  YSTabBar* bar = client->tabBar();
  // Asks the stack anew on each call, since the test adds and removes tabs between the checks.
  const auto trailing = [bar] { return bar->tabStack()->viewsInGravity(YSStackView::Trailing); };
  ASSERT_EQ(trailing().size(), 1); // after the start tab
  // Removing the last remaining tab also takes the plus away, and with no tabs there is no list
  // menu to build.
  client->tabRemoveAt(0);
  EXPECT_TRUE(trailing().isEmpty());
  EXPECT_TRUE(bar->tabButtons().isEmpty());
  EXPECT_EQ(bar->makeTabListMenu(), nullptr);
  openDoc(QStringLiteral("A"));
  openDoc(QStringLiteral("B"));
  // Two tabs were opened after the bar was empty, but the plus is put in only once.
  ASSERT_EQ(trailing().size(), 1);
  EXPECT_EQ(trailing().first(), bar->newButton());
  EXPECT_EQ(bar->newButton()->toolTip(), QStringLiteral("New Blank PDF"));

  bar->newButton()->click();
  EXPECT_EQ(registry.newDocuments, 1);
  // A request that yields no document is counted and adds nothing.
  EXPECT_TRUE(registry.added.empty());
  FakeDoc& blank = makeDoc(QStringLiteral("Untitled"));
  registry.newDocumentAnswer = &blank;
  bar->newButton()->click();
  // Once the registry answers with a document, the click also adds it, and just that one.
  EXPECT_EQ(registry.added, std::vector<YSFrameDocument*>{&blank});
}

TEST(NewButton, PlusStaysCentredOnTheShorterSide)
{
  struct Case {
    QRectF bounds;
    double arm;
  };
  // Each arm is 0.45 of the shorter side: 26 gives 11.7, and 40 by 20 gives 9.
  for (const Case& c : {Case{{0, 0, 26, 26}, 11.7}, Case{{0, 0, 40, 20}, 9}}) {
    const QLineF h = YSNewButton::horizontalArm(c.bounds);
    const QLineF v = YSNewButton::verticalArm(c.bounds);
    EXPECT_NEAR(h.length(), c.arm, 1e-9);
    EXPECT_NEAR(v.length(), c.arm, 1e-9);
    EXPECT_EQ(h.center(), c.bounds.center());
    EXPECT_EQ(v.center(), c.bounds.center());
  }
}

TEST_F(DocTabTest, CloseButtonShowsOnTheSelectedOrHoveredTabOnly)
{
  openDoc(QStringLiteral("A"));
  openDoc(QStringLiteral("B"));
  showWindow(900, 600);
  // B was opened last, so A is not selected and hover alone decides about its close button.
  YSTabButton* a = client->tabButtonAt(1);
  YSTabButton* start = client->tabButtonAt(0);
  EXPECT_TRUE(a->closeButton()->isHidden());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(a, &enter);
  EXPECT_FALSE(a->closeButton()->isHidden());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(a, &leave);
  EXPECT_TRUE(a->closeButton()->isHidden());
  // The start tab is now both hovered and selected, and its close button still stays hidden.
  QApplication::sendEvent(start, &enter);
  client->tabSelectAt(0);
  EXPECT_TRUE(start->closeButton()->isHidden());

  // A middle click closes without selecting.
  QMouseEvent middle(QEvent::MouseButtonRelease, QPointF(5, 5), a->mapToGlobal(QPointF(5, 5)),
                     Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
  // Cleared so that the whole log can be compared: anything logged besides the closing of A would
  // fail the check.
  log.clear();
  QApplication::sendEvent(a, &middle);
  EXPECT_EQ(log, QStringList{QStringLiteral("close A")});
  EXPECT_EQ(titles(), (QStringList{"Start", "B"}));
}

TEST_F(DocTabTest, SpaceSelectsAFocusedTabAndClosesItThroughItsCloseButtonWithAnyModifier)
{
  openDoc(QStringLiteral("A"));
  openDoc(QStringLiteral("B"));
  showWindow(900, 600);
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    // Each round starts from B, so that the selection of A is due to this round's key press.
    client->tabSelectAt(2);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, modifiers, QStringLiteral(" "));
    QApplication::sendEvent(client->tabButtonAt(1), &space);
    EXPECT_EQ(client->selectedTabIndex(), 1) << modifiers;
  }
  log.clear();
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
  // The key goes to the close button itself and not to the tab, which is why it closes where the
  // loop above only selected.
  QApplication::sendEvent(client->tabButtonAt(1)->closeButton(), &space);
  // value(0) gives an empty string for an empty log, so a missing entry fails the check and does
  // not go out of range.
  EXPECT_EQ(log.value(0), QStringLiteral("close A"));
  EXPECT_EQ(titles(), (QStringList{"Start", "B"}));
}

TEST_F(DocTabTest, UpdateTitleAsksTheDocumentForItsTabTitle)
{
  FakeDoc& doc = openDoc(QStringLiteral("A"));
  YSTabButton* tab = client->tabButtonAt(1);
  doc.tabTitle = QStringLiteral("A (secured) *");
  // Changing the document does not reach the tab by itself; updateTitle fetches the new text and,
  // as A is selected, the window title follows.
  tab->updateTitle();
  EXPECT_EQ(tab->title(), QStringLiteral("A (secured) *"));
  EXPECT_EQ(window->windowTitle(),
            QStringLiteral("A (secured) * - ") + QApplication::applicationDisplayName());
  doc.tabTitle = QString();
  tab->updateTitle();
  // An empty title is replaced by a single space, so the label is never left without text.
  EXPECT_EQ(tab->title(), QStringLiteral(" "));
  // The start tab has no document to ask.
  client->tabButtonAt(0)->updateTitle();
  EXPECT_EQ(client->tabButtonAt(0)->title(), QStringLiteral("Start"));
}

TEST_F(DocTabTest, TabWidthFollowsTheTitleBetweenOnceAndTwiceTheBase)
{
  openDoc(QStringLiteral("A"));
  YSTabButton* tab = client->tabButtonAt(1);
  // The short title would need less than the base of 120, so the base holds.
  EXPECT_EQ(tab->sizeHint().width(), 120);
  tab->setTitle(QString(200, QLatin1Char('x')));
  // Two hundred letters need far more room, and the width stops at 240, twice the base.
  EXPECT_EQ(tab->sizeHint().width(), 240);
  tab->setTitle(QString());
  EXPECT_EQ(tab->title(), QStringLiteral(" "));
  // The space that stands in for an empty title does not turn up as a tooltip.
  EXPECT_TRUE(tab->toolTip().isEmpty());
}

TEST_F(DocTabTest, SelectedTabTitlesTheWindow)
{
  FakeDoc& cloudDoc = openDoc(QStringLiteral("Report"));
  // A document with a cloud source gets "(opened from ...)" between its title and the application
  // name.
  cloudDoc.cloud = QStringLiteral("Drive");
  const QString name = QApplication::applicationDisplayName();
  YSTabButton* tab = client->tabButtonAt(1);
  tab->validateFrameTitle();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Report (opened from Drive) - ") + name);

  // Set on the label directly, because setTitle would put a space in place of the empty text. With
  // no text at all the window shows the application name alone, without the dash.
  tab->label()->setText(QString());
  tab->validateFrameTitle();
  EXPECT_EQ(window->windowTitle(), name);

  // Qt falls back from the display name to the application name, so both have to be cleared to get
  // an empty result.
  QApplication::setApplicationDisplayName(QString());
  QApplication::setApplicationName(QString());
  tab->setTitle(QStringLiteral("Plain"));
  cloudDoc.cloud = QString();
  tab->validateFrameTitle();
  // Qt may still supply a name of its own after both are cleared. The expected title then uses
  // that name, and the built-in one counts only if the display name is really empty.
  const QString fallback =
      QApplication::applicationDisplayName().isEmpty()
          ? QStringLiteral("Plain - Vestrail Tessarin for Linux")
          : QStringLiteral("Plain - ") + QApplication::applicationDisplayName();
  EXPECT_EQ(window->windowTitle(), fallback);
  // These names belong to the whole application, so they are put back for the tests that run later
  // in the same process.
  QApplication::setApplicationName(QStringLiteral("frame_tests"));
  QApplication::setApplicationDisplayName(name);

  // The same state again redraws nothing and titles nothing.
  window->setWindowTitle(QStringLiteral("kept"));
  // The tab is already selected, so the call returns without touching the title that was just set
  // by hand.
  tab->setIsSelected(true);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("kept"));
}

TEST_F(DocTabTest, DraggedTabCarriesPathAndTitleAndAFadedPicture)
{
  openDoc(QStringLiteral("A"));
  showWindow(900, 600);
  YSTabButton* tab = client->tabButtonAt(1);
  // The caller owns the data. A tab without a document has no path to carry and returns null, as
  // the start tab shows below.
  std::unique_ptr<QMimeData> data(tab->dragMimeData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->formats(), (QStringList{"custom.tab.file", "custom.tab.title"}));
  EXPECT_EQ(QString::fromUtf8(data->data("custom.tab.file")), QStringLiteral("/docs/A.pdf"));
  EXPECT_EQ(QString::fromUtf8(data->data("custom.tab.title")), QStringLiteral("A"));
  EXPECT_EQ(client->tabButtonAt(0)->dragMimeData(), nullptr); // the start tab

  ASSERT_FALSE(tab->closeButton()->isHidden());
  // The close button is left out of the picture but must be visible on the tab again afterwards,
  // hence the same check on both sides of this line.
  const QImage picture = tab->dragPixmap().toImage();
  EXPECT_FALSE(tab->closeButton()->isHidden());
  const QColor corner = picture.pixelColor(2, 2);
  // The picture is drawn at 60 percent opacity. Alpha is stored in steps of 1/255, so the value is
  // compared with a tolerance.
  EXPECT_NEAR(corner.alphaF(), 0.6, 0.01);
  // Where the close button sat, the picture shows the tab's fill.
  const QPoint closeCentre = tab->closeButton()->mapTo(tab, tab->closeButton()->rect().center()) *
                             picture.devicePixelRatio();
  // The centre was scaled by the pixel ratio because the image is indexed in device pixels: (100,
  // 13) becomes (200, 26) at ratio 2. It is compared with a point 20 pixels to the left near the
  // top edge, where only the fill is drawn.
  EXPECT_EQ(picture.pixelColor(closeCentre), picture.pixelColor(closeCentre.x() - 20, 2));
}
