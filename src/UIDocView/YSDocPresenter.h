// The document presenter: the window half of an open document. It owns the
// document's view controllers and shows them in frame windows and tabs,
// opens new windows on the document, finds its page views, and keeps the
// format panels, the notices and the View menu's commands. The document
// keeps its state and asks for the window side through YSDocWindows.
#pragma once

#include "DVAPI/DVDocNoticeHost.h"
#include "Document/YSDocWindows.h"
#include "UIDocView/YSDocFormatPanels.h"
#include "UIDocView/YSDocViewMenu.h"

#include <QPointer>

#include <cstdint>
#include <vector>

class QWidget;
class YSContentViewController;
class YSFrameController;

class YSDocPresenter final : public YSDocWindows,
                             public YSFormatColumns,
                             public DVDocNoticeHost,
                             public YSDocViewMenu {
public:
  explicit YSDocPresenter(YSDoc* doc);
  // Deletes the view controllers.
  ~YSDocPresenter() override;

  // Installs the presenter as every new document's window side, with the
  // frame manager's answers for the application's windows, and as the
  // format-panel and notice hosts; uninstall takes the window side back
  // (tests).
  static void install();
  static void uninstall();
  // The presenter of a document; null when it has none.
  static YSDocPresenter* of(const YSDoc* doc);

  YSDoc* doc() const { return doc_; }

  // The application's active frame window, and whether a window is in
  // full screen.
  static QWidget* activeAppWindow();
  static bool windowIsFullScreen(QWidget* window);

  // View controllers and windows.
  DocViewControllerProtocol* createDocViewController() override;
  std::size_t numDocViewControllers() const override { return docViewControllers_.size(); }
  int indexOfDocViewController(DocViewControllerProtocol* controller) const override;
  void removeDocViewController(DocViewControllerProtocol* controller) override;
  void closeDocViewControllers() override;
  // The controller of the front-most visible window, else the first.
  DocViewControllerProtocol* activeDocViewController() const;
  // Null window: the active controller.
  DocViewControllerProtocol* getDocViewController(QWidget* window) const;
  QWidget* activeFrameWindow() const;
  YSFrameController* activeFrameController() const;
  DVWindow frameWindow() const override;
  QWidget* formatFrameWindow() const override { return activeFrameWindow(); }
  YSFrameController* frameController() const { return activeFrameController(); }
  bool hasFrameWindow() const override;
  bool hasOtherFrame(QWidget* window) const;
  YSFrameDocument* shownDocument() const override;

  // Page views.
  YSPageView* getPageView();
  YSPageView* getPageView(QWidget* window);
  uint64_t getNumPageViews() const;
  YSPageView* getNthPageView(uint64_t index) const;
  YSPageView* activeView() const;
  void onActivateView(YSPageView* view) override;
  void invalidatePageViews() override;
  void clearPageImages() override;
  void focusPageView() override;
  void initPageNumber() override;
  void uninitPageNumber() override;

  // Format panels.
  YSDocFormatPanels& formatPanels() { return formatPanels_; }
  void showFormatPanel(bool byUser) override;
  QList<YSViewController*> docViewControllers() const override;
  YSViewController* activeViewController() const override;
  bool isFormatPanelShown(YSViewController* controller) const override;
  void showFormatPanel(YSViewController* controller, QWidget* view) override;
  void hideFormatPanel(YSViewController* controller) override;
  void showArrangeToolView(YSViewController* controller, bool show, bool selected,
                           bool manualHideFormatBar) override;
  QWidget* viewOfController(QObject* controller) const override;

  // Notice strips (YSDocPresenterNotice.cpp).
  CYNoticeInforMgr* GetNoticeWnd(bool create) override;
  void showNoticeText(const QString& text) override;
  void clearNoticeButtons() override;
  void addNoticeButton(YSToolButton* button, bool small) override;
  void showNoticeBar(bool show) override;

  // Another frame window on the document, at the same place of it.
  void newWindow();
  // Moves one of the document's view controllers into a new frame window
  // (oldWindow null: the active one); another controller opens a new one.
  void showInNewWindow(DocViewControllerProtocol* controller, QWidget* oldWindow);

  // Showing.
  void show() override;
  void showInFrame(YSFrameController* frame, DocViewControllerProtocol* controller = nullptr);
  void hide() override;
  void activate() override;
  void deactivate() override;
  // On activation: the navigation panel that had the focus is activated
  // again, else a shown property inspector shows the selection again.
  void reactivatePanelOrProperties();
  bool replaceIn(YSDoc* replacement) override;
  void updateTabTitles(const QString& base, bool mark) override;

  // Opening, saving and closing (start-up's procedures).
  void initViewMode() override;
  void fitFrameToPageView() override;
  void centerWindow() override;
  bool restoreView() override;
  void enterFullScreen(DVWindow window) override;
  void saveLastView() override;
  void validateSaveItem() override;

  // The selection: page views, format panels, the tool bar, the floating
  // bar and the focused panel.
  void selectionGained(const _t_DVDocSelectionServer* server, void* data) override;
  void selectionLost() override;
  void selectionChanged(const _t_DVDocSelectionServer* server, void* data) override;
  void selectionEmptied() override;
  void showTextFloatingBar() override;
  QString focusedPanel() const override;

  // View commands (YSDocPresenterCommands.cpp): go to page, find, full
  // screen, and the selection server's key equivalents.
  bool gotoPageEnabled() const { return true; }
  void gotoPage();
  bool canShowFind() const;
  void showFind();
  // Null window: the active view controller's.
  void fullScreen(QWidget* window);
  bool selectionPerformKeyEquivalent(char16_t character, int16_t flags);

private:
  YSContentViewController* contentViewControllerOf(DocViewControllerProtocol* controller) const;
  // Removes the tab that shows that controller.
  void removeTabOf(DocViewControllerProtocol* controller);
  // A new frame sized like the old window; shows the document in it.
  YSFrameController* showInNewFrame(QWidget* oldWindow, DocViewControllerProtocol* controller);

  YSDoc* doc_;
  QPointer<YSPageView> activeView_;
  std::vector<DocViewControllerProtocol*> docViewControllers_;
  YSDocFormatPanels formatPanels_{doc_, this};
  CYNoticeInforMgr* notices_ = nullptr;
};
