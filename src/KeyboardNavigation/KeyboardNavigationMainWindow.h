// The frame window: keeps its areas in cycle order, moves the focus between
// them with Option+Tab (or F6), places a Tab that no area took and makes the
// area under a click the current one.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class KeyboardNavigationRootItemView;
class KeyboardNavigationRootToolbar;

class KeyboardNavigationMainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit KeyboardNavigationMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~KeyboardNavigationMainWindow() override;

  KeyboardNavigationRootToolbar* getToolBarObject();
  KeyboardNavigationRootItemView* getCurrentItem() const;
  void addChildItem(KeyboardNavigationRootItemView* item);
  void removeChildItem(KeyboardNavigationRootItemView* item);
  QList<KeyboardNavigationRootItemView*> childItems() const;

  KeyboardNavigationRootItemView* getRootItemViewOfCurrentResponder() const;
  KeyboardNavigationRootItemView* getRootItemViewOfMousePoint(const QPoint& windowPoint) const;
  KeyboardNavigationRootItemView* getInitRootItemView() const;
  KeyboardNavigationRootItemView* getNextRootItemView(KeyboardNavigationRootItemView* item) const;
  KeyboardNavigationRootItemView* getPrevRootItemView(KeyboardNavigationRootItemView* item) const;

  KeyboardNavigationRootItemView* nagvigateNext();
  KeyboardNavigationRootItemView* nagvigatePrev();

  // The widget that takes the focus when the window is first shown.
  QWidget* initialFirstResponder() const { return mInitialFirstResponder; }
  void setInitialFirstResponder(QWidget* view) { mInitialFirstResponder = view; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;

private:
  // An area with a guard, so that a deleted area drops out by itself.
  struct Entry {
    QPointer<QObject> object;
    KeyboardNavigationRootItemView* item = nullptr;
    KeyboardNavigationRootItemView* get() const { return object ? item : nullptr; }
  };

  QList<KeyboardNavigationRootItemView*> liveChildren() const;
  bool placeTab(QKeyEvent* event);
  void focusArea(KeyboardNavigationRootItemView* target);
  // The focus goes from the area to the window itself.
  void leaveArea(KeyboardNavigationRootItemView* current);

  QList<Entry> mChildren;
  Entry mCurItem;
  std::unique_ptr<KeyboardNavigationRootToolbar> mToolBar;
  QPointer<QWidget> mInitialFirstResponder;
};
