// The window side of an open document, as the model sees it: its view
// controllers, the frames and tabs that show them, its page views, and
// what the windows do when the model opens, saves, closes or selects. The
// document presenter implements it and start-up installs it; without one
// (the model's own tests, a host without windows) a document has no views
// and showing it does nothing.
#pragma once

#include "Common/YSHookRegistry.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

class DocViewControllerProtocol;
class YSDoc;
class YSFrameDocument;
class YSPageView;
class YSViewController;
struct _t_DVDocSelectionServer;
typedef struct _t_DVWindow* DVWindow;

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
  // The document closes: every view controller lets go of what it
  // registered, while its tab is still shown.
  virtual void closeDocViewControllers() {}
  virtual bool hasFrameWindow() const { return false; }
  // The document the active controller shows (a portfolio tab's member),
  // or null.
  virtual YSFrameDocument* shownDocument() const { return nullptr; }
  // The frame window of the active controller, or null.
  virtual DVWindow frameWindow() const { return nullptr; }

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
  // Drops the document's images from the shared page-image cache.
  virtual void clearPageImages() {}
  virtual void focusPageView() {}
  // The page actions of the current page view's page: the first page's open
  // action once the document shows, its close action before it is replaced.
  virtual void initPageNumber() {}
  virtual void uninitPageNumber() {}

  // Opening: the initial view mode, fitting the frame to the page view
  // and centring it, the last view (true when one was restored), and full
  // screen in that window (null: the document's own).
  virtual void initViewMode() {}
  virtual void fitFrameToPageView() {}
  virtual void centerWindow() {}
  virtual bool restoreView() { return false; }
  virtual void enterFullScreen(DVWindow) {}
  // Stores the document's last view before it closes.
  virtual void saveLastView() {}
  // After a save: the Save items of the tool bars.
  virtual void validateSaveItem() {}

  // The selection: a server took it (null when none is registered), it
  // went, its server changed its data, or the server emptied it; then the
  // floating bar of a new text selection.
  virtual void selectionGained(const _t_DVDocSelectionServer*, void*) {}
  virtual void selectionLost() {}
  virtual void selectionChanged(const _t_DVDocSelectionServer*, void*) {}
  virtual void selectionEmptied() {}
  virtual void showTextFloatingBar() {}
  // The format panel of the selection, asked for by the user or brought
  // back by a view.
  virtual void showFormatPanel(bool) {}
  // The name of the navigation panel that holds the keyboard focus in the
  // document's frame, or empty.
  virtual QString focusedPanel() const { return {}; }
};

// What start-up installs for the window side: named hooks, each optional.
namespace YSDocWindowHooks {

// The window side of a new document. Missing: none.
inline YSHook<std::unique_ptr<YSDocWindows>(YSDoc*)> makeWindows{"DocWindows.makeWindows"};
// The application's active frame window. Missing: null.
inline YSHook<DVWindow()> activeAppWindow{"DocWindows.activeAppWindow"};
// The front frame's active document (a portfolio tab's member) and its
// selected tab's own document. Missing: null.
inline YSHook<YSFrameDocument*()> currentDocument{"DocWindows.currentDocument"};
inline YSHook<YSFrameDocument*()> frontDocument{"DocWindows.frontDocument"};

} // namespace YSDocWindowHooks
