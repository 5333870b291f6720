// The one floating properties inspector: shows one registered property
// sheet type at a time, its pages as tabs, and keeps one state per type for
// the whole run. The sheets' views belong to their handlers: the inspector
// never deletes them.
#pragma once

#include "DVAPI/DVPropertyRegistry.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "Notification/YSDocChanges.h"

#include <cstdint>
#include <deque>

class QCheckBox;
class QTabWidget;

// What the inspector keeps per registered type.
struct _t_DVPropertyState {
  void* data;
  _t_DVPropertyInfoRec* info;
  int32_t curPage;
};

class YSPropertyDlg : public KeyboardNavigationPanel, public DVPropertyInspector {
  Q_OBJECT

public:
  YSPropertyDlg();
  ~YSPropertyDlg() override;

  // The type's state, its data made on first use; null for an
  // unregistered type.
  _t_DVPropertyState* stateOf(DUAtom type);

  void* getState(DUAtom type) override;
  void setDoc(DVDoc doc) override;
  void updateAppearance() override;
  void showProperty(DUAtom type, bool show) override;
  void disable() override;
  bool isLocked() const override { return isLocked_; }
  void setIsLocked(bool locked) override { isLocked_ = locked; }
  void disableLock() override;
  void setPropertyCurPage(DUAtom type, int32_t index) override;
  bool isShown() const override { return isVisible(); }

  // The document whose properties were last shown.
  static DVDoc doc();
  // Hides the inspector when its document, or the last one, closed.
  void docDidClose(DVDoc closed);
  // The check box's action.
  void protectedAction();

  QTabWidget* tabView() const { return tabView_; }
  QCheckBox* btnLock() const { return btnLock_; }
  DUAtom curType() const { return curType_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  // States for the types registered since the last call, in order.
  void addStates();
  void willSelectTab(int index);
  void didSelectTab(int index);
  void removeTab(int index);
  void updateFrame();

  QTabWidget* tabView_ = nullptr;
  QCheckBox* btnLock_ = nullptr;
  std::deque<_t_DVPropertyState> states_;
  int32_t knownTypes_ = 0;
  bool isSelectingTab_ = false;
  bool lockUpdate_ = false;
  bool isLocked_ = false;
  bool centred_ = false;
  DUAtom curType_ = static_cast<DUAtom>(-1);
  // Any document closed: its properties go from the window.
  YSDocChangeSubscription closes_;
};

// The single inspector: made by the first call with create set, else
// whatever exists (possibly null). The document is not read.
YSPropertyDlg* GetPropertyDlg(DVDoc doc, bool create);
// For DVInstallPropertyInspectorFactory.
DVPropertyInspector* YSMakePropertyInspector();
