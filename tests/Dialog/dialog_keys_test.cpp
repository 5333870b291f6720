// The panel filter of the dialogs with their own OK and Cancel buttons:
// Return and Escape press the buttons, the close box of a shown panel asks
// the panel for its answer, and every other event is left to the base.
#include "Dialog/YSDialogKeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

// Hands key and close events straight to YSDialogFilterPanelEvent, with no event loop, and
// compares its answer, the button clicks and the close-box calls with a table. The panel, the
// buttons and the click counters are shared by all rows, so each row sets visibility and the OK
// button's state anew and clears the counters first.
TEST(DialogKeys, KeysPressTheButtonsAndOnlyTheCloseBoxOfAShownPanelAsksForItsAnswer)
{
  QWidget panel;
  auto* ok = new QPushButton(&panel);
  auto* cancel = new QPushButton(&panel);
  int okClicks = 0, cancelClicks = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
  QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancelClicks; });

  struct Case {
    const char* what;
    bool shown;
    bool okEnabled;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Three states: true when a button was pressed, false for a close event, and empty when the
    // event is left alone. Closing a hidden panel still answers false, though the callback is not
    // called.
    std::optional<bool> answer;
    int okClicks, cancelClicks, closeBoxCalls;
  };
  const Case cases[] = {
      {"Return", true, true, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, true, 1, 0, 0},
      {"Enter on the keypad", true, true, QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier,
       true, 1, 0, 0},
      {"Escape", true, true, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, true, 0, 1, 0},
      {"Return with Ctrl", true, true, QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier,
       std::nullopt, 0, 0, 0},
      {"Return on a disabled OK", true, false, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
       std::nullopt, 0, 0, 0},
      {"a letter", true, true, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, std::nullopt, 0, 0, 0},
      {"the close box", true, true, QEvent::Close, 0, Qt::NoModifier, false, 0, 0, 1},
      {"closing a hidden panel", false, true, QEvent::Close, 0, Qt::NoModifier, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel.setVisible(c.shown);
    ok->setEnabled(c.okEnabled);
    okClicks = cancelClicks = 0;
    int closeBoxCalls = 0;
    // Made for every row; on a close row it has key 0 and is not sent.
    QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
    QCloseEvent close;
    // The cast gives both arms a common type, since neither event pointer converts to the other.
    QEvent* event = c.type == QEvent::Close ? static_cast<QEvent*>(&close) : &key;
    EXPECT_EQ(YSDialogFilterPanelEvent(event, &panel, ok, cancel, [&] { ++closeBoxCalls; }),
              c.answer);
    EXPECT_EQ(okClicks, c.okClicks);
    EXPECT_EQ(cancelClicks, c.cancelClicks);
    EXPECT_EQ(closeBoxCalls, c.closeBoxCalls);
  }
}
