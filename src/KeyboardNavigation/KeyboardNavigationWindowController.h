// The base of every dialog controller: builds the window's key-view loop once
// the window is loaded and, for a window run modally from code, ends the modal
// run when the window closes.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class KeyboardNavigationRootItem;

class KeyboardNavigationWindowController : public QObject {
  Q_OBJECT

public:
  // The window is a KeyboardNavigationWindow, a KeyboardNavigationPanel or a subclass.
  explicit KeyboardNavigationWindowController(QWidget* window = nullptr, QObject* parent = nullptr);
  ~KeyboardNavigationWindowController() override;

  QWidget* window() const { return mWindow; }
  void setWindow(QWidget* window);

  void setup();
  // Subclasses call this first from their own override.
  virtual void windowDidLoad();
  // For controllers made around an existing window without an interface file.
  void onWindowLoaded();
  void windowWillCloseNotify(QObject* closingWindow);

  void buildKeyViewLoop(const QList<QWidget*>& excludes = {});
  void makeRootViewFirstResponder();
  void setKeyViewGroups(const QList<QList<QWidget*>>& groups);

  bool isPanel = false;
  bool observerWindowClose = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  KeyboardNavigationRootItem* rootItem() const;

  QPointer<QWidget> mWindow;
};
