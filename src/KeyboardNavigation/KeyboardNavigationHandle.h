// The key-view loop of one root item: which views may take the keyboard
// focus and in which order, Tab, back-tab and arrow moves, the focus-ring
// switch and the links to the handles of other root items.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

class KeyboardNavigationRootItem;
class QKeyEvent;
class QWidget;
class ViewWrapperObj;

class KeyboardNavigationHandle : public QObject {
  Q_OBJECT

public:
  explicit KeyboardNavigationHandle(KeyboardNavigationRootItem* rootItem);
  // Defined out of line because mControls owns objects of a type that is only declared here, and a
  // unique_ptr can delete them only where that type is complete.
  ~KeyboardNavigationHandle() override;

  KeyboardNavigationRootItem* rootItem() const { return mRootItem; }

  void buildKeyViewLoop(QWidget* rootView, const QList<QWidget*>& excludes);
  void setKeyViews(const QList<QWidget*>& views);
  void addKeyView(QWidget* view);
  QList<QWidget*> getKeyViews() const;
  void RequireKeyViewUpdateOn(QObject* object);
  void setKeyViewGroups(const QList<QList<QWidget*>>& groups);
  void addKeyViewGroupItem(QWidget* view);

  void setInitKeyView(QWidget* view);
  QWidget* getInitKeyView();
  QWidget* getLastKeyView();

  // Null is a valid argument: an area whose next item is null passes it on here.
  void setNextHandle(KeyboardNavigationHandle* handle);
  void setPrevHandle(KeyboardNavigationHandle* handle);
  KeyboardNavigationHandle* nextHandle() const { return mNextHandle; }
  // An area whose handle has a previous one reports itself inactive, which keeps it out of area
  // cycling.
  KeyboardNavigationHandle* prevHandle() const { return mPrevHandle; }

  bool isNavigationEnabled() const { return mNavigationEnabled; }
  void setNavigationEnabled(bool enabled);

  // True means the key was taken. An area then accepts the event; on false it lets the event go on
  // to its parent.
  bool handleKeyDownEvent(QWidget* focused, QKeyEvent* event);
  bool navigationNext(QWidget* view);
  bool navigationPrev(QWidget* view);
  bool navigationNextInGroup(QWidget* view);
  bool navigationPrevInGroup(QWidget* view);
  QWidget* getNextKeyView(QWidget* view);
  QWidget* getPrevKeyView(QWidget* view);
  QWidget* getNextKeyViewInGroup(QWidget* view) const;
  QWidget* getPrevKeyViewInGroup(QWidget* view) const;

  void makeSubViewFirstResponder(QWidget* view);
  void makeRootViewFirstResponder(QWidget* rootView);
  void makeFirstResponderInternal(QWidget* view);

  bool canBeFirstResponder(QWidget* view) const;
  static bool isViewSizeZeroInTree(const QWidget* view);
  bool isInGroup(QWidget* view) const;
  static bool isActiveInGroup(QWidget* view);
  bool allInactiveInGroup(QWidget* view) const;
  QWidget* getFirstActiveInGroup(QWidget* view) const;
  bool inSameGroup(QWidget* a, QWidget* b) const;
  int indexForView(QWidget* view) const;

protected:
  void enumKeyViews(QWidget* container);
  void enumKeyView(QWidget* view);
  virtual void addControl(QWidget* view);
  virtual void addView(QWidget* view, QWidget* scrollView);

private:
  using Group = QList<QPointer<QWidget>>;

  int indexInLoopOrAncestor(QWidget* view) const;
  bool qualifiesAsNextStop(QWidget* current, QWidget* candidate) const;
  const Group* groupOf(QWidget* view) const;
  QWidget* loopView(int index) const;

  // Keys are plain addresses for lookup; unlike the QPointer lists below, they do not turn null
  // when a widget is deleted.
  std::map<const QWidget*, int> mItemToGroupMap;
  // Off at first. The main window turns it on for the area it moves the focus to, and off on
  // leaving the area or on a click.
  bool mNavigationEnabled = false;
  QPointer<KeyboardNavigationHandle> mNextHandle;
  QPointer<KeyboardNavigationHandle> mPrevHandle;
  // Not owned. An area passes itself here and owns this handle, so the item outlives it.
  KeyboardNavigationRootItem* mRootItem = nullptr;
  QPointer<QWidget> mInitKeyView;
  QList<QPointer<QWidget>> mExcludes;
  QList<Group> mGroups;
  // A deleted widget leaves a null entry instead of shortening the list, so the other indexes stay
  // valid but each entry needs a null test.
  QList<QPointer<QWidget>> mViews;
  std::vector<std::unique_ptr<ViewWrapperObj>> mControls;
};
