// Key-view loops of dialogs: Tab order, skipping, groups, rings and clicks.
#include "NavigationTestSupport.h"

#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"
#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using navtest::focused;
using navtest::type;
using Button = KeyboardNavigationButton;

namespace {

// A dialog with a column of controls and empty background below them.
struct Dialog {
  // Declared before box because box's initializer takes its address and members initialise in
  // declaration order. Destroying the window also deletes the layout and the added controls, so
  // nothing here is freed by hand.
  KeyboardNavigationWindow window;
  QVBoxLayout* box = new QVBoxLayout(&window);

  // Forwards its arguments to T's constructor; addWidget then gives the view the window as parent,
  // and the order of the calls is the order of the column.
  template <class T, class... Args> T* add(Args&&... args)
  {
    auto* view = new T(std::forward<Args>(args)...);
    box->addWidget(view);
    return view;
  }
  Button* button(const QString& text, Button::ButtonType type = Button::PushButton)
  {
    return add<Button>(text, type);
  }
  // Call it once, after the last add: the stretch goes below the controls already there, and the
  // loop is built when the window is active. ASSERT_TRUE returns from show() only, so the calling
  // test goes on even if it fails.
  void show()
  {
    box->addStretch();
    window.resize(300, 420);
    ASSERT_TRUE(navtest::showActive(&window));
    window.buildKeyViewLoop();
  }
};

} // namespace

TEST(DialogNavigation, FirstTabShowsRingsAtTheInitialViewThenMovesOn)
{
  // Both keys must land on B at the first press. An ordinary Tab step from A would reach B as
  // well, but an ordinary Backtab would wrap to C, so the second round tells entering from moving.
  for (Qt::Key first : {Qt::Key_Tab, Qt::Key_Backtab}) {
    Dialog d;
    Button* a = d.button("A");
    Button* b = d.button("B");
    Button* c = d.button("C");
    d.show();
    d.window.setInitKeyView(b);
    a->setFocus();
    ASSERT_FALSE(d.window.isNavigationEnabled());
    EXPECT_FALSE(navtest::ringShown(a)); // focused, but navigation is off

    type(&d.window, first);
    EXPECT_TRUE(d.window.isNavigationEnabled());
    EXPECT_EQ(focused(&d.window), b) << "the first key only enters at the initial view";
    EXPECT_TRUE(navtest::ringShown(b));
    EXPECT_FALSE(navtest::ringShown(a));

    type(&d.window, Qt::Key_Tab);
    EXPECT_EQ(focused(&d.window), c);
  }
}

TEST(DialogNavigation, TabWrapsAndSkipsHiddenDisabledAndEmptyViews)
{
  Dialog d;
  Button* a = d.button("A");
  Button* hidden = d.button("hidden");
  Button* disabled = d.button("disabled");
  Button* thin = d.button("thin");
  QWidget* flat = d.add<QWidget>();
  auto* inFlat = new Button("in flat", Button::PushButton, flat);
  Button* e = d.button("E");
  d.show();
  // Each view from here on drops out for another reason: hidden, disabled, zero width, and a
  // button of normal size inside a parent of zero height.
  hidden->hide();
  disabled->setEnabled(false);
  thin->setFixedWidth(0);
  flat->setFixedHeight(0);
  inFlat->resize(60, 20);
  // With navigation already on, the first Tab moves on from A; otherwise it would be spent on
  // entering at the initial view.
  d.window.getHandle()->setNavigationEnabled(true);
  a->setFocus();

  type(&d.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&d.window), e);
  type(&d.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&d.window), a) << "wraps";
  type(&d.window, Qt::Key_Backtab);
  EXPECT_EQ(focused(&d.window), e) << "back-tab wraps too";

  // Views change after the loop was built: every press tests them afresh.
  hidden->show();
  a->setFocus();
  type(&d.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&d.window), hidden);
}

TEST(DialogNavigation, OnlyFocusableViewKeepsTheFocus)
{
  Dialog d;
  Button* only = d.button("only");
  d.show();
  d.window.getHandle()->setNavigationEnabled(true);
  only->setFocus();
  type(&d.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&d.window), only);
  // The search does not offer the view it started from: with no other candidate it returns null,
  // and the key press above left the focus alone.
  EXPECT_EQ(d.window.getNextKeyView(only), nullptr);
}

TEST(DialogNavigation, RadioGroupIsEnteredAtItsSelectedMemberAndArrowsCycleInside)
{
  Dialog d;
  Button* before = d.button("before");
  QList<QWidget*> radios;
  for (int i = 0; i < 4; ++i)
    radios << d.button(QString("r%1").arg(i), Button::RadioButton);
  Button* after = d.button("after");
  d.show();
  // r2 is checked while r0 comes first in the group, so landing on r2 shows that the selection
  // decides and not the order.
  static_cast<Button*>(radios[2])->setChecked(true);
  d.window.setKeyViewGroups({radios});
  d.window.getHandle()->setNavigationEnabled(true);
  before->setFocus();

  type(&d.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&d.window), radios[2]);
  // The focus runs r2, r3, r0, r3: Down and Right step forward, Up steps back, and both ends wrap.
  type(&d.window, Qt::Key_Down);
  EXPECT_EQ(focused(&d.window), radios[3]);
  type(&d.window, Qt::Key_Right);
  EXPECT_EQ(focused(&d.window), radios[0]) << "wraps within the group";
  type(&d.window, Qt::Key_Up);
  EXPECT_EQ(focused(&d.window), radios[3]);
  EXPECT_TRUE(static_cast<Button*>(radios[2])->isChecked()) << "arrows move the focus only";
  type(&d.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&d.window), after) << "Tab leaves the group";
  // The arrows last left the focus on r3, yet the way back in leads to r2: the checked member
  // counts, not the one visited last.
  type(&d.window, Qt::Key_Backtab);
  EXPECT_EQ(focused(&d.window), radios[2]);

  // Arrows outside any group leave the focus where it is.
  after->setFocus();
  type(&d.window, Qt::Key_Down);
  EXPECT_EQ(focused(&d.window), after);
}

TEST(DialogNavigation, GroupWithoutSelectionIsEnteredFromOutsideButSkippedFromAnotherGroup)
{
  Dialog d;
  Button* before = d.button("before");
  QList<QWidget*> radios{d.button("r0", Button::RadioButton), d.button("r1", Button::RadioButton)};
  // Neither switch gets checked, so this group has no selected member, unlike the radios, where r1
  // is checked below.
  QList<QWidget*> boxes{d.button("c0", Button::SwitchButton), d.button("c1", Button::SwitchButton)};
  Button* after = d.button("after");
  d.show();
  static_cast<Button*>(radios[1])->setChecked(true);
  d.window.setKeyViewGroups({radios, boxes});
  d.window.getHandle()->setNavigationEnabled(true);

  after->setFocus();
  type(&d.window, Qt::Key_Backtab);
  EXPECT_EQ(focused(&d.window), boxes[1]) << "first member met going backwards";
  radios[1]->setFocus();
  type(&d.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&d.window), after) << "an unselected group is skipped from another group";
  // The start view is in no group here, and Tab passes r0 for the checked r1.
  before->setFocus();
  type(&d.window, Qt::Key_Tab);
  EXPECT_EQ(focused(&d.window), radios[1]);
}

TEST(DialogNavigation, BuildsTheLoopFromTheKindsOfViews)
{
  Dialog d;
  Button* first = d.button("first");
  auto* compound = d.add<Button>("compound");
  auto* inner = new Button("inner", Button::PushButton, compound);
  auto* tabless = d.add<QTabWidget>();
  // With its tab bar hidden, the tab widget is expected to stay out of the loop while the button
  // on its page is in it.
  tabless->tabBar()->hide();
  auto* page = new QWidget;
  auto* inTab = new Button("in tab", Button::PushButton, page);
  tabless->addTab(page, "page");
  auto* readOnly = d.add<QLineEdit>();
  readOnly->setReadOnly(true);
  auto* withAction = d.add<QLineEdit>();
  withAction->setReadOnly(true);
  // The empty slot is there only to connect the signal: a read-only field with a returnPressed
  // connection is a stop, while readOnly, which has none, is passed over.
  QObject::connect(withAction, &QLineEdit::returnPressed, [] {});
  auto* readOnlyText = d.add<QTextEdit>();
  readOnlyText->setReadOnly(true);
  auto* table = d.add<QTableWidget>(2, 2);
  // A table view uses Tab to move between its cells by default; this is switched off so that Tab
  // can leave the table.
  table->setTabKeyNavigation(false);
  Button* last = d.button("last");
  d.show();
  // Neither button sits in a layout, so their sizes are set by hand; a view without width or
  // height would be skipped.
  inner->resize(60, 20);
  inTab->resize(60, 20);

  const QList<QWidget*> loop = d.window.getHandle()->getKeyViews();
  EXPECT_FALSE(loop.contains(compound));
  EXPECT_TRUE(loop.contains(inner));
  EXPECT_FALSE(loop.contains(tabless));
  EXPECT_TRUE(loop.contains(inTab));

  d.window.getHandle()->setNavigationEnabled(true);
  first->setFocus();
  QList<QWidget*> stops;
  // Six presses from first make one full round, so the sixth stop is first again. The two
  // read-only views without an action do not appear among the stops.
  for (int i = 0; i < 6; ++i) {
    type(&d.window, Qt::Key_Tab);
    stops << focused(&d.window);
  }
  EXPECT_EQ(stops, (QList<QWidget*>{inner, inTab, withAction, table, last, first}));

  // A focused cell editor or viewport is not in the loop: Tab goes on from its table.
  table->viewport()->setFocusPolicy(Qt::StrongFocus);
  table->viewport()->setFocus();
  EXPECT_EQ(d.window.getNextKeyView(table->viewport()), last);
}

TEST(DialogNavigation, ClickOnTheBackgroundTurnsNavigationOff)
{
  Dialog d;
  Button* a = d.button("A");
  d.show();
  a->setFocus();
  // A is the only control and so the place where navigation enters: it keeps the focus and gains
  // its ring.
  type(&d.window, Qt::Key_Tab);
  ASSERT_TRUE(d.window.isNavigationEnabled());
  ASSERT_TRUE(navtest::ringShown(a));

  // The window is 420 high and its one button sits at the top, so y = 400 falls on the stretch
  // below it.
  QTest::mouseClick(&d.window, Qt::LeftButton, {}, QPoint(150, 400));
  EXPECT_FALSE(d.window.isNavigationEnabled());
  EXPECT_EQ(focused(&d.window), &d.window) << "no control keeps the focus";
  EXPECT_FALSE(navtest::ringShown(a));

  // The focus is on the window itself after the click, and a single Tab brings back both
  // navigation and the focus on A.
  type(&d.window, Qt::Key_Tab);
  EXPECT_TRUE(d.window.isNavigationEnabled());
  EXPECT_EQ(focused(&d.window), a);
}

TEST(DialogNavigation, SpacePressesAFocusedButtonOnlyWhileNavigationIsOn)
{
  Dialog d;
  Button* ok = d.button("OK");
  d.show();
  QSignalSpy clicks(ok, &QAbstractButton::clicked);
  ok->setFocus();
  type(&d.window, Qt::Key_Space);
  EXPECT_EQ(clicks.count(), 0);

  // This Tab does not move the focus, as OK is the only control; it just turns navigation on,
  // which is the one difference between the two Space presses.
  type(&d.window, Qt::Key_Tab);
  ASSERT_EQ(focused(&d.window), ok);
  type(&d.window, Qt::Key_Space);
  EXPECT_EQ(clicks.count(), 1);
}

TEST(DialogNavigation, OtherKeysReachTheDialog)
{
  Dialog d;
  Button* a = d.button("A");
  d.show();
  QSignalSpy rejected(&d.window, &QDialog::rejected);
  a->setFocus();
  // QDialog answers Escape by rejecting itself, so one rejected signal shows that the focused
  // button let the key through.
  type(&d.window, Qt::Key_Escape);
  EXPECT_EQ(rejected.count(), 1);
}

TEST(DialogNavigation, TabInATextFieldMovesOnAndShowsTheRings)
{
  Dialog d;
  auto* field = d.add<KeyboardNavigationTextField>();
  Button* next = d.button("next");
  d.show();
  field->setFocus();
  ASSERT_FALSE(d.window.isNavigationEnabled());
  // A first Tab from a button is spent on entering at the initial view; from a text field the same
  // key switches navigation on and moves in one press.
  type(&d.window, Qt::Key_Tab);
  EXPECT_TRUE(d.window.isNavigationEnabled());
  EXPECT_EQ(focused(&d.window), next) << "the next view, not the initial one";
  EXPECT_TRUE(navtest::ringShown(next));
}

TEST(DialogNavigation, HidingTheFocusedControlDoesNotSwitchNavigationOn)
{
  Dialog d;
  Button* a = d.button("A");
  d.button("B");
  d.show();
  a->setFocus();
  // Qt moves the focus on by itself when the focused widget is hidden, and B is there to receive
  // it. Such a change comes without a key press and must not count as keyboard use.
  a->hide();
  EXPECT_FALSE(d.window.isNavigationEnabled());
}

// SubPanel is one step below KeyboardNavigationPanel and SubSubPanel two, which tells a check of
// the class and its direct superclass from one of the whole chain. Q_OBJECT gives each its own
// meta-object; without it metaObject() would report the parent class.
class SubPanel : public KeyboardNavigationPanel {
  Q_OBJECT
};
class SubSubPanel : public SubPanel {
  Q_OBJECT
};

TEST(WindowController, ClosingItsOwnWindowEndsTheModalRunWithZero)
{
  KeyboardNavigationWindow window;
  KeyboardNavigationWindowController controller(&window);
  controller.onWindowLoaded();
  EXPECT_FALSE(controller.isPanel);
  EXPECT_TRUE(controller.observerWindowClose);

  QSignalSpy finished(&window, &QDialog::finished);
  // open() shows the dialog modally but returns at once, so the test can go on while the window is
  // up.
  window.open();
  KeyboardNavigationWindow other;
  // A notice about another window must be ignored: the controller's own window stays open and no
  // result is sent.
  controller.windowWillCloseNotify(&other);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(finished.count(), 0);

  // The result is set to 7 first, so that the 0 reported by finished must come from the closing
  // and not from a value already there.
  window.setResult(7);
  window.close();
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
  EXPECT_FALSE(controller.observerWindowClose);
}

TEST(WindowController, PanelsAreToldByTheirClassOrSuperclass)
{
  KeyboardNavigationPanel panel;
  SubPanel sub;
  SubSubPanel subSub;
  struct Case {
    QWidget* window;
    bool isPanel;
  } cases[] = {{&panel, true}, {&sub, true}, {&subSub, false}};
  for (const Case& c : cases) {
    // Each window gets a fresh controller, so no flag carries over from one case to the next.
    KeyboardNavigationWindowController controller(c.window);
    controller.onWindowLoaded();
    EXPECT_EQ(controller.isPanel, c.isPanel);
    EXPECT_EQ(controller.observerWindowClose, !c.isPanel) << "only windows are observed";
  }
  EXPECT_EQ(panel.getName(), "rootpanel");
}

TEST(WindowController, WindowDidLoadBuildsTheLoop)
{
  KeyboardNavigationWindow window;
  auto* box = new QVBoxLayout(&window);
  box->addWidget(new Button("A"));
  KeyboardNavigationWindowController controller(&window);
  // This call builds the loop without the window being shown. Observing the close is not part of
  // it; that starts in onWindowLoaded().
  controller.windowDidLoad();
  EXPECT_EQ(window.getHandle()->getKeyViews().size(), 1);
  EXPECT_FALSE(controller.observerWindowClose);
}

#include "DialogNavigationTest.moc"
