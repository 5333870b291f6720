// The start screen's Recent page: a welcome line, the quick-launch buttons
// (Open, Create, Reduce, Combine) and the recent files and folders tables
// under a two-tab header, with a prompt in place of an empty list.
#pragma once

#include "Recent/YRecentMgr.h"
#include "UIStartView/YTabHeaderControl.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class YCustomButtonCell;
class YRecentItemsViewController;

class YStartRecentViewController : public QWidget,
                                   public YTabHeaderControlDelegate,
                                   public YRecentMgrChangedListener {
  Q_OBJECT
public:
  enum Page { FilesPage = 0, FoldersPage = 1, EmptyPromptPage = 2 };

  // manager null: the shared one.
  explicit YStartRecentViewController(YRecentMgr* manager = nullptr, QWidget* parent = nullptr);
  ~YStartRecentViewController() override;

  YCustomButtonCell* openBtn() const { return openBtn_; }
  YCustomButtonCell* createBtn() const { return createBtn_; }
  YCustomButtonCell* reduceBtn() const { return reduceBtn_; }
  YCustomButtonCell* combineBtn() const { return combineBtn_; }
  QLabel* quickLauchLabel() const { return quickLauchLabel_; }
  YTabHeaderControl* recentTabHeader() const { return recentTabHeader_; }
  QStackedWidget* recentTabView() const { return recentTabView_; }
  QLabel* welcomeLabel() const { return welcomeLabel_; }
  QLabel* noRecentPromptLabel() const { return noRecentPromptLabel_; }
  QLabel* startEditPDFPromptLabel() const { return startEditPDFPromptLabel_; }
  YRecentItemsViewController* recentItemsController(int type) const
  {
    return recentItemsController_[type == 1 ? 1 : 0];
  }

  // 0 files, 1 folders.
  void selectTabWithIndex(int index);
  void initQuickLauchBtn(YCustomButtonCell* button);

  // Reduce and Combine are enabled while their commands exist; checked
  // each time the page shows.
  void updateQuickLaunchButtons();

  void openBtnClicked();
  void createBtnClicked();
  void reduceBtnClicked();
  void combineBtnClicked();

  void tabHeaderControlOnTabItemSelected(YTabHeaderControl* control, int index) override;
  void recentMgr(YRecentMgr* manager, int64_t type) override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  YCustomButtonCell* makeQuickLaunchButton(const char* titleKey, const char* image,
                                           void (YStartRecentViewController::*action)());

  YRecentMgr& manager_;
  YRecentItemsViewController* recentItemsController_[2] = {nullptr, nullptr};
  YCustomButtonCell* openBtn_ = nullptr;
  YCustomButtonCell* createBtn_ = nullptr;
  YCustomButtonCell* reduceBtn_ = nullptr;
  YCustomButtonCell* combineBtn_ = nullptr;
  QLabel* quickLauchLabel_ = nullptr;
  YTabHeaderControl* recentTabHeader_ = nullptr;
  QStackedWidget* recentTabView_ = nullptr;
  QLabel* welcomeLabel_ = nullptr;
  QLabel* noRecentPromptLabel_ = nullptr;
  QLabel* startEditPDFPromptLabel_ = nullptr;
};
