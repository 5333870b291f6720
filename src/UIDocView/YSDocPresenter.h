// The document presenter: the window half of an open document. It owns the
// document's view controllers and shows them in frame windows and tabs,
// opens new windows on the document and finds its page views. The document
// keeps its state and asks for the window side through YSDocWindows.
#pragma once

#include "Document/YSDocWindows.h"

#include <QPointer>

#include <cstdint>
#include <vector>

class YSContentViewController;
class YSFrameController;

class YSDocPresenter final : public YSDocWindows {
public:
  explicit YSDocPresenter(YSDoc* doc);
  // Deletes the view controllers.
  ~YSDocPresenter() override;

  // Installs the presenter as every new document's window side, with the
  // frame manager's answers for the application's windows; uninstall
  // clears them (tests).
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
  QList<YSViewController*> docViewControllers() const override;
  std::size_t numDocViewControllers() const override { return docViewControllers_.size(); }
  int indexOfDocViewController(DocViewControllerProtocol* controller) const override;
  void removeDocViewController(DocViewControllerProtocol* controller) override;
  // The controller of the front-most visible window, else the first.
  DocViewControllerProtocol* activeDocViewController() const;
  // Null window: the active controller.
  DocViewControllerProtocol* getDocViewController(QWidget* window) const;
  QWidget* activeFrameWindow() const;
  YSFrameController* activeFrameController() const;
  QWidget* frameWindow() const override { return activeFrameWindow(); }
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
  void focusPageView() override;

  // Format panels.
  YSViewController* activeViewController() const override;
  bool isFormatPanelShown(YSViewController* controller) const override;
  void showFormatPanel(YSViewController* controller, QWidget* view) override;
  void hideFormatPanel(YSViewController* controller) override;
  void showArrangeToolView(YSViewController* controller, bool show, bool selected,
                           bool manualHideFormatBar) override;
  QWidget* viewOfController(QObject* controller) const override;

  // Notice strips (YSDocPresenterNotice.cpp).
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
  bool replaceIn(YSDoc* replacement) override;
  void updateTabTitles(const QString& base, bool mark) override;

private:
  YSContentViewController* contentViewControllerOf(DocViewControllerProtocol* controller) const;
  // Removes the tab that shows that controller.
  void removeTabOf(DocViewControllerProtocol* controller);
  // A new frame sized like the old window; shows the document in it.
  YSFrameController* showInNewFrame(QWidget* oldWindow, DocViewControllerProtocol* controller);

  YSDoc* doc_;
  QPointer<YSPageView> activeView_;
  std::vector<DocViewControllerProtocol*> docViewControllers_;
};
