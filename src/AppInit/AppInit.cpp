#include "AppInit/AppInit.h"

#include "AppDelegate.h"

#include "AppInit/AppDocHelpers.h"
#include "AppInit/AppPackage.h"
#include "AppInit/AppRecentDocuments.h"
#include "AppInit/AppRecentSource.h"
#include "AppInit/AppStartScreen.h"
#include "AppInit/AppViewRestore.h"
#include "AppInit/AppViewerHandlers.h"
#include "AppInit/YSDocCommands.h"
#include "AppInit/YSRecentFilesController.h"
#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinAnnot/BuildinAnnot.h"
#include "BuildinAnnot/YTooltipView.h"
#include "BuildinConversion/PDFAConversion.h"
#include "BuildinPanel/BuildinPanel.h"
#include "BuildinPanel/Thumbnail/ThumbInsertFile.h"
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "BuildinPanel/Thumbnail/YSPagesMenus.h"
#include "BuildinSelection/BuildinSelection.h"
#include "BuildinSelection/CYFloatingMgr.h"
#include "BuildinSelection/TextSelServer.h"
#include "BuildinTool/BuildinTool.h"
#include "CommandUI/InitCommandUI.h"
#include "CommandUI/YDocuSign.h"
#include "CommandUI/YSAppCommands.h"
#include "CommandUI/YSDocKeyCommands.h"
#include "CommandUI/YSEditCommands.h"
#include "CommandUI/YSFileCommands.h"
#include "CommandUI/YSHistoryButtons.h"
#include "CommandUI/YSMainMenu.h"
#include "CommandUI/YSPageViewMenuItems.h"
#include "CommandUI/YSPrefControllers.h"
#include "Common/AlertShortcuts.h"
#include "Common/AlertSink.h"
#include "Common/StartupDeferral.h"
#include "Common/StartupTrace.h"
#include "Common/StringConv.h"
#include "Common/YSHookRegistry.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVAlertShortcutSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVAuthHandler.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/FrameBridge.h"
#include "DVAPI/MenuSeparatorTail.h"
#include "DVAPI/YSAVPrefs.h"
#include "DVAPI/YSAppearance.h"
#include "DVAPI/YSAuthSelect.h"
#include "DVAPI/YSDocPassword.h"
#include "Dialog/YSDialogInstall.h"
#include "Dialog/YSPasswordPrompt.h"
#include "Dialog/YSPropertyDlg.h"
#include "DocInfo/DocInfoServed.h"
#include "DocInfo/YDocAdditionalDataViewController.h"
#include "DocInfo/YDocPropPageMakers.h"
#include "DocInfo/YDocPropShow.h"
#include "Document/YSDoc.h"
#include "Document/YSDocHosts.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "HFT/HFTInit.h"
#include "History/DVUndo.h"
#include "JavaScript/ESHFT.h"
#include "JavaScript/JSInit.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/DVMenuPopUp.h"
#include "Menu/YSMenuHelper.h"
#include "Menu/YSMenuKeyEquivalent.h"
#include "Notification/YSNotifications.h"
#include "PDF/NoThrow.h"
#include "Package/PackageQuery.h"
#include "PageView/YSOrganiserDrag.h"
#include "PageView/YSPageBitmapPool.h"
#include "PageView/YSPageRenderer.h"
#include "PageView/YSPageViewHooks.h"
#include "PageView/YSPageViewMenus.h"
#include "PageView/YSPageViewNotify.h"
#include "Plugin/PluginHost.h"
#include "Print/CYPDFPrint.h"
#include "Print/PrintBridge.h"
#include "Print/SettingWindowController.h"
#include "ToolBar/DVToolButton.h"
#include "UICustomToolbar/YSFrameToolBar.h"
#include "UIDocView/YSDocNoticeBar.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocPresenterProcs.h"
#include "UIDocView/YSDocViewController.h"
#include "UIDocView/YSDocViewHost.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameProcs.h"
#include "UIFrame/YSTabContentFactory.h"
#include "UIPanel/YSPanelViewController.h"
#include "UIPortfolio/PortfolioMemberView.h"
#include "UIPortfolio/PortfolioTabs.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "UIToolbar/COVFloatingInfo.h"
#include "UIToolbar/ServedBars.h"

#include <folvane/ddsave.h>
#include <folvane/du.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

bool bAppInited = false;
int32_t gEngineInitResult = 0;
AppStepObserver gObserver;
AppEngineInitProc gEngineInit = nullptr;
AppEngineFinProc gEngineFin = nullptr;
QString gPluginsFolder;
QString gOpenAheadFile;

struct AppStep {
  const char* name;
  void (*run)();
};

// The application object, and the alert shortcuts of the helpers sent to
// the viewer alerts so that every alert reaches the one alert window.
void initAppObject()
{
  InitDVAppObject();
  InstallAlertSink(&DVAlertShortcutSink::shared());
}

// The table servers, with the entries the windows and document
// information implement.
void initServedTables()
{
  HFTInit();
  YSServePasswordPrompt();
  DocInfoServeEntries();
  YDocPropInstallPageMakers();
  YDocInstallAdditionalDataMaker();
  OVServeNoticesAndFloatingBars();
}

void installDialogs()
{
  InitDialogs();
  DVInstallPropertyInspectorFactory(&YSMakePropertyInspector);
}

// The document model (registry, documents, opening) installs itself into
// the viewer layer here, before anything can ask to open a file, with the
// document view that tabs show and the properties dialog frames open.
// Print requests of the viewer layer, of documents and of the --print
// launch reach the print bridge.
void installPrinting()
{
  PrintBridgeInstall();
  SettingWindowController::Install();
  // Ctrl+P in a document asks for the same print as the File menu's Print.
  YSAddDocKeyCommand(
      u'p', {[](YSDocPresenter& presenter) {
               DVDoc doc = DVDocFromImpl(presenter.doc());
               return doc && DVDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT) != 0;
             },
             [](YSDocPresenter& presenter) { PrintBridge_Print(DVDocFromImpl(presenter.doc())); }});
  YSFrameHooks::canPrintDocument.install([](YSFrameController* frame) {
    DVDoc doc = frame ? frame->currentDocument() : nullptr;
    return doc && DVDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT);
  });
  YSFrameHooks::printDocument.install([](YSFrameController* frame) {
    DVDoc doc = frame ? frame->currentDocument() : nullptr;
    if (!doc)
      return false;
    const uint64_t before = PrintedJobCount();
    PrintBridge_Print(doc);
    return PrintedJobCount() > before;
  });
}

void installDocumentModel()
{
  YSDocumentController::install();
  YSDocPresenter::install();
  // Passwords the prompt's authorisation accepts are kept for the document.
  YSSetPasswordStoreProc(&OVDocAddPassword);
  AppInstallStartScreen();
  // A portfolio's tab shows its navigator and members; its members print
  // through what the open portfolio tabs hold.
  YSTabContentHooks::docViewControllerFactory.install(
      [](YSFrameDocument* doc) -> DocViewControllerProtocol* {
        YSDoc* own = YSDoc::fromFrameDocument(doc);
        if (own && YuPDDocIsPackage(own->pdDoc()))
          return YSDocPortfolioViewController::createWithDocument(own);
        return new YSDocViewController(doc);
      });
  PortfolioTabs::install();
  InstallPortfolioMemberView();
  YSFrameHooks::showDocumentProperties.install([](int page) { ShowDocumentProperties(page); });
  YSFrameHooks::performDocumentKey.install(&YSFramePerformDocumentKey);
  installPrinting();
  DVInstallDocViewHost(&YSDocViewHost::shared());
  YSInstallPanelViewController();
  YSDocHosts::install();
  AppInstallDocumentProcs();
  AppInstallPackageProcs();
  DVAuthInstallUndoHooks({&DVDocBeginUndoOperation, &DVDocEndUndoOperation});
  // Plug-ins register page-view procedures while they load.
  YSPageViewNotify::shared();
}

void loadRecentLists()
{
  AppInstallRecentDocuments();
}

// The built-in tools and selection servers register before the plug-ins
// load, so that a plug-in of the same type replaces them.
void initBuildinTool()
{
  InitBuildinTool();
}
void initBuildinSelection()
{
  InitBuildinSelection();
  SetTextSelMenuProc(&GetTextMenu);
}
// Page operations refresh the thumbnail panels through the panel registry.
void initBuildinPanel()
{
  SetThumbPanelEnumerator(&DVDocEnumNavigationPanel);
  // PDF files dropped on the page organiser go in as the Insert command's.
  YSOrganiserDrag::setFileInserter([](const QStringList& paths, int32_t page, bool after,
                                      DVDoc doc) { RealInsert(paths, true, page, after, doc); });
  InitBuildinPanel();
}

void setupCloudDrive()
{
  // A single incoming address goes to the e-signature sign-in first.
  AppDelegate::setESignatureUrlReceiver([](const QUrl& url) { return ResponseDocuSignLogin(url); });
  AppSetupCloudDrive();
}

// Links in the page view read their URI as the URI action does.
void initBuildinAction()
{
  InitBuildinAction();
  YSPageViewHooks::uriOfAction.install(&YuGetURIInfoFromAction);
}
void initBuildinAnnot()
{
  InitBuildinAnnot();
}
void initToPDFAHandler()
{
  InitToPDFAHandler();
}
void initBuildinJS()
{
  InitBuildinJS();
}
void registerNotifications()
{
  RegisterNotifications();
  RegisterDocNotices();
}
void createToolTip()
{
  YTooltipView::CreateToolTip();
}
// A document's new text selection shows the text bar that was made before.
void createTextFloatingMgr()
{
  CreateTextFloatingMgr();
  YSDocPresenterHooks::showTextFloatWnd.install(
      [](YSDoc* doc) { ShowTextFloatWnd(DVDocFromImpl(doc)); });
}
void createImageFloatingMgr()
{
  CreateImageFloatingMgr();
}
void destroyTextFloatingMgr()
{
  YSDocPresenterHooks::showTextFloatWnd.take();
  DestroyTextFloatingMgr();
}
void destroyImageFloatingMgr()
{
  DestroyImageFloatingMgr();
}
void destroyToolTip()
{
  YTooltipView::DestroyToolTip();
}
void saveRecentLists()
{
  AppSaveRecentDocuments();
}
void clearAuthoringCopyData()
{
  DVAuthClearCopyData();
}

// The frame bridge's procedures, filled in one place.
void installFrameBridge()
{
  YSFrameBridgeProcs procs;
  procs.menubarPerformKeyEquivalent = &YSMenuBarPerformKeyEquivalent;
  // The tab bar pops up a platform menu: the viewer menu is shown through
  // one built from it, which fills and validates itself before each showing.
  procs.tabBarPopupMenu = [] {
    static QMenu* shown = YSMenuHelper::shared().buildMenu(GetTabBarPopupMenu());
    return static_cast<void*>(shown);
  };
  YSSetFrameBridgeProcs(procs);
}

// Key presses that no focused editor takes reach the viewer menu bar
// through the frame bridge; the mouse's Back and Forward buttons reach the
// View menu's history items.
void installKeyEquivalentFilter()
{
  YSKeyEquivalentHooks::performInActiveFrame.install(
      &YSMainMenu::performKeyEquivalentInActiveFrame);
  static YSKeyEquivalentFilter* filter = nullptr;
  if (filter || !qApp)
    return;
  filter = new YSKeyEquivalentFilter(qApp);
  qApp->installEventFilter(filter);
  YSInstallHistoryButtons(qApp);
}

// What the commands and the visible menu bars reach of the application:
// its delegate's actions, the recent files and the appearance preference.
void installAppCommands()
{
  auto delegate = [](void (AppDelegate::*action)()) {
    return [action] {
      if (AppDelegate* shared = AppDelegate::shared())
        (shared->*action)();
    };
  };
  YSAppCommandHooks::openDocument.install(delegate(&AppDelegate::doOpenDocument));
  YSAppCommandHooks::newDocument.install(delegate(&AppDelegate::doNewDocument));
  YSAppCommandHooks::newDocumentFromFile.install(delegate(&AppDelegate::doNewDocumentFromFile));
  YSAppCommandHooks::newDocumentFromClipboard.install(
      delegate(&AppDelegate::doNewDocumentFromClipboard));
  YSAppCommandHooks::newDocumentFromScanner.install(
      delegate(&AppDelegate::doNewDocumentFromScanner));
  YSAppCommandHooks::scanSetting.install([] { YSDocCommands::scanSetting(); });
  YSAppCommandHooks::newDocumentFromWebPage.install(
      delegate(&AppDelegate::doNewDocumentFromWebPage));
  YSAppCommandHooks::newPortfolio.install(delegate(&AppDelegate::doNewPDFPortfolio));
  YSAppCommandHooks::preferences.install(delegate(&AppDelegate::preferences));
  YSAppCommandHooks::quit.install(delegate(&AppDelegate::quit));
  YSAppCommandHooks::validateAppAction.install([](const QString& action) {
    AppDelegate* shared = AppDelegate::shared();
    return !shared || shared->validateMenuItem(action);
  });
  YSAppCommandHooks::displayName.install([] { return AppDelegate::displayName(); });
  YSAppCommandHooks::menuNeedsUpdate.install([](QMenu* menu) {
    if (AppDelegate* shared = AppDelegate::shared())
      shared->menuNeedsUpdate(menu);
  });
  YSAppCommandHooks::hasRecentFiles.install([] {
    AppRecentSource* recents = AppCurrentRecentSource();
    return recents && !recents->recentFiles().isEmpty();
  });
  YSAppCommandHooks::clearRecents.install([] {
    if (AppRecentSource* recents = AppCurrentRecentSource())
      recents->clearRecents();
  });
  YSFrameHooks::createMenuBar.install(
      [](YSFrameController* frame) -> QMenuBar* { return new YSMainMenu(frame); });
  YSFrameToolBar::install();
  YSFrameToolBarHooks::canSaveDocument.install([] { return FileSaveEnabled(nullptr) != 0; });
  YSFrameToolBarHooks::saveDocument.install([] { FileSaveExecute(nullptr); });
  YSDocPresenterHooks::validateSaveItem.install([](YSDoc*) {
    if (YSFrameToolBar* bar = YSFrameToolBar::ofFrame(YSFrameMgr::shared().activeFrame()))
      bar->validateFileItem();
  });
}

// The menus and tool bars serve the label helper and the page view's
// pop-ups before the built-in commands are made.
void initCommandUI()
{
  SetToolButtonSetLabelTextProc([](void* button, DUText text, int32_t priority) {
    DVToolButtonSetLabelText(static_cast<_t_DVToolButton>(button), text, priority);
  });
  DVPageViewSetMenuPopUpProc([](void* menu, int16_t x, int16_t y, DUBool flag, int32_t item) {
    return static_cast<void*>(DVMenuDoPopUp(static_cast<_t_DVMenu>(menu), x, y, flag, item));
  });
  const DVMenuSeamProcs menus{
      [](void* menu) { return DVMenuGetNumMenuItems(static_cast<_t_DVMenu>(menu)); },
      [](void* menu, int32_t index) -> void* {
        return DVMenuAcquireMenuItemByIndex(static_cast<_t_DVMenu>(menu), index);
      },
      [](void* item, DUText title) {
        DVMenuItemGetTitleAsDUText(static_cast<_t_DVMenuItem>(item), title);
      },
      [](void* item) { DVMenuItemRemove(static_cast<_t_DVMenuItem>(item)); },
      [](void* item) { DVMenuItemRelease(static_cast<_t_DVMenuItem>(item)); }};
  DVInstallMenuSeam(&menus);
  installFrameBridge();
  installKeyEquivalentFilter();
  installAppCommands();
  InstallPageViewMenuItems();
  InitCommandUI();
  // The built-in pages get their controls.
  InstallPrefControllers();
  // The document tool bar exists now; the page feature gives its Pages
  // buttons their commands.
  InitDocumentToolBarPages();
  // Floating bars make the edit buttons by name and hide when a frame
  // stops being the key window.
  YSFloatingHooks::makeButton.install(
      [](const char* name) { return CreateToolButtonByName(name); });
  YSFrameHooks::hideAllFloatingWnd.install(&OVHideAllFloatingWnd);
}

void loadPlugins()
{
  if (gPluginsFolder.isEmpty())
    LoadPlugins();
  else
    LoadPluginsFromFolder(gPluginsFolder);
}

void createRecentFilesController()
{
  YSRecentFilesController::shared();
}

// After the engine: none of these reports failure, each subsystem handles
// its own. Plug-ins load after every built-in registration so that they can
// replace built-in tools, handlers and table entries; the script classes
// need the script engine's table, which a plug-in serves.
const AppStep kStartUp[] = {
    {"HFTInit", &initServedTables},
    {"InitDVAppObject", &initAppObject},
    {"InitDialogs", &installDialogs},
    {"DVLoadPrefs", &DVLoadPrefs},
    {"DVLoadAlertPref", &DVLoadAlertPref},
    {"InstallDocumentModel", &installDocumentModel},
    {"LoadRecentLists", &loadRecentLists},
    {"SetupCloudDrive", &setupCloudDrive},
    {"InitBuildinTool", &initBuildinTool},
    {"InitBuildinAction", &initBuildinAction},
    {"InitBuildinAnnot", &initBuildinAnnot},
    {"InitBuildinSelection", &initBuildinSelection},
    {"InitBuildinPanel", &initBuildinPanel},
    {"InitToPDFAHandler", &initToPDFAHandler},
    {"InitCommandUI", &initCommandUI},
    {"LoadPlugins", &loadPlugins},
    {"InitBuildinJS", &initBuildinJS},
    {"RegisterNotifications", &registerNotifications},
    {"CreateRecentFilesController", &createRecentFilesController},
    {"CreateToolTip", &createToolTip},
    {"CreateTextFloatingMgr", &createTextFloatingMgr},
    {"CreateImageFloatingMgr", &createImageFloatingMgr},
};

// Plug-ins unload before the table servers go, and the engine goes last.
const AppStep kShutDown[] = {
    {"DestroyTextFloatingMgr", &destroyTextFloatingMgr},
    {"DestroyImageFloatingMgr", &destroyImageFloatingMgr},
    {"DestroyToolTip", &destroyToolTip},
    {"DVSavePrefs", &DVSavePrefs},
    {"DVSaveAlertPref", &DVSaveAlertPref},
    {"SaveRecentLists", &saveRecentLists},
    {"UnloadPlugins", &UnloadPlugins},
    {"HFTUnInit", &HFTUnInit},
    {"FolvaneFini", &FolvaneFini},
};

void report(const char* step)
{
  if (gObserver)
    gObserver(step);
}

// Fresh memory for page 1's bitmap can take longer to fault in than the
// page takes to draw; it is faulted in beside the start-up instead. Its
// size is that of a tall page across the screen's width, which covers the
// page fitted to the window's width; what page 1 did not take goes after it.
void reserveFirstPageBitmap()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const double width = screen->availableGeometry().width() * screen->devicePixelRatio();
  const double tall = width * M_SQRT2;
  YSPageBitmapPool::shared().reserve(size_t(width) * size_t(tall) * 4);
  StartupDeferral::defer([] { YSPageBitmapPool::shared().releaseReserved(); });
}

template <size_t N> void runSteps(const AppStep (&steps)[N])
{
  for (const AppStep& step : steps) {
    report(step.name);
    step.run();
    StartupTrace::mark(step.name);
  }
}

} // namespace

bool AppInit()
{
  if (bAppInited)
    return true;
  // Beyond a file-size limit a write fails (EFBIG) and the save reports it
  // as a size limit, rather than the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  report("FolvaneInit");
  if (!FolvaneInit())
    return false;
  StartupTrace::mark("FolvaneInit");
  // Temporary files of saves a crash interrupted.
  DDRemoveUnfinishedSaves();
  // Drawn as a new document shows pages: with line weights.
  if (!gOpenAheadFile.isEmpty()) {
    // Copying a large file into memory would hold page 1 back: the copy is
    // made once page 1 is on screen.
    DDSetPrivateCopiesDeferred(true);
    StartupDeferral::defer([] { DDSetPrivateCopiesDeferred(false); });
    YSPageRenderer::shared().openAhead(gOpenAheadFile.toStdString(), 0);
    reserveFirstPageBitmap();
  }
  runSteps(kStartUp);
  // Every hook is installed by now, before the first window asks for one.
  YSHookRegistry::check();
  bAppInited = true;
  return true;
}

YSFrameController* AppLaunchFirstFrame()
{
  YSHookRegistry::enforce(true);
  if (!AppInit())
    return nullptr;
  StartupTrace::mark("AppInit");
  return YSFrameMgr::shared().createFrame();
}

bool AppIsInited()
{
  return bAppInited;
}

void AppPreFini()
{
  report("DVAuthClearCopyData");
  clearAuthoringCopyData();
}

void AppFini()
{
  if (!bAppInited)
    return;
  // The inspector frees its sheets' data while the plug-ins that made the
  // sheets are still loaded, and its window before the application goes.
  DVInstallPropertyInspectorFactory(nullptr);
  runSteps(kShutDown);
}

int32_t AppEngineInitResult()
{
  return gEngineInitResult;
}

namespace {

// The engine's private temporary folder goes where other users cannot
// write: the per-user runtime folder, else the per-user cache folder.
QStringList privateTempFolders()
{
  QStringList folders;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (QDir::isAbsolutePath(runtime))
    folders.append(runtime + QStringLiteral("/Tessarin"));
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (!QDir::isAbsolutePath(cache))
    cache = QDir::homePath() + QStringLiteral("/.cache");
  QDir().mkpath(cache);
  folders.append(cache + QStringLiteral("/Tessarin"));
  return folders;
}

// A fresh folder of ours below the system temporary folder; empty when none
// can be made (a missing system folder reads as an empty path).
QString freshTempFolder()
{
  const QString system = QDir::tempPath();
  if (system.isEmpty())
    return QString();
  QByteArray templ = (system + QStringLiteral("/Tessarin-%1-XXXXXX").arg(::getuid())).toUtf8();
  return ::mkdtemp(templ.data()) ? QString::fromUtf8(templ) : QString();
}

} // namespace

bool FolvaneInit()
{
  // The resources sit at <folder of the program>/../share/tessarin.
  const QByteArray resources =
      (QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tessarin/")).toUtf8();
  AppEngineInitProc init = gEngineInit ? gEngineInit : &CoreLibInitMac;
  // The engine answers 1 when it refuses the folder (a link, or another
  // user's): a folder someone else made never stops the start.
  QStringList folders = privateTempFolders();
  const qsizetype named = folders.size();
  gEngineInitResult = 1;
  for (qsizetype i = 0; gEngineInitResult == 1 && i <= named; ++i) {
    if (i == named) {
      const QString fresh = freshTempFolder();
      if (fresh.isEmpty())
        break;
      folders.append(fresh);
    }
    gEngineInitResult = init(resources.constData(), "", folders[i].toUtf8().constData());
  }
  return gEngineInitResult == 0 || gEngineInitResult == -1;
}

void FolvaneFini()
{
  if (gEngineFin)
    gEngineFin();
  else
    CoreLibFin();
}

void LoadPreference()
{
  DVLoadPrefs();
  DVLoadAlertPref();
}

void SavePreference()
{
  DVSavePrefs();
  DVSaveAlertPref();
}

void AppLoadDarkMode()
{
  InitOpenSavePanel();
  const int mode = AppGetDarkMode();
  if (mode != -1 && mode != 1)
    return;
  // Only the windows that exist now.
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    if (window->isWindow())
      YSSetWindowAppearance(window, YSAppearanceFromPreference(mode));
  }
}

void AppSetOpenAheadFile(const QString& path)
{
  gOpenAheadFile = path;
  if (!path.isEmpty())
    StartupDeferral::expectFirstPage();
}

void AppOpenLaunchDocuments(const std::function<void()>& open)
{
  DDDoc ahead = gOpenAheadFile.isEmpty() ? nullptr : YSPageRenderer::shared().takeOpenedAhead();
  gOpenAheadFile.clear();
  StartupTrace::mark("open-ahead-taken");
  open();
  if (ahead)
    nPDDocClose(ahead);
  else
    StartupDeferral::release();
}

void AppSetDarkMode(int mode)
{
  DVAppSetPrefInt(nullptr, "appdarkmode", mode);
}

int AppGetDarkMode()
{
  return DVAppGetPrefInt(nullptr, "appdarkmode", 0);
}

void AppSetStepObserver(AppStepObserver observer)
{
  gObserver = std::move(observer);
}

void AppSetEngineProcs(AppEngineInitProc init, AppEngineFinProc fin)
{
  gEngineInit = init;
  gEngineFin = fin;
}

void AppSetPluginsFolder(const QString& folder)
{
  gPluginsFolder = folder;
}

namespace {

// A document's open action runs in the document's opening event, as its
// document-level scripts do.
void performOpenAction(YSDoc* doc, DDAction action)
{
  const DDDoc pd = doc->pdDoc();
  const auto begin = ESHFTEntry<ESBeginEventProc>(gESHFT, kESBeginEvent);
  const auto end = ESHFTEntry<ESEndEventProc>(gESHFT, kESEndEvent);
  ESEventRec event{};
  event.size = sizeof event;
  event.type = ASTextFromString(QStringLiteral("Doc"));
  event.name = ASTextFromString(QStringLiteral("Open"));
  event.target = pd;
  if (begin && pd)
    begin(pd, &event);
  const QPointer<YSDoc> alive(doc);
  DVDocPerformAction(DVDocFromImpl(doc), action);
  // The action may have put another document in this one's place.
  if (begin && end && pd && alive && alive->pdDoc() == pd)
    end(pd);
  DUTextDestroy(event.type);
  DUTextDestroy(event.name);
}

} // namespace

void AppInstallDocumentProcs()
{
  YSDocHooks::performAction.install(&performOpenAction);
  AppInstallDocumentHelpers();
  AppInstallViewerHandlers();
  AppInstallViewRestore();
  YSPageLabels::setLogicalPageNumbersProc(
      [] { return YSAVPrefs::shared().bUseLogicalPageNumber != 0; });
}
