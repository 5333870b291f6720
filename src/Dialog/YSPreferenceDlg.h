// The preferences window: the registered preference types and their pages
// in an outline, the chosen page beside it, OK and Cancel below. A page's
// view is made the first time it is shown and lives as long as the window;
// a page whose input is not acceptable cannot be left, and OK asks every
// page that was shown to store its values.
#pragma once

#include "Dialog/YSPrefLeaveCheck.h"
#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class KeyboardNavigationButton;
class KeyboardNavigationPanel;
class QTreeView;
class QVBoxLayout;
class YSPrefOutlineModel;
class YSPrefPage;
class YSPrefSelectionModel;

class YSPreferenceDlg : public KeyboardNavigationWindowController, public YSPrefLeaveCheck {
  Q_OBJECT

public:
  static constexpr int kClosedResult = -1001;
  // How often the outline's column follows its rows.
  static constexpr int kColumnTimerMs = 200;

  YSPreferenceDlg();
  ~YSPreferenceDlg() override;

  // Opens on the page shown last; 1 after OK, 0 after Cancel, -1001 when
  // closed with the close box.
  int64_t runModal();
  // Runs a new window once; the start-up's Preferences command.
  static void showPreferences();

  void okButtonClicked();
  void cancelButtonClicked();
  bool windowShouldClose();
  // Whether the selected page accepts its input (true without one).
  bool checkData();
  bool mayLeaveShownPage() override { return checkData(); }
  // Shows the selected row's page, making its view the first time.
  void updatePage();
  // The view made for the page by this window, or null.
  void* findViewFor(const YSPrefPage* page) const;
  void updateFrame();
  void updateColumnWidth();
  void startTimer();
  void killTimer();
  void updateTimerMethod();

  KeyboardNavigationPanel* panel() const { return mPanel.get(); }
  QTreeView* outlineView() const { return mOutlineView; }
  QWidget* contentStack() const { return mContentStack; }
  // The page view shown now, or null.
  QWidget* shownView() const { return mShownView; }
  const std::vector<YSPrefPage*>& prefPages() const { return mPrefPages; }
  bool timerActive() const { return mTimer.isActive(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void initialize();
  // The first selected row, or an invalid index.
  QModelIndex selectedRow() const;
  void showView(QWidget* view);

  std::unique_ptr<KeyboardNavigationPanel> mPanel;
  QWidget* mContentStack = nullptr;
  QWidget* mPageStack = nullptr;
  QVBoxLayout* mPageLayout = nullptr;
  QWidget* mShownView = nullptr;
  QTreeView* mOutlineView = nullptr;
  YSPrefOutlineModel* mModel = nullptr;
  YSPrefSelectionModel* mSelection = nullptr;
  KeyboardNavigationButton* mOkButton = nullptr;
  KeyboardNavigationButton* mCancelButton = nullptr;
  std::vector<YSPrefPage*> mPrefPages;
  std::vector<QWidget*> mPrefViews;
  QTimer mTimer;
  bool bNeedUpdate = false;
};
