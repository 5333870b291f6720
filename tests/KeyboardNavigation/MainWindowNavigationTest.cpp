// Main-window areas: their order, area cycling, links and clicks.
#include "NavigationTestSupport.h"

#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootPageView.h"
#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"
#include "KeyboardNavigation/KeyboardNavigationRootToolbar.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using navtest::focused;
using navtest::type;
using Button = KeyboardNavigationButton;

namespace {

// A frame with two tool bar items and a column of areas, each holding buttons.
struct Frame {
  // The order of the members matters: the initialisers of toolbar and bar call window, and the one
  // of box uses central.
  KeyboardNavigationMainWindow window;
  QToolBar* toolbar = window.addToolBar("tools");
  KeyboardNavigationRootToolbar* bar = window.getToolBarObject();
  QList<Button*> tools;
  QWidget* central = new QWidget;
  QVBoxLayout* box = new QVBoxLayout(central);
  QList<KeyboardNavigationRootView*> areas;

  // Each tool button is added twice: to the QToolBar, which shows it, and to bar, which holds it
  // as a key view.
  Frame()
  {
    window.setCentralWidget(central);
    for (const char* name : {"open", "save"}) {
      tools << new Button(name);
      toolbar->addWidget(tools.last());
      bar->addKeyView(tools.last());
    }
  }
  // The column follows the order of the calls, while the place in the cycle comes from the name.
  // With buttons = 0 the area has no view that can take the focus.
  KeyboardNavigationRootView* area(const QString& name, int buttons = 1)
  {
    auto* view = new KeyboardNavigationRootView;
    auto* column = new QVBoxLayout(view);
    for (int i = 0; i < buttons; ++i)
      column->addWidget(new Button(QString("%1 %2").arg(name).arg(i)));
    view->setName(name);
    box->addWidget(view);
    areas << view;
    return view;
  }
  // Call it after the last area(): it builds each loop once the window is active and then
  // registers the area with the window, so an area made later would get neither.
  void show()
  {
    box->addStretch();
    window.resize(400, 600);
    ASSERT_TRUE(navtest::showActive(&window));
    for (auto* view : areas) {
      view->buildKeyViewLoop();
      window.addChildItem(view);
    }
  }
  // Needs an area with at least one key view whose loop show() has built; for an area made with 0
  // buttons index 0 would be out of range.
  QWidget* first(KeyboardNavigationRootView* view) { return view->getHandle()->getKeyViews()[0]; }
};

// Keeps the order of the items, so one comparison checks both which areas are present and how they
// are sorted.
QStringList names(const QList<KeyboardNavigationRootItemView*>& items)
{
  QStringList list;
  for (auto* item : items)
    list << item->getName();
  return list;
}

} // namespace

TEST(AreaOrder, NamesGiveThePlaceInTheCycle)
{
  // Names are matched by case: DocPageView gives 7, while docpageview falls to 10 just like the
  // unknown Other.
  const struct {
    const char* name;
    int order;
  } cases[] = {{"CustomToolBar", 1}, {"TabBar", 2},        {"StartView", 3},
               {"Notice", 4},        {"PortfolioView", 5}, {"PanelView", 6},
               {"DocPageView", 7},   {"docpageview", 10},  {"Other", 10}};
  for (const auto& c : cases) {
    KeyboardNavigationRootView view;
    view.setName(c.name);
    EXPECT_EQ(view.getOrder(), c.order) << c.name;
  }
  // An area that was never named has order 0, unlike one with an unknown name, which has 10.
  EXPECT_EQ(KeyboardNavigationRootView().getOrder(), 0);
  KeyboardNavigationRootStackView notice;
  // This name would give a plain root view 7, but the stack view stays at 4, the place of Notice:
  // here the class decides.
  notice.setName("DocPageView");
  EXPECT_EQ(notice.getOrder(), 4);
  EXPECT_EQ(KeyboardNavigationRootToolbar().getOrder(), 0);
}

TEST(AreaOrder, AreasAreKeptInOrderBehindTheToolBar)
{
  Frame f;
  f.area("DocPageView");
  f.area("PanelView");
  f.area("TabBar");
  f.show();
  // Adding an area a second time must not list it twice, so four names are expected below and not
  // five.
  f.window.addChildItem(f.areas[0]); // already there
  EXPECT_EQ(names(f.window.childItems()),
            (QStringList{"Toolbar", "TabBar", "PanelView", "DocPageView"}));

  KeyboardNavigationRootView unnamed;
  f.window.addChildItem(&unnamed);
  EXPECT_EQ(f.window.childItems().first(), &unnamed) << "order 0 goes before the tool bar";
  // The unnamed area is declared after f and so destroyed before it; it is taken out of the
  // window's list while it still exists.
  f.window.removeChildItem(&unnamed);
  EXPECT_EQ(f.window.childItems().size(), 4);
}

TEST(AreaCycling, F6AndOptionTabCycleThroughTheAreas)
{
  Frame f;
  auto* doc = f.area("DocPageView");
  auto* panel = f.area("PanelView");
  auto* tabs = f.area("TabBar");
  f.show();
  // With the focus on the window itself no area holds it, so the first F6 goes to the start of the
  // cycle, the tool bar.
  f.window.setFocus();

  // The areas were made as doc, panel, tabs, but their orders 7, 6 and 2 put tabs first behind the
  // tool bar's 0. The fifth entry repeats the first to check the wrap.
  const QList<QWidget*> cycle{f.tools[0], f.first(tabs), f.first(panel), f.first(doc), f.tools[0]};
  for (QWidget* expected : cycle) {
    type(&f.window, Qt::Key_F6);
    EXPECT_EQ(focused(&f.window), expected) << qPrintable(static_cast<Button*>(expected)->text());
  }
  EXPECT_TRUE(f.bar->isNavigationEnabled());
  EXPECT_TRUE(navtest::ringShown(f.tools[0])) << "tool bar items lie outside the content view";

  // Going back from the tool bar wraps to the last area, doc. Option with Backtab and Tab then
  // steps to panel and to doc again, as Shift-F6 and F6 would.
  type(&f.window, Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(focused(&f.window), f.first(doc));
  EXPECT_EQ(f.window.getCurrentItem(), doc);
  EXPECT_TRUE(doc->isNavigationEnabled());
  type(&f.window, Qt::Key_Backtab, Qt::AltModifier);
  EXPECT_EQ(focused(&f.window), f.first(panel));
  type(&f.window, Qt::Key_Tab, Qt::AltModifier);
  EXPECT_EQ(focused(&f.window), f.first(doc));
}

TEST(AreaCycling, HiddenEmptyAndLinkedAreasAreSkipped)
{
  Frame f;
  auto* tabs = f.area("TabBar");
  auto* panel = f.area("PanelView");
  // StartView has order 3 and would come right after TabBar with its 2, but it has nothing to
  // focus and so is not active even while shown.
  auto* empty = f.area("StartView", 0);
  auto* doc = f.area("DocPageView");
  f.show();
  EXPECT_FALSE(empty->isActive());
  panel->hide();
  EXPECT_FALSE(panel->isActive());

  // From tabs, F6 has to pass both the empty StartView and the hidden panel before it reaches doc.
  f.first(tabs)->setFocus();
  type(&f.window, Qt::Key_F6);
  EXPECT_EQ(focused(&f.window), f.first(doc));

  // Linking doc behind tabs leaves no active area after tabs, so F6 wraps to the tool bar.
  // Clearing the link makes doc active again.
  tabs->setNextItem(doc);
  EXPECT_FALSE(doc->isActive()) << "reached by Tab from the area it is linked behind";
  f.first(tabs)->setFocus();
  type(&f.window, Qt::Key_F6);
  EXPECT_EQ(focused(&f.window), f.tools[0]);
  tabs->setNextItem(nullptr);
  EXPECT_TRUE(doc->isActive());
}

TEST(AreaCycling, TheOnlyActiveAreaGivesUpTheFocus)
{
  for (bool forward : {true, false}) {
    Frame f;
    // An area without buttons is not active, which leaves the tool bar as the only stop of the
    // cycle.
    f.area("StartView", 0);
    f.show();
    f.tools[0]->setFocus();
    f.bar->setNavigationEnabled(true);
    type(&f.window, Qt::Key_F6, forward ? Qt::NoModifier : Qt::ShiftModifier);
    EXPECT_FALSE(f.bar->isNavigationEnabled());
    EXPECT_EQ(focused(&f.window), &f.window);
    // The focus ends on the window either way, but the current item depends on the direction: none
    // after F6, still the tool bar after Shift-F6.
    EXPECT_EQ(f.window.getCurrentItem(), forward ? nullptr : f.bar);
  }
}

TEST(AreaCycling, PagePaneCountsWhileShown)
{
  Frame f;
  auto* holder = new QWidget;
  auto* pane = new KeyboardNavigationRootPageView(holder);
  f.box->addWidget(holder);
  f.show();
  EXPECT_TRUE(pane->isActive()) << "active without any focusable view";
  // Hiding the holder takes the pane off the screen without setting the pane's own hidden state;
  // only its own hide() below ends its activity.
  holder->hide();
  EXPECT_TRUE(pane->isActive()) << "ancestors are not consulted";
  pane->hide();
  EXPECT_FALSE(pane->isActive());
}

TEST(AreaLinks, TabRunsFromTheToolBarIntoTheStripAndBack)
{
  Frame f;
  auto* strip = f.area("CustomToolBar", 2);
  f.show();
  f.bar->setNextItem(strip);
  const QList<QWidget*> stripViews = strip->getHandle()->getKeyViews();

  // Starting at the last tool button makes the next Tab run off the end of the bar and into the
  // linked strip.
  f.tools[1]->setFocus();
  f.bar->setNavigationEnabled(true);
  type(&f.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&f.window), stripViews[0]);
  EXPECT_TRUE(strip->isNavigationEnabled());

  // The strip holds two buttons: the first Tab goes to the second of them, the next one runs off
  // the end.
  type(&f.window, Qt::Key_Tab);
  type(&f.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&f.window), f.tools[0]) << "the end of the strip leads back to the tool bar";

  // Backwards the link enters the tool bar at its last button, the mirror image of the way
  // forward.
  stripViews[0]->setFocus();
  type(&f.window, Qt::Key_Backtab);
  EXPECT_EQ(focused(&f.window), f.tools[1]);
}

TEST(AreaClicks, ClickMakesTheAreaUnderTheMouseCurrentAndHidesTheRings)
{
  Frame f;
  auto* tabs = f.area("TabBar");
  auto* panel = f.area("PanelView");
  f.show();
  f.window.setFocus();
  // The first press reaches the tool bar and the second one the tabs.
  type(&f.window, Qt::Key_F6);
  type(&f.window, Qt::Key_F6);
  ASSERT_EQ(focused(&f.window), f.first(tabs));
  ASSERT_TRUE(tabs->isNavigationEnabled());

  // Two pixels inside the bottom right corner lies the margin of the panel's layout, so the click
  // hits the area itself and not its button.
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() - 2, panel->height() - 2));
  EXPECT_FALSE(tabs->isNavigationEnabled());
  EXPECT_EQ(focused(&f.window), &f.window);
  EXPECT_EQ(f.window.getCurrentItem(), panel);

  // A plain Tab that no area takes goes to the current area.
  type(&f.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&f.window), f.first(panel));
}

TEST(AreaCycling, OptionTabInATextFieldSwitchesOnKeyUpInTheMainWindowOnly)
{
  Frame f;
  auto* tabs = f.area("TabBar");
  auto* field = new KeyboardNavigationTextField;
  tabs->layout()->addWidget(field);
  f.area("PanelView");
  f.show();
  field->setFocus();
  // Press and release are sent apart because the field acts on the release; a single keyClick
  // could not show which of the two moves the focus.
  QTest::keyPress(field, Qt::Key_Tab, Qt::AltModifier);
  EXPECT_EQ(focused(&f.window), field) << "nothing moves on key-down";
  QTest::keyRelease(field, Qt::Key_Tab, Qt::AltModifier);
  EXPECT_EQ(focused(&f.window), f.first(f.areas[1]));

  KeyboardNavigationWindow dialog;
  auto* dialogField = new KeyboardNavigationTextField(&dialog);
  ASSERT_TRUE(navtest::showActive(&dialog));
  dialog.buildKeyViewLoop();
  dialogField->setFocus();
  // The same keys in a dialog, release included, must change neither the focus nor the navigation
  // state.
  QTest::keyClick(dialogField, Qt::Key_Tab, Qt::AltModifier);
  EXPECT_EQ(focused(&dialog), dialogField);
  EXPECT_FALSE(dialog.isNavigationEnabled());
}

TEST(AreaKeys, AreaEventsAreOptionTabAndF6)
{
  // Neither half of Option-Tab is enough alone, as plain Tab and Alt-A show. F6 counts plain or
  // with Shift, but not with Control.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool area;
  } cases[] = {
      {Qt::Key_Tab, Qt::AltModifier, true},
      {Qt::Key_Backtab, Qt::AltModifier | Qt::ShiftModifier, true},
      {Qt::Key_Tab, Qt::NoModifier, false},
      {Qt::Key_A, Qt::AltModifier, false},
      {Qt::Key_F6, Qt::NoModifier, true},
      {Qt::Key_F6, Qt::ShiftModifier, true},
      {Qt::Key_F6, Qt::ControlModifier, false},
  };
  for (const auto& c : cases) {
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.key == Qt::Key_A ? "a" : "");
    EXPECT_EQ(NSViewClassCheckExt::isKeyboardNavigationAreaEvent(&event), c.area)
        << c.key << " " << c.modifiers;
  }
}
