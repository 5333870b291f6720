// One pane of the page area: a keyboard-navigation area holding the
// pane's page view (a scroll area with its rulers).
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootPageView.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class YSLayoutPrefs;
class YSPageView;

class YSPageViewController : public QObject {
  Q_OBJECT

public:
  // Layout preferences are borrowed (null: the viewer's).
  explicit YSPageViewController(YSLayoutPrefs* prefs = nullptr, QObject* parent = nullptr);
  ~YSPageViewController() override;

  // The pane's root view; owned by this controller.
  KeyboardNavigationRootPageView* view() const { return root_; }
  YSPageView* pageView() const { return pageView_; }
  YSPageView* scrollView() const { return pageView_; }

  // The root joins the window's keyboard-navigation areas as "DocPageView".
  void viewDidAppear();
  void willClose();
  void invalidatePageView();
  bool rulersVisible() const;
  void setRulersVisible(bool visible);
  void setRulerUnit(int32_t unit);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<KeyboardNavigationRootPageView> root_;
  QPointer<YSPageView> pageView_;
  bool joined_ = false;
};
