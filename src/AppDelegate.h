// The application delegate: launch and termination, open, print and reopen
// requests (from the command line and from later launches), the New, Open,
// Open Recent and Window menu actions, and the menus it keeps up to date.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

struct AppLaunchRequest;
class QAction;
class QMenu;
class QUrl;

class AppDelegate : public QObject {
  Q_OBJECT

public:
  explicit AppDelegate(QObject* parent = nullptr);
  ~AppDelegate() override;

  // The one delegate of the process, or null before main made it.
  static AppDelegate* shared();

  // The application menu's title: the bundle's display name, or empty.
  static QString displayName();

  // After the first frame shows and the launch's documents are open.
  void applicationDidFinishLaunching();
  // Tells the application will quit, then closes every frame's documents,
  // last to first; false at the first refusal, with the frames before it
  // already closed.
  bool applicationShouldTerminate();
  // Tells the application will quit unless this quit already did, then
  // shuts down.
  void applicationWillTerminate();
  bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
  // applicationShouldTerminate, then the event loop ends.
  void quit();

  void openFiles(const QStringList& paths);
  void openURLs(const QList<QUrl>& urls);
  bool openFile(const QString& path);
  // No desktop here sends these two requests; they stay refused.
  bool openFileWithoutUI(const QString&) { return false; }
  bool openTempFile(const QString&) { return false; }
  // There is no desktop print request either: "--print FILE" comes here.
  // With exactly one path: 1 when it opened and printing started, else 0.
  int printFiles(const QStringList& paths);
  // A launch without arguments asks this of the running instance, which is
  // the only way to reach it once its last window has closed.
  bool applicationShouldHandleReopen(bool hasVisibleWindows);
  // A request of this launch or of a later one.
  void handleLaunchRequest(const AppLaunchRequest& request);

  // Sign-in redirects: the e-signature callback first, then the cloud
  // drives. Each receiver checks that the URL answers a sign-in it started
  // (its OAuth state) and answers true when it took the URL. Each owner
  // installs its own, so installing one leaves the other in place.
  using UrlReceiver = std::function<bool(const QUrl& url)>;
  // Kept for the process, like the preferences window: start-up may run
  // before the delegate is made.
  static void setESignatureUrlReceiver(UrlReceiver receiver);
  static void setCloudDriveUrlReceiver(UrlReceiver receiver);

  // Menu actions, found by these names.
  void doOpenDocument();
  void doNewDocumentFromFile();
  void doNewDocument();
  void doNewPDFPortfolio();
  void doNewDocumentFromScanner();
  void doNewDocumentFromClipboard();
  void doNewDocumentFromWebPage();
  void doOpenRecentDocument(QAction* sender);
  void doActivateDocument(QAction* sender);
  void preferences();
  // Commands backed by an outside table are enabled only while it is
  // served, so that an enabled item always does something; everything
  // else is enabled.
  bool validateMenuItem(const QString& action) const;

  // Rebuilds "recent_menu" or "window_menu"; other menus are left alone.
  void menuNeedsUpdate(QMenu* menu);
  void menuWillOpen(QMenu*) {}

private:
  void updateRecentMenu(QMenu* menu);
  void updateWindowMenu(QMenu* menu);
  // The will-quit notification, once for each quit.
  void postWillQuit();

  bool willQuitPosted_ = false;
};
