// The keys a Linux user presses, on the started program with two documents
// open: each chord is sent to the focused widget as a keyboard sends it
// (shortcut override, then the key press), with the focus where a user
// leaves it: on the page view, in the thumbnail panel, in the page-number
// field.
#include "AppDelegate.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "CommandUI/YSMainMenu.h"
#include "CommandUI/YSMenuMnemonics.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PageView/YSPageView.h"
#include "StartedApp.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIFrame/YSTabView.h"
#include "UIFrame/YSViewController.h"
#include "UIToolbar/YSPageNavigationControl.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using started_app::settle;

// Sends keyboard chords to the running program and checks what each one does from the places where
// the focus may be. Tables pair a chord with an expected effect; for each pair the first document
// is put back to a known state, the focus is placed, the values are noted, the chord is pressed
// and the new values are compared. Program holds the started application with two open documents,
// and its state carries over from one check to the next, so modes that a chord turns on are turned
// off again. Further tests cover the order of the tabs, the keys shown in menus and the access
// keys.
enum class Effect {
  ZoomIn,
  ZoomOut,
  NextTab,
  PreviousTab,
  FullScreen,
  ReadingMode,
  GoToPage,
  Properties,
  ScrollDown,
  ScrollUp
};

// A key event as a keyboard would deliver it, together with the effect it should have. The name
// appears just in failure messages.
struct Chord {
  const char* what;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // With Ctrl held, a letter arrives as its control character: L is the 12th letter and gives
  // "\x0c", G is the 7th and gives "\x07".
  QString text;
  Effect effect;
};

// One command can arrive in several forms, such as plus with or without Shift or with the keypad
// modifier, and each form has its own row. Shift+Tab reaches the program as Key_Backtab, not as
// Key_Tab.
const Chord kChords[] = {
    {"Ctrl+plus", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+", Effect::ZoomIn},
    {"Ctrl+plus without Shift", Qt::Key_Plus, Qt::ControlModifier, "+", Effect::ZoomIn},
    {"Ctrl+keypad plus", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "+",
     Effect::ZoomIn},
    {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, "=", Effect::ZoomIn},
    {"Ctrl+minus", Qt::Key_Minus, Qt::ControlModifier, "-", Effect::ZoomOut},
    {"Ctrl+keypad minus", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, "-",
     Effect::ZoomOut},
    {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, "\t", Effect::NextTab},
    {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "",
     Effect::PreviousTab},
    {"F11", Qt::Key_F11, Qt::NoModifier, "", Effect::FullScreen},
    {"Ctrl+L", Qt::Key_L, Qt::ControlModifier, "\x0c", Effect::ReadingMode},
    {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, "", Effect::NextTab},
    {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, "", Effect::PreviousTab},
    {"Ctrl+G", Qt::Key_G, Qt::ControlModifier, "\x07", Effect::GoToPage},
    {"Alt+Return", Qt::Key_Return, Qt::AltModifier, "\r", Effect::Properties},
};

// Kept apart because Space is expected to scroll just when the page view has the focus; these rows
// are not tried in the other places.
const Chord kPageViewChords[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier, " ", Effect::ScrollDown},
    {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, " ", Effect::ScrollUp},
};

void press(const Chord& chord)
{
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << chord.what;
  QTest::sendKeyEvent(QTest::Press, focus, chord.key, chord.text, chord.modifiers);
  // The chord may have moved the focus or opened and closed a dialog, so the release goes to the
  // widget that has the focus now, if there is one.
  if (QWidget* now = QApplication::focusWidget())
    QTest::sendKeyEvent(QTest::Release, now, chord.key, chord.text, chord.modifiers);
  settle();
}

class Program {
public:
  // Opens two documents of six pages and shows the thumbnail panel for the first, which is
  // therefore the one the checks work on.
  explicit Program(const QTemporaryDir& files)
  {
    frame_ = started_app::showFrame(delegate_, 1000, 800);
    for (const char* name : {"one.pdf", "two.pdf"}) {
      const std::string path = files.filePath(name).toStdString();
      tessarin::test::makePdf(path, 6);
      docs_.push_back(started_app::openDocument(path));
    }
    selectFirst();
    DVDocShowNavigationPanel(first()->dvDoc(), DUAtomFromString("Thumbnail"), 1);
    settle();
  }

  YSFrameController* frame() const { return frame_; }
  YSDoc* first() const { return docs_.front(); }
  // The document in front, which after a tab chord may differ from the one first() returns.
  YSDoc* current() const { return YSDoc::fromFrameDocument(frame_->getCurrentDocument()); }
  // This is the first document's view even when another tab is in front, so its page and zoom can
  // still be read after a switch.
  DVPageView view() const { return DVDocGetPageView(first()->dvDoc()); }
  YSPageView* pageView() const { return dynamic_cast<YSPageView*>(DVPageViewToImpl(view())); }
  // Null when the first document has no thumbnail panel; check() asserts on that.
  QWidget* thumbnails() const
  {
    YSThumbnailPanel* panel = GetThumbnailPanel(first()->dvDoc());
    return panel ? panel->thumbnailView() : nullptr;
  }
  QWidget* pageField() const
  {
    // The window may hold more than one navigation control, so the first visible one is taken.
    // Null means that none is showing.
    for (auto* control : frame_->window()->findChildren<YSPageNavigationControl*>())
      if (control->isVisible())
        return control->editPage();
    return nullptr;
  }
  void selectFirst()
  {
    YSClientViewController* tabs = frame_->frameViewController()->clientViewController();
    // The tab is looked up by document, because the document's place in the list need not be its
    // tab number.
    tabs->tabSelectAt(tabs->indexOfDoc(first()));
    settle();
  }
  // The first document's tab, at the top, 100 %, its first page.
  void reset()
  {
    // The tab comes first, so that the view is in front when its zoom and page are set.
    selectFirst();
    // 65536 is 1.0 in 16.16 fixed point.
    DVPageViewZoomTo(view(), 0, 65536);
    DVPageViewGoTo(view(), 0);
    settle();
  }

private:
  // Declared first, so it exists before the constructor body shows the frame and is destroyed
  // after the other members. The document pointers below are not owned.
  AppDelegate delegate_;
  YSFrameController* frame_ = nullptr;
  std::vector<YSDoc*> docs_;
};

// Presses the chord with the focus on the widget and checks its effect.
void check(Program& app, const std::function<QWidget*()>& place, const char* where,
           const Chord& chord)
{
  SCOPED_TRACE(std::string(where) + ": " + chord.what);
  app.reset();
  // The widget is looked up after the reset, since the visible page field and the panel depend on
  // the tab in front.
  QWidget* target = place();
  ASSERT_NE(target, nullptr);
  // A dialog that came and went leaves no window active.
  QApplication::setActiveWindow(app.frame()->window());
  target->setFocus();
  settle();
  // A widget can refuse the focus, for example when it is hidden. Without this check the chord
  // would go somewhere else and test the wrong place.
  ASSERT_EQ(QApplication::focusWidget(), target);
  const DUFixed zoom = DVPageViewGetZoom(app.view());
  const int page = DVPageViewGetPageNum(app.view());
  QScrollBar* bar = app.pageView()->verticalScrollBar();
  // The reset leaves the view at the top, where it cannot scroll up any further. Starting from the
  // middle gives Shift+Space room to move.
  if (chord.effect == Effect::ScrollUp)
    bar->setValue(bar->maximum() / 2);
  const int scroll = bar->value();
  const bool fullScreen = app.frame()->isFullScreen();
  tessarin::test::ScriptedModalRunner runner;
  // The step has no action of its own; the count afterwards shows that the dialog came up.
  if (chord.effect == Effect::GoToPage)
    runner.steps.push_back({QStringLiteral("YSGotopageDlg"), {}, 0});
  if (chord.effect == Effect::Properties)
    runner.steps.push_back({QStringLiteral("YDocPropViewController"), {}, 0});
  press(chord);
  switch (chord.effect) {
  case Effect::ZoomIn:
    EXPECT_GT(DVPageViewGetZoom(app.view()), zoom);
    break;
  case Effect::ZoomOut:
    EXPECT_LT(DVPageViewGetZoom(app.view()), zoom);
    break;
  case Effect::NextTab:
  case Effect::PreviousTab:
    // Two tabs: either way leaves the first, whose page stays.
    EXPECT_NE(app.current(), app.first());
    // Ctrl+PageDown could also turn a page, so an unchanged page number shows that the tab alone
    // was switched.
    EXPECT_EQ(DVPageViewGetPageNum(app.view()), page);
    break;
  case Effect::ReadingMode:
    // The change may take a while, so it is waited for, up to 5 seconds. The second press also
    // brings the program back to normal for the chords that follow.
    EXPECT_TRUE(started_app::waitFor([&] { return app.frame()->isDoingFullScreen(); }, 5000));
    press(chord);
    EXPECT_TRUE(started_app::waitFor([&] { return !app.frame()->isDoingFullScreen(); }, 5000))
        << "a second Ctrl+L comes back";
    break;
  case Effect::FullScreen:
    EXPECT_NE(app.frame()->isFullScreen(), fullScreen);
    press(chord);
    EXPECT_EQ(app.frame()->isFullScreen(), fullScreen) << "a second F11 comes back";
    break;
  case Effect::GoToPage:
  case Effect::Properties:
    EXPECT_EQ(runner.ran, 1);
    break;
  case Effect::ScrollDown:
    EXPECT_GT(bar->value(), scroll);
    break;
  case Effect::ScrollUp:
    EXPECT_LT(bar->value(), scroll);
    break;
  }
  // A step whose dialog never came is dropped here, after the count above has already reported it.
  runner.steps.clear();
}

} // namespace

TEST(DesktopKeys, EveryChordWorksWhereverTheFocusIs)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    QTemporaryDir files;
    Program app(files);
    ASSERT_NE(app.current(), nullptr);
    // The lambdas find the widget anew on each call. Three places with 14 chords make 42 checks,
    // and the two page view chords below bring them to 44.
    const struct {
      const char* where;
      std::function<QWidget*()> place;
    } places[] = {
        {"page view", [&] { return static_cast<QWidget*>(app.pageView()); }},
        {"thumbnails", [&] { return app.thumbnails(); }},
        {"page field", [&] { return app.pageField(); }},
    };
    for (const auto& place : places)
      for (const Chord& chord : kChords)
        check(app, place.place, place.where, chord);
    for (const Chord& chord : kPageViewChords)
      check(app, places[0].place, "page view", chord);
  });
}

TEST(DesktopKeys, TabChordsSwitchFromTheStartTabAndWrap)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    QTemporaryDir files;
    Program app(files);
    YSClientViewController* tabs = app.frame()->frameViewController()->clientViewController();
    // The Start tab is number 0, followed by the two documents as 1 and 2.
    ASSERT_EQ(tabs->numTabs(), 3);
    const Chord down{"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, "", Effect::NextTab};
    const Chord up{"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, "", Effect::PreviousTab};
    // The cases cover both directions and both ends. Down from tab 2 wraps to 0 and up from 0
    // wraps to 2, while down from 1 gives 2 and up from 1 gives 0.
    const struct {
      const Chord* chord;
      int from, to;
    } cases[] = {{&down, 0, 1}, {&up, 0, 2}, {&down, 2, 0}, {&up, 1, 0}, {&down, 1, 2}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.chord->what) + " from tab " + std::to_string(c.from));
      tabs->tabSelectAt(c.from);
      settle();
      QApplication::setActiveWindow(app.frame()->window());
      // On the Start tab the focus is somewhere on the start screen.
      YSTabViewItem* item = tabs->tabView()->selectedTabViewItem();
      QWidget* shown = item && item->viewController() ? item->viewController()->view() : nullptr;
      ASSERT_NE(shown, nullptr);
      // The tab's own view is the fallback when it has no visible child that accepts the focus.
      QWidget* focus = shown;
      for (QWidget* child : shown->findChildren<QWidget*>())
        if (child->isVisible() && child->focusPolicy() != Qt::NoFocus) {
          focus = child;
          break;
        }
      focus->setFocus();
      settle();
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      // This is the first document's page, even when the chord starts on another tab.
      const int page = DVPageViewGetPageNum(app.view());
      press(*c.chord);
      EXPECT_EQ(tabs->selectedTabIndex(), c.to);
      EXPECT_EQ(DVPageViewGetPageNum(app.view()), page) << "no page turned";
    }
  });
}

TEST(DesktopKeys, MenuItemsShowTheirKeysAfterValidationRetitlesThem)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    QTemporaryDir files;
    Program app(files);
    YSMainMenu* bar = YSMainMenu::ofWindow(app.frame()->window());
    ASSERT_NE(bar, nullptr);
    const struct {
      const char* action;
      QString key; // empty: no key shown
    } items[] = {
        {"doUndo:", QStringLiteral("Ctrl+Z")},
        {"doRedo:", QStringLiteral("Ctrl+Shift+Z")},
        {"togglePDFFullScreen:", QStringLiteral("Ctrl+L")},
        {"toggleToolbar:", QString()},
        // Ctrl+Page Up / Down switch tabs.
        {"toNextPage:", QString()},
        {"toPreviousPage:", QString()},
    };
    for (const auto& item : items) {
      SCOPED_TRACE(item.action);
      QAction* action = bar->actionNamed(QString::fromLatin1(item.action));
      ASSERT_NE(action, nullptr);
      // Showing the menu twice checks that a repeated validation neither drops the key nor adds it
      // a second time.
      for (int shown = 0; shown < 2; ++shown) {
        QMenu* menu = nullptr;
        // The action's parents are climbed until a QMenu turns up, since the action may belong to
        // an object inside the menu.
        for (QObject* up = action->parent(); up && !menu; up = up->parent())
          menu = qobject_cast<QMenu*>(up);
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        // This takes everything after the first tab: "Undo\tCtrl+Z" gives "Ctrl+Z", whereas a key
        // added twice would give "Ctrl+Z\tCtrl+Z" and fail.
        const QString key = action->text().section(QLatin1Char('\t'), 1);
        EXPECT_EQ(key, item.key) << qPrintable(action->text());
        EXPECT_FALSE(action->text().section(QLatin1Char('\t'), 0, 0).isEmpty());
      }
    }
    // The viewer menu's page items give their chord to the tabs as well.
    for (const char* name : {"PrevPage", "NextPage"}) {
      _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name);
      ASSERT_NE(item, nullptr) << name;
      int8_t key = 0;
      int16_t flags = 0;
      // False means that the item has no shortcut. The key is read just to name it in the failure
      // message.
      EXPECT_FALSE(DVMenuItemGetShortcut(item, &key, &flags)) << name << " has key " << int(key);
      DVMenuItemRelease(item);
    }
  });
}

TEST(DesktopKeys, EveryMenuTitleAndItemHasAnAccessKeyOfItsOwn)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    QTemporaryDir files;
    Program app(files);
    YSMainMenu* bar = YSMainMenu::ofWindow(app.frame()->window());
    ASSERT_NE(bar, nullptr);
    // A std::function, so that the lambda can call itself for submenus through the reference it
    // captures.
    std::function<void(const QList<QAction*>&, const QString&)> walk =
        [&](const QList<QAction*>& items, const QString& where) {
          // Both sets are made anew for each menu, so an access key has to be unique among its
          // neighbours and may be used again in another menu.
          QSet<QChar> keys, letters;
          // Items without a mark are allowed up to the number by which entries exceed distinct
          // letters: 30 entries with 26 letters may leave 4 unmarked, and 20 entries with 26
          // letters none.
          int entries = 0, unmarked = 0;
          for (QAction* item : items) {
            if (item->isSeparator())
              continue;
            const QString title = item->text().section(QLatin1Char('\t'), 0, 0);
            const QString plain = YSWithoutMnemonic(title);
            const qsizetype at = title.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            // Menu titles always; items while the letters last.
            if (item->menu())
              EXPECT_GE(at, 0) << qPrintable(where + " > " + plain);
            ++entries;
            for (const QChar c : plain)
              if (c.isLetterOrNumber())
                letters.insert(c.toLower());
            if (at < 0)
              ++unmarked;
            if (at >= 0) {
              // The letter after the mark, so "&File" gives f. Lower case makes F and f count as
              // the same key.
              const QChar key = title.at(at + 1).toLower();
              EXPECT_FALSE(keys.contains(key)) << qPrintable(where + " > " + plain);
              keys.insert(key);
            }
            if (QMenu* menu = item->menu()) {
              // Validation retitles items; the marks follow.
              emit menu->aboutToShow();
              walk(menu->actions(), where + " > " + plain);
            }
          }
          // A long menu may hold more items than its titles have letters.
          EXPECT_LE(unmarked, std::max(0, entries - int(letters.size()))) << qPrintable(where);
        };
    walk(bar->actions(), QStringLiteral("menu bar"));

    // Alt+letter opens the menu.
    app.pageView()->setFocus();
    // The second entry of the bar. value() gives null when the bar is shorter, which the next line
    // catches.
    QAction* file = bar->actions().value(1);
    ASSERT_NE(file, nullptr);
    const QString title = file->text();
    const QChar letter = title.at(title.indexOf(QLatin1Char('&')) + 1);
    // Qt's key codes for letters equal the codes of their capitals, so the letter has to be made
    // upper case before the cast.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(letter.toUpper().unicode()),
                    Qt::AltModifier);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), file->menu());
    // The menu is closed again so that no popup is still open when the program is taken down.
    if (QWidget* popup = QApplication::activePopupWidget())
      popup->close();
  });
}
