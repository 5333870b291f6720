// The window side of an open document, as the model sees it: its view
// controllers, the frames and tabs that show them and its page views. The
// document presenter implements it and start-up installs it; without one
// (the model's own tests, a host without windows) a document has no views
// and showing it does nothing.
#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

class DocViewControllerProtocol;
class QObject;
class QWidget;
class YSDoc;
class YSFrameDocument;
class YSPageView;
class YSToolButton;
class YSViewController;

class YSDocWindows {
public:
  virtual ~YSDocWindows() = default;

  // View controllers, one per tab that shows the document.
  virtual DocViewControllerProtocol* createDocViewController() { return nullptr; }
  virtual QList<YSViewController*> docViewControllers() const { return {}; }
  virtual std::size_t numDocViewControllers() const { return 0; }
  // Position among the controllers, -1 for another one.
  virtual int indexOfDocViewController(DocViewControllerProtocol*) const { return -1; }
  // Takes that controller out of its tab and deletes it.
  virtual void removeDocViewController(DocViewControllerProtocol*) {}
  virtual bool hasFrameWindow() const { return false; }
  // The document the active controller shows (a portfolio tab's member),
  // or null.
  virtual YSFrameDocument* shownDocument() const { return nullptr; }
  // The frame window of the active controller, or null.
  virtual QWidget* frameWindow() const { return nullptr; }

  virtual void show() {}
  // Every tab of the document goes; an emptied frame closes unless it is
  // the last one.
  virtual void hide() {}
  virtual void activate() {}
  virtual void deactivate() {}
  // The replacement takes over the active tab; false without a frame.
  virtual bool replaceIn(YSDoc*) { return false; }
  // Each tab's title: base, the tab's number when there are several, and
  // the modified mark.
  virtual void updateTabTitles(const QString&, bool) {}
  virtual void onActivateView(YSPageView*) {}
  virtual void invalidatePageViews() {}
  virtual void focusPageView() {}

  // Format panels of the view controllers; a null controller does nothing
  // and answers false.
  virtual YSViewController* activeViewController() const { return nullptr; }
  virtual bool isFormatPanelShown(YSViewController*) const { return false; }
  virtual void showFormatPanel(YSViewController*, QWidget*) {}
  virtual void hideFormatPanel(YSViewController*) {}
  virtual void showArrangeToolView(YSViewController*, bool, bool, bool) {}
  // The view of a view controller that a format handler made; null when
  // the object is no view controller.
  virtual QWidget* viewOfController(QObject*) const { return nullptr; }

  // The notice strip of every view controller.
  virtual void showNoticeText(const QString&) {}
  virtual void clearNoticeButtons() {}
  virtual void addNoticeButton(YSToolButton*, bool) {}
  virtual void showNoticeBar(bool) {}
};

// What start-up installs for the window side. Each is optional.
struct YSDocWindowProcs {
  // The window side of a new document. Missing: none.
  std::function<std::unique_ptr<YSDocWindows>(YSDoc*)> makeWindows;
  // The application's active frame window. Missing: null.
  std::function<QWidget*()> activeAppWindow;
  // The front frame's active document (a portfolio tab's member) and its
  // selected tab's own document. Missing: null.
  std::function<YSFrameDocument*()> currentDocument;
  std::function<YSFrameDocument*()> frontDocument;
};

void YSSetDocWindowProcs(const YSDocWindowProcs& procs);
const YSDocWindowProcs& YSGetDocWindowProcs();
