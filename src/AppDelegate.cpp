/*
 * Turns application-wide events into work on the frames and the document commands: end of launch,
 * quit, files and URLs from outside, reopening, and the recent and window menus. Launch requests
 * fan out from handleLaunchRequest to the open, print and reopen methods. Quitting runs in a fixed
 * order: listeners are told, each frame closes its documents, AppPreFini follows, and
 * applicationWillTerminate ends with AppFini. Menu rows carry their target in the action's data,
 * which the menu builders write and the matching do methods read back and check.
 */
#include "AppDelegate.h"

#include "AppInit/AppInit.h"
#include "AppInit/AppLaunchRequest.h"
#include "AppInit/AppRecentSource.h"
#include "AppInit/YSApp.h"
#include "AppInit/YSDocCommands.h"
#include "CommandUI/YSMenuMnemonics.h"
#include "Common/StringConv.h"
#include "DVAPI/FrameBridge.h"
#include "Dialog/YSPreferenceDlg.h"
#include "Document/YSFrameDocument.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIFrame/YSTabView.h"
#include "UITabbar/YSTabBar.h"

#include "DVAPI/DVDocOpen.h"

#include <folvane/du.h>
#include <folvane/notify.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

// The first delegate constructed holds this place until it is destroyed; later ones do not replace
// it.
AppDelegate* gDelegate = nullptr;
// Shared by the whole process and either may be empty. A receiver returns true to claim a URL,
// which ends its handling in openURLs.
AppDelegate::UrlReceiver gESignatureReceiver;
AppDelegate::UrlReceiver gCloudDriveReceiver;
bool gUpdateChecked = false;

// The separator before the frames' entries of the Window menu.
constexpr int kWindowMenuTag = 100;

// Reads the file anew on each call. A missing file, broken JSON or a name that is not a string all
// give an empty string.
QString bundleDisplayName()
{
  QFile file(QCoreApplication::applicationDirPath() +
             QStringLiteral("/../share/tessarin/Info.json"));
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  const QJsonValue name =
      QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("CFBundleDisplayName"));
  return name.isString() ? name.toString() : QString();
}

// Opens the file, or shows it when it is open already (and records it in
// the recent lists); the document model reports failures.
bool openLocalFile(const QString& path)
{
  DUPathName pathName = ASPathNameFromString(path);
  if (!pathName)
    return false;
  const DVDoc doc = DVDocOpenFromFile(pathName, nullptr, nullptr);
  DUFileSysReleasePath(nullptr, pathName);
  return doc != nullptr;
}

// Packs the item into plain variant types for QAction::setData. The keys must stay the same as
// those recentItemOf reads.
QVariant recentItemData(const AppRecentItem& item)
{
  return QVariantMap{{QStringLiteral("name"), item.name},
                     {QStringLiteral("url"), item.url},
                     {QStringLiteral("cloudURL"), item.cloudURL.toString()},
                     {QStringLiteral("cloudParentPath"),
                      CloudDrivePathItem::encodeList(item.cloudParentPath).toVariantList()},
                     {QStringLiteral("size"), item.size}};
}

// The reverse of recentItemData. Rows whose data is not a map, and items with neither a valid URL
// nor a cloud URL, give nullopt; a cloud path that does not decode becomes an empty list.
std::optional<AppRecentItem> recentItemOf(const QAction* action)
{
  if (!action || action->data().typeId() != QMetaType::QVariantMap)
    return std::nullopt;
  const QVariantMap map = action->data().toMap();
  AppRecentItem item;
  item.name = map.value(QStringLiteral("name")).toString();
  item.url = map.value(QStringLiteral("url")).toUrl();
  item.cloudURL = CloudItemURL(map.value(QStringLiteral("cloudURL")).toString());
  item.cloudParentPath =
      CloudDrivePathItem::decodeList(
          QJsonArray::fromVariantList(map.value(QStringLiteral("cloudParentPath")).toList()))
          .value_or(QList<CloudDrivePathItem>());
  item.size = map.value(QStringLiteral("size")).toLongLong();
  if (!item.url.isValid() && item.cloudURL.isEmpty())
    return std::nullopt;
  return item;
}

QList<YSClientViewController*> liveClients()
{
  QList<YSClientViewController*> clients;
  for (YSFrameController* frame : YSFrameMgr::shared().windows()) {
    if (YSFrameViewController* content = frame->frameViewController())
      clients.append(content->clientViewController());
  }
  return clients;
}

void bringToFront(QWidget* window)
{
  if (!window)
    return;
  // show() would leave a minimised window minimised, so that case needs showNormal().
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
}

} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent)
{
  if (!gDelegate)
    gDelegate = this;
}

AppDelegate::~AppDelegate()
{
  if (gDelegate == this)
    gDelegate = nullptr;
}

QString AppDelegate::displayName()
{
  return bundleDisplayName();
}

AppDelegate* AppDelegate::shared()
{
  return gDelegate;
}

void AppDelegate::applicationDidFinishLaunching()
{
  // The first menu of the active frame's bar is the application menu;
  // menuBar() would add a bar where there is none.
  auto* frame = qobject_cast<QMainWindow*>(YSApp::activeFrame());
  if (auto* bar = frame ? qobject_cast<QMenuBar*>(frame->menuWidget()) : nullptr) {
    const QList<QAction*> menus = bar->actions();
    if (!menus.isEmpty()) {
      const QString name = bundleDisplayName();
      menus.first()->setText(name);
      if (QMenu* menu = menus.first()->menu())
        menu->setTitle(name);
      YSAssignMnemonics(bar);
    }
  }
  // The launch's documents are open by now; the check runs once a process.
  if (gUpdateChecked)
    return;
  // Set before the call, so that coming back here while the check runs does not start a second
  // one.
  gUpdateChecked = true;
  CheckForUpdate();
}

// Asks the frames one after another and stops at the first whose closeDocs returns false. If the
// second of three frames does so, the first has already been through closeDocs and the third is
// not asked. AppPreFini runs only after all have agreed, so a cancelled quit leaves the
// application running.
bool AppDelegate::applicationShouldTerminate()
{
  // Listeners let go of what they hold while the documents are still open.
  postWillQuit();
  for (YSFrameController* frame : YSFrameMgr::shared().windows()) {
    YSFrameViewController* content = frame->frameViewController();
    if (content && !content->clientViewController()->closeDocs()) {
      // The next attempt is another quit.
      willQuitPosted_ = false;
      return false;
    }
  }
  AppPreFini();
  return true;
}

void AppDelegate::applicationWillTerminate()
{
  // A quit that did not ask first (the session ending) is told here.
  postWillQuit();
  AppFini();
}

// Sends the notice once per quit attempt. After a normal quit the call from
// applicationWillTerminate finds the flag set and does nothing; a cancelled quit clears the flag,
// so listeners hear of the next attempt.
void AppDelegate::postWillQuit()
{
  if (willQuitPosted_)
    return;
  willQuitPosted_ = true;
  Notify_DVAppWillQuit();
}

void AppDelegate::quit()
{
  if (applicationShouldTerminate())
    QCoreApplication::quit();
}

// Goes through openURLs, so files meet the same frame check there, and a single file is offered to
// the sign-in receivers before it is opened.
void AppDelegate::openFiles(const QStringList& paths)
{
  QList<QUrl> urls;
  for (const QString& path : paths)
    urls.append(QUrl::fromLocalFile(path));
  openURLs(urls);
}

void AppDelegate::openURLs(const QList<QUrl>& urls)
{
  // Only a URL that arrives alone can be a sign-in redirect. The receivers
  // accept only redirects of a sign-in they started themselves.
  if (urls.size() == 1) {
    if (gESignatureReceiver && gESignatureReceiver(urls.first()))
      return;
    if (gCloudDriveReceiver && gCloudDriveReceiver(urls.first()))
      return;
  }
  // Comes after the receivers on purpose: a sign-in redirect can be taken without an active frame,
  // but opening a document needs one.
  if (urls.isEmpty() || !YSApp::activeFrameController())
    return;
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) {
      openLocalFile(url.toLocalFile());
      continue;
    }
    // Only the scheme: a redirect nobody expected may carry a sign-in code.
    std::printf("Tessarin: no document opens from a %s URL\n", url.scheme().toUtf8().constData());
    std::fflush(stdout);
  }
}

bool AppDelegate::openFile(const QString& path)
{
  if (!YSApp::activeFrameController())
    return false;
  return openLocalFile(path);
}

// Handles exactly one path and returns 0 for any other number or without an active frame. That is
// why handleLaunchRequest passes its print files one by one.
int AppDelegate::printFiles(const QStringList& paths)
{
  YSFrameController* frame = YSApp::activeFrameController();
  if (paths.size() != 1 || !frame)
    return 0;
  return frame->printDocumentWithFilePath(paths.first());
}

// With a visible window and an active one there is nothing to do. With visible windows but none
// active, the last frame comes forward. With none visible, or no last frame, a new frame is
// created. Qt counts a minimised window as visible, so it takes the second way and bringToFront
// restores it. The answer is true in all cases.
bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
  // One behaviour for every desktop: the newest branch of the platform
  // rules, where a frame that is only minimised is brought back too.
  YSFrameMgr& frames = YSFrameMgr::shared();
  if (hasVisibleWindows) {
    if (QApplication::activeWindow())
      return true;
    if (YSFrameController* last = frames.lastFrame()) {
      bringToFront(last->window());
      return true;
    }
  }
  if (YSFrameController* frame = frames.createFrame())
    bringToFront(frame->window());
  return true;
}

// A reopen request is handled alone and its other fields are not looked at. Otherwise files, URLs
// and print jobs follow in that order. Files and URLs go in separate calls, so one file plus one
// redirect still lets the redirect arrive alone, as openURLs requires.
void AppDelegate::handleLaunchRequest(const AppLaunchRequest& request)
{
  if (request.isReopen()) {
    bool visible = false;
    for (YSFrameController* frame : YSFrameMgr::shared().windows())
      visible = visible || (frame->window() && frame->window()->isVisible());
    applicationShouldHandleReopen(visible);
    return;
  }
  if (!request.files.isEmpty())
    openFiles(request.files);
  if (!request.urls.isEmpty()) {
    QList<QUrl> urls;
    for (const QString& url : request.urls)
      urls.append(QUrl(url));
    openURLs(urls);
  }
  for (const QString& path : request.printFiles)
    printFiles({path});
}

// Replaces the earlier receiver; passing an empty function removes it.
void AppDelegate::setESignatureUrlReceiver(UrlReceiver receiver)
{
  gESignatureReceiver = std::move(receiver);
}

void AppDelegate::setCloudDriveUrlReceiver(UrlReceiver receiver)
{
  gCloudDriveReceiver = std::move(receiver);
}

void AppDelegate::doOpenDocument()
{
  YSDocCommands::open(QString());
}

void AppDelegate::doNewDocumentFromFile()
{
  YSDocCommands::newDocumentFromFile(QString());
}

void AppDelegate::doNewDocument()
{
  // The document API has registered the new document already.
  YSDocCommands::newDocument();
}

void AppDelegate::doNewPDFPortfolio()
{
  YSDocCommands::newPortfolio();
}

void AppDelegate::doNewDocumentFromScanner()
{
  YSDocCommands::newDocumentFromScanner();
}

void AppDelegate::doNewDocumentFromClipboard()
{
  YSDocCommands::newDocumentFromClipboard();
}

void AppDelegate::doNewDocumentFromWebPage()
{
  YSDocCommands::newDocumentFromWebPage();
}

void AppDelegate::doOpenRecentDocument(QAction* sender)
{
  // The item travels with the menu row, so a list changed since the menu
  // was built cannot open another file.
  const std::optional<AppRecentItem> item = recentItemOf(sender);
  AppRecentSource* recents = AppCurrentRecentSource();
  if (!item || !recents || !recents->checkRecentItemExists(*item))
    return;
  if (YSApp::activeFrameController())
    YSDocCommands::openRecentDocument(*item);
}

// Reads the pair of client and tab index that updateWindowMenu stored in the row. If the index is
// not an integer it becomes -1, and the window is still brought forward with its tab unchanged.
void AppDelegate::doActivateDocument(QAction* sender)
{
  if (!sender)
    return;
  const QVariantList pair = sender->data().toList();
  if (pair.size() != 2)
    return;
  auto* client = qobject_cast<YSClientViewController*>(pair[0].value<QObject*>());
  // The row may outlive its frame.
  if (!client || !liveClients().contains(client))
    return;
  bool isInt = false;
  int index = pair[1].toInt(&isInt);
  if (!isInt)
    index = -1;
  QWidget* window = client->view() ? client->view()->window() : nullptr;
  if (!window)
    return;
  // The index dates from when the menu was built, so it is checked against the present tabs. The
  // tab already selected is not selected again.
  if (index >= 0 && index < client->tabBar()->tabButtons().size() &&
      index != client->selectedTabIndex()) {
    client->tabSelectAt(index);
    if (YSFrameController* frame = YSFrameController::controllerOfWindow(window))
      frame->validateToolBar();
  }
  bringToFront(window);
}

void AppDelegate::preferences()
{
  YSPreferenceDlg::showPreferences();
}

// Takes the action's method name as text, so renaming a method means changing it here too. Names
// not listed, such as doOpenDocument, are enabled.
bool AppDelegate::validateMenuItem(const QString& action) const
{
  if (action == QLatin1String("doNewDocumentFromScanner"))
    return YSDocCommands::canNewDocument() && YSDocCommands::hasScanToPDF();
  if (action == QLatin1String("doNewDocumentFromClipboard") ||
      action == QLatin1String("doNewDocumentFromWebPage"))
    return YSDocCommands::canNewDocument() && YSDocCommands::hasConvertFile();
  if (action == QLatin1String("doNewPDFPortfolio"))
    return YSDocCommands::canNewDocument() && YSDocCommands::hasPortfolioMaker();
  if (action == QLatin1String("doNewDocument") || action == QLatin1String("doNewDocumentFromFile"))
    return YSDocCommands::canNewDocument();
  return true;
}

void AppDelegate::menuNeedsUpdate(QMenu* menu)
{
  if (!menu)
    return;
  if (menu->objectName() == QLatin1String("recent_menu"))
    updateRecentMenu(menu);
  else if (menu->objectName() == QLatin1String("window_menu"))
    updateWindowMenu(menu);
}

// Rebuilds the list from scratch. With three old rows, their separator and the menu's own item,
// four of the five actions go and the new rows are inserted before the one left. In an empty menu
// before is null, and insertAction then appends.
void AppDelegate::updateRecentMenu(QMenu* menu)
{
  // The last item (the menu's own, after the list) stays.
  while (menu->actions().size() >= 2) {
    QAction* first = menu->actions().first();
    menu->removeAction(first);
    // removeAction only detaches. Actions the menu owns are deleted here; those owned elsewhere
    // are left to their owner.
    if (first->parent() == menu)
      delete first;
  }
  AppRecentSource* recents = AppCurrentRecentSource();
  const QList<AppRecentItem> items = recents ? recents->recentFiles() : QList<AppRecentItem>();
  QAction* before = menu->actions().isEmpty() ? nullptr : menu->actions().first();
  for (const AppRecentItem& item : items) {
    auto* action = new QAction(item.name, menu);
    action->setData(recentItemData(item));
    connect(action, &QAction::triggered, this, [this, action] { doOpenRecentDocument(action); });
    menu->insertAction(before, action);
  }
  if (!items.isEmpty())
    menu->insertSeparator(before);
}

// Everything after the tagged separator belongs to this method and is replaced on each update;
// entries above it stay. The separator is added on the first update and found by its tag
// afterwards.
void AppDelegate::updateWindowMenu(QMenu* menu)
{
  QAction* tagged = nullptr;
  for (QAction* action : menu->actions()) {
    // The type is tested first because toInt() would also convert other data, such as the string
    // "100".
    if (action->data().typeId() == QMetaType::Int && action->data().toInt() == kWindowMenuTag) {
      tagged = action;
      break;
    }
  }
  if (!tagged) {
    tagged = menu->addSeparator();
    tagged->setData(kWindowMenuTag);
  } else {
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = actions.indexOf(tagged) + 1; i < actions.size(); ++i) {
      menu->removeAction(actions[i]);
      if (actions[i]->parent() == menu)
        delete actions[i];
    }
  }
  YSFrameController* active = YSApp::activeFrameController();
  for (YSFrameController* frame : YSFrameMgr::shared().windows()) {
    YSFrameViewController* content = frame->frameViewController();
    QWidget* window = frame->window();
    // A frame that is neither shown nor minimised gets no rows.
    if (!content || !window || (!window->isVisible() && !window->isMinimized()))
      continue;
    YSClientViewController* client = content->clientViewController();
    // Only the active frame's selected tab is ticked; for other frames -1 matches no index.
    const int selected = frame == active ? client->selectedTabIndex() : -1;
    for (int i = 0; i < client->tabView()->numberOfTabViewItems(); ++i) {
      YSFrameDocument* doc = client->documentAt(i);
      if (!doc)
        continue;
      QString title = doc->getTabTitle(client->getDocViewController(doc));
      if (title.isEmpty())
        title = QStringLiteral(" ");
      auto* action = new QAction(title, menu);
      action->setCheckable(true);
      action->setChecked(i == selected);
      // Stores the tab index rather than the row number. The two differ when a tab has no
      // document: with tabs 0, 1 and 2 and none at 1, the second row carries 2.
      action->setData(QVariantList{QVariant::fromValue<QObject*>(client), i});
      connect(action, &QAction::triggered, this, [this, action] { doActivateDocument(action); });
      menu->addAction(action);
    }
  }
}
