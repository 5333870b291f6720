// Focusable controls: tool buttons, collection views and their ring views.
#include "NavigationTestSupport.h"

#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationFocusRingWrapperView.h"
#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "KeyboardNavigation/KeyboardNavigationTextView.h"
#include "KeyboardNavigation/KeyboardNavigationToolButton.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"
#include "KeyboardNavigation/KeyboardNavigationWrappedCollectionView.h"
#include "KeyboardNavigation/ViewWithFocusRing.h"

#include <QStringListModel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using navtest::focused;
using navtest::type;

namespace {

// Replaces the action with a counter, so a test can tell one activation from none or two.
class CountingToolButton : public KeyboardNavigationToolButton {
public:
  void activate() override { ++activations; }
  int activations = 0;
};

} // namespace

TEST(ToolButton, SpaceActivatesWhateverTheNavigationState)
{
  KeyboardNavigationWindow window;
  auto* box = new QVBoxLayout(&window);
  auto* tool = new CountingToolButton;
  tool->setMinimumSize(40, 30);
  box->addWidget(tool);
  // Focus and key events need a shown, active window, so the test stops here if it cannot get one.
  ASSERT_TRUE(navtest::showActive(&window));
  window.buildKeyViewLoop();
  tool->setFocus();
  type(&window, Qt::Key_Space);
  EXPECT_EQ(tool->activations, 1);
  // The same key is sent again with navigation on: the count must grow by exactly one, and only
  // now is the ring expected.
  window.setNavigationEnabled(true);
  type(&window, Qt::Key_Space);
  EXPECT_EQ(tool->activations, 2);
  EXPECT_TRUE(navtest::ringShown(tool));
}

TEST(ViewWithFocusRing, IsAStopAndSoAreTheViewsInside)
{
  KeyboardNavigationWindow window;
  auto* box = new QVBoxLayout(&window);
  auto* tab = new ViewWithFocusRing;
  tab->setMinimumSize(80, 40);
  auto* close = new KeyboardNavigationButton("x", KeyboardNavigationButton::PushButton, tab);
  box->addWidget(tab);
  ASSERT_TRUE(navtest::showActive(&window));
  // No layout inside the tab places this button, so it gets its geometry by hand, within the tab's
  // minimum size.
  close->setGeometry(40, 10, 20, 20);
  window.buildKeyViewLoop();
  // The container comes before the view inside it in the loop.
  EXPECT_EQ(window.getHandle()->getKeyViews(), (QList<QWidget*>{tab, close}));

  tab->setFocus();
  EXPECT_FALSE(navtest::ringShown(tab));
  // Focus does not move here; turning navigation on is enough to show the ring.
  window.setNavigationEnabled(true);
  EXPECT_TRUE(navtest::ringShown(tab));
}

TEST(WrappedCollectionView, FirstArrowSelectsTheFirstItemAndTheOverlayDrawsTheRing)
{
  KeyboardNavigationWindow window;
  auto* box = new QVBoxLayout(&window);
  auto* area = new KeyboardNavigationRootView;
  auto* column = new QVBoxLayout(area);
  auto* tiles = new KeyboardNavigationWrappedCollectionView;
  QStringListModel model({"a.pdf", "b.pdf", "c.pdf"});
  tiles->setModel(&model);
  column->addWidget(tiles);
  // Called once the view sits in its layout; afterwards containerView() answers the ring view,
  // which must cover the same area as the tiles.
  tiles->createFocusRingWrapperView();
  box->addWidget(area);
  window.resize(300, 300);
  ASSERT_TRUE(navtest::showActive(&window));
  area->buildKeyViewLoop();
  auto* ring = qobject_cast<KeyboardNavigationFocusRingWrapperView*>(tiles->containerView());
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->geometry(), tiles->geometry());

  tiles->setFocus();
  EXPECT_FALSE(tiles->isNavigationEnabled());
  EXPECT_FALSE(navtest::ringShown(ring, 1));
  // With nothing selected, the first Down selects row 0 and does not skip to row 1; the second one
  // moves on to row 1.
  type(&window, Qt::Key_Down);
  ASSERT_TRUE(tiles->selectionModel()->hasSelection());
  EXPECT_EQ(tiles->selectionModel()->selectedIndexes().first().row(), 0);
  type(&window, Qt::Key_Down);
  EXPECT_EQ(tiles->selectionModel()->currentIndex().row(), 1) << "then arrows work as usual";

  // Navigation is switched on for the enclosing area, and the tiles must follow it.
  area->setNavigationEnabled(true);
  EXPECT_TRUE(tiles->isNavigationEnabled());
  EXPECT_TRUE(navtest::ringShown(ring, 1)) << "2 px inside the scroll area's frame";
}

TEST(TextView, TakesTheFocusOnlyWhileEditable)
{
  KeyboardNavigationWindow window;
  auto* box = new QVBoxLayout(&window);
  auto* before = new KeyboardNavigationButton("before");
  auto* text = new KeyboardNavigationTextView;
  box->addWidget(before);
  box->addWidget(text);
  window.resize(300, 300);
  ASSERT_TRUE(navtest::showActive(&window));
  // Taken after the window is shown, when the layout has given the viewport its size.
  const QPoint inside = text->viewport()->rect().center();

  text->setReadOnly(true);
  // Focus starts on the button, so a click that moved it to the text would be noticed.
  before->setFocus();
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, inside);
  EXPECT_NE(focused(&window), text) << "a text that cannot be edited takes no focus";

  text->setReadOnly(false);
  // The same click as before, so the editable state alone makes the difference.
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, inside);
  EXPECT_EQ(focused(&window), text);
}
