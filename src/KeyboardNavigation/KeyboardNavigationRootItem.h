// The protocols of the objects that own a navigation handle: dialog windows
// and panels (root items) and the main window's areas (root item views).
#pragma once

#include <QList>
#include <QString>

class KeyboardNavigationHandle;
class QKeyEvent;
class QObject;
class QWidget;

// Deliberately free of QObject, so a class can inherit it beside QWidget, as the areas do; code
// needing the QObject has to cast across.
class KeyboardNavigationRootItem {
public:
  virtual ~KeyboardNavigationRootItem() = default;

  // Default arguments follow the static type of the call, so an override has to repeat this one,
  // as the area class does.
  virtual void buildKeyViewLoop(const QList<QWidget*>& excludes = {}) = 0;
  virtual void setKeyViews(const QList<QWidget*>& views);
  virtual void addKeyView(QWidget* view);
  virtual void RequireKeyViewUpdateOn(QObject* object);
  virtual void setKeyViewGroups(const QList<QList<QWidget*>>& groups);
  virtual void addKeyViewGroupItem(QWidget* view);
  virtual void makeRootViewFirstResponder() = 0;
  virtual void makeSubViewFirstResponder(QWidget* view);
  virtual QWidget* rootView() = 0;
  virtual QString getName() const = 0;
  virtual QWidget* getInitKeyView();
  virtual void setInitKeyView(QWidget* view);
  // Returns true if the key was used; the caller then must not pass it on.
  virtual bool handleKeyDownEvent(QKeyEvent* event) = 0;
  virtual void navigationNext(QWidget* view) = 0;
  virtual void navigationPrev(QWidget* view) = 0;
  virtual QWidget* getNextKeyView(QWidget* view);
  virtual QWidget* getPrevKeyView(QWidget* view);
  virtual bool isNavigationEnabled() const;
  virtual void setNavigationEnabled(bool enabled);
  // Must not return null, because the default operations use the result unchecked.
  virtual KeyboardNavigationHandle* getHandle() const = 0;
};

// A main-window area.
class KeyboardNavigationRootItemView : public KeyboardNavigationRootItem {
public:
  // Inactive areas are passed over when cycling and when looking for the area under a click.
  virtual bool isActive() = 0;
  // Position in the cycle, lower first. It is read when areas are added, so a later change does
  // not move an area already listed.
  virtual int getOrder() const = 0;
  virtual void setName(const QString& name) = 0;
  virtual void setNextItem(KeyboardNavigationRootItemView* item) = 0;
};
