// The client area of a frame window: a tab bar over a tab view without
// visible tabs. Tab 0 is the start screen, every further tab one document
// view; button i and item i always show the same tab. Selecting a tab
// deactivates the old current document and activates the new one.
#pragma once

#include "UIFrame/YSViewController.h"
#include "UITabbar/YSTabButton.h"

#include <QPointer>

#include <memory>

class DocViewControllerProtocol;
class KeyboardNavigationRootView;
class YSFrameDocument;
class YSTabBar;
class YSTabView;
class YSTabViewItem;

class YSClientViewController : public YSViewController, public YSTabBarHost {
  Q_OBJECT

public:
  explicit YSClientViewController(QObject* parent = nullptr);
  ~YSClientViewController() override;

  YSTabBar* tabBar() const;
  YSTabView* tabView() const;
  YSViewController* startViewController() const { return startViewController_.get(); }
  KeyboardNavigationRootView* tabBarRoot() const;

  // Document tabs; the start tab does not count.
  int numDocs() const;
  int numTabs() const;
  // The first selected button's index, -1 when none.
  int selectedTabIndex() const;

  YSTabViewItem* tabViewItemAt(int index) const;
  YSTabButton* tabButtonAt(int index) const;
  YSFrameDocument* documentAt(int index) const override;
  // The document of the first tab whose file is path (canonical paths,
  // compared exactly); a document without a path never matches.
  YSFrameDocument* documentBy(const QString& path) const;
  YSViewController* getCurrentStartViewController() const;
  DocViewControllerProtocol* getCurrentDocViewController() const;
  DocViewControllerProtocol* getDocViewController(YSFrameDocument* doc) const override;
  YSFrameDocument* getCurrentDocument() const;
  YSFrameDocument* getDocument() const;
  // The document's tab index, -1 when it has none here.
  int indexOfDoc(YSFrameDocument* doc) const override;

  void showWithDoc(YSFrameDocument* doc, DocViewControllerProtocol* controller = nullptr);
  void hideWithDoc(YSFrameDocument* doc);
  void activeDocument(YSFrameDocument* doc);
  void changeDoc(YSFrameDocument* oldDoc, YSFrameDocument* newDoc);
  // Closes the document tabs from the last to the first; false at the first
  // refusal, with the tabs before it left open.
  bool closeDocs();
  void closeCurrentTab();
  void tabRemoveAt(int index);
  // Moves the tab at from to the gap to (counted before the move).
  void tabMoveFrom(int from, int to) override;
  // The frame window this client area sits in; null outside a frame.
  QWidget* titleWindow() const override;
  // A new blank document from the registry, shown in a tab.
  void newBlankDocument() override;
  void tabSelectAt(int index);
  void tabSelect(YSTabButton* button) override;
  void tabClose(YSTabButton* button) override;
  void addStart();

  void updateFrameTitle();
  void updateTabTitleWithDoc(YSFrameDocument* doc);
  void updateTabTitleWithDoc(YSFrameDocument* doc, const QString& title);
  void updateTabTitles();

  void validateToolbar();
  void enterFullScreen();
  void exitFullScreen();
  bool performKeyEquivalent(QKeyEvent* event) override;

protected:
  QWidget* loadView() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void selectTab(int index);
  void viewDidAppear();
  YSTabButton* makeTabButton();
  void appendTabButton(YSTabButton* button);
  void rebuildFocusOrder();
  QWidget* frameWindow() const;

  // Owned by the view once it is built.
  QPointer<YSTabBar> tabBar_;
  QPointer<YSTabView> tabView_;
  std::unique_ptr<YSViewController> startViewController_;
  QPointer<KeyboardNavigationRootView> tabBarRoot_;
  bool appeared_ = false;
};
