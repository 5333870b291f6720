// The visible menu bar of a frame window: the application menu (titled with
// the display name), File, Edit, View, Window and Help. Every item carries
// an action name; one table gives each action its execute step and its
// validation (enabled, check mark, visibility, title), applied when a menu
// is about to show and before a key reaches an item.
#pragma once

#include <QMenuBar>
#include <QPointer>

class QKeyEvent;
class YSFrameController;

class YSMainMenu : public QMenuBar {
  Q_OBJECT

public:
  explicit YSMainMenu(YSFrameController* frame, QWidget* parent = nullptr);

  // The bar of the frame window, or null.
  static YSMainMenu* ofWindow(const QWidget* window);
  // The active frame's bar first, then the viewer menu bar. True when an
  // enabled item took the key.
  static bool performKeyEquivalentInActiveFrame(const QKeyEvent& event);

  // The bar's own items only: true when an enabled item took the key.
  bool performKeyEquivalent(const QKeyEvent& event);
  // The chords Linux desktops use beside the mapped ones (Ctrl+plus, Ctrl+=,
  // Ctrl+minus, Ctrl+G, Alt+Return), matched by the character typed: with or
  // without Shift, from the keypad too. True when an enabled item took it.
  bool performDesktopKey(const QKeyEvent& event);
  // The first item sending action (e.g. "doSaveDocument:"), or null.
  QAction* actionNamed(const QString& action) const;
  // Applies the action's rule to the item; answers whether it is enabled.
  bool validateMenuItem(QAction* item);
  // Validates and, when enabled, runs the item; true when it ran.
  bool perform(QAction* item);

private:
  void validateMenu(QMenu* menu);
  // Null once the frame is gone.
  YSFrameController* frame() const;

  QPointer<QObject> frame_;
};
