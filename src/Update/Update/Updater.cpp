/*
 * Connects the update manager to the application's menus, preferences and windows.
 * Updater::initialize sets up the log, the menu items and the manager; from then on a menu click
 * or a result reported by the manager opens an update window through runWindow, one at a time. The
 * free functions reach the host through numbered table entries, so the tables must have been
 * obtained before any of them runs. The preference handlers pass the host's calls on to PrefView.
 */
#include "Update/Update/Updater.h"

#include "Update/Source/YUpdateManager.h"
#include "Update/UI/UpdateWindowController.h"
#include "Update/Update/PrefView.h"
#include "Update/Update/TableUpdateHost.h"
#include "Update/Update/UpdatePlugin.h"
#include "Update/UpdateUtil/UpdateUtility.h"
#include "Update/UpdateUtil/YUpdateLog.h"

#include <folvane/types.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

using namespace update_plugin;

constexpr char kUpdatePrefSection[] = "Update";
constexpr char kEnableAutoUpdateCheck[] = "EnableAutoUpdateCheck";
constexpr char kMenuItemId[] = "checkforupdate";

template <class Proc> Proc viewer(uint32_t n)
{
  return reinterpret_cast<Proc>(obtained(kZodeDiva).table[n]);
}

template <class Proc> Proc support(uint32_t n)
{
  return reinterpret_cast<Proc>(obtained(kAcroSupport).table[n]);
}

template <class Proc> Proc extra(uint32_t n)
{
  return reinterpret_cast<Proc>(obtained(kASExtra).table[n]);
}

// The application's folder in the user's support folder, or empty.
QString supportFolder()
{
  using Acquire = int32_t (*)(int32_t, int32_t, DUBool, DUFileSys*, DUPathName*);
  DUFileSys fileSys = nullptr;
  DUPathName path = nullptr;
  // A non-zero result or a null path both give an empty folder, which makes initialize go on
  // without a log.
  if (viewer<Acquire>(335)(0, 0, 1, &fileSys, &path) != 0 || !path)
    return {};
  char* text = support<char* (*)(DUFileSys, DUPathName)>(75)(fileSys, path);
  QString folder = text ? QString::fromUtf8(text) : QString();
  // The text has already been copied into the QString, so it can be handed back through entry 3,
  // and the path through entry 25 after it.
  if (text)
    support<void (*)(void*)>(3)(text);
  support<void (*)(DUFileSys, DUPathName)>(25)(fileSys, path);
  return folder;
}

// The item goes right after the application menu's first item, once.
void addToApplicationMenu(QWidget* window, Updater* target)
{
  auto* bar = window->findChild<QMenuBar*>(QStringLiteral("YSMainMenu"));
  QMenu* menu = bar ? bar->findChild<QMenu*>(QStringLiteral("ApplicationMenu")) : nullptr;
  // Windows without the main menu bar, such as dialogs, are passed over.
  if (!menu)
    return;
  // Searching by object name keeps the item single, which matters because eventFilter calls this
  // each time a window is shown.
  for (QAction* action : menu->actions())
    if (action->objectName() == QLatin1String(kMenuItemId))
      return;
  auto* item = new QAction(UpdateUtility::LoadString(QStringLiteral("update_menu_title")), menu);
  item->setObjectName(QLatin1String(kMenuItemId));
  // Naming target as the context object ends the connection if the Updater is destroyed.
  QObject::connect(item, &QAction::triggered, target, [target] { target->onClickUpdate(); });
  const QList<QAction*> actions = menu->actions();
  // Actions A and B become A, item, B. With fewer than two actions the null position makes Qt
  // append the item.
  menu->insertAction(actions.size() > 1 ? actions.at(1) : nullptr, item);
}

// Creates an item with its execute proc and an optional enable proc, then puts it into the menu.
// Returns the menu, or null when no item could be created.
void* sAddActionMenuItem(void* menu, const char* name, void* enableProc, void* executeProc,
                         void* enableData, void* executeData)
{
  using ItemNew =
      void* (*)(const char*, const char*, void*, DUBool, int8_t, int16_t, void*, DUExtension);
  void* item = viewer<ItemNew>(90)("", name, nullptr, 1, 0, 4, nullptr, extensionID());
  if (!item)
    return nullptr;
  if (enableProc)
    viewer<void (*)(void*, void*, void*)>(100)(item, enableProc, enableData);
  viewer<void (*)(void*, void*, void*)>(99)(item, executeProc, executeData);
  viewer<void (*)(void*, void*, int32_t)>(89)(menu, item, 9999);
  viewer<void (*)(void*)>(92)(item);
  return menu;
}

struct PrefHandler {
  void* (*Create)(void*);
  DUBool (*CheckData)(void*);
  DUBool (*UpdateData)(void*);
  void (*ShowHelp)(void*);
};
// Four pointers of 8 bytes each. The host is given a pointer to this record, so a changed layout
// should stop the build.
static_assert(sizeof(PrefHandler) == 32);

void* CreateUpdatePrefsPage(void*)
{
  try {
    return PrefView::create();
  } catch (...) {
    return nullptr;
  }
}

// A null view counts as valid, so it doesn't block the preferences from being accepted.
DUBool CheckUpdatePrefsData(void* view)
{
  return view ? static_cast<PrefView*>(view)->CheckData() : 1;
}

DUBool UpdateUpdatePrefsData(void* view)
{
  try {
    if (view)
      static_cast<PrefView*>(view)->SavePref();
  } catch (...) {
  }
  return 1;
}

void ShowUpdatePrefsHelp(void*) {}

} // namespace

Updater::Updater() = default;
Updater::~Updater() = default;

Updater& Updater::sharedInstance()
{
  // Kept until the process ends, as the host keeps the bundle mapped.
  static Updater* instance = new Updater;
  return *instance;
}

// Null until initialize has created the manager, so callers check it first.
YUpdateManager* Updater::updateManager()
{
  return sharedInstance().mUpdateManager.get();
}

void Updater::initialize()
{
  const QString base = supportFolder();
  // Without a support folder there is no log and folder_ is left as it was, but the menus and the
  // manager are still set up.
  if (!base.isEmpty()) {
    folder_ = base + QStringLiteral("/Update");
    QDir().mkpath(folder_);
    YUpdateLog::Instance().Init(folder_ + QStringLiteral("/Update.log"));
    YUpdateLog::Instance().LogStr("\n********initialize********");
  }
  // Covers the windows that exist now; the event filter installed next covers those shown later.
  addMenuItems();
  if (qApp)
    qApp->installEventFilter(this);
  // Host and manager are created once, while Init below runs on every call. The host comes first
  // because the manager is constructed with a reference to it.
  if (!mUpdateManager) {
    host_ = std::make_unique<TableUpdateHost>();
    mUpdateManager = std::make_unique<YUpdateManager>(*host_);
  }
  // The Linux product: its description and packages are not the Mac one's.
  mUpdateManager->Init(folder_, QStringLiteral("Vestrail Tessarin for Linux"),
                       QStringLiteral("update"), QString());
  InitialActionMenu();
}

void Updater::addMenuItems()
{
  if (!qApp)
    return;
  for (QWidget* window : QApplication::topLevelWidgets())
    addToApplicationMenu(window, this);
}

bool Updater::eventFilter(QObject* watched, QEvent* event)
{
  // Frames opened after loading get the item too.
  if (event->type() == QEvent::Show && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow())
    addToApplicationMenu(static_cast<QWidget*>(watched), this);
  // The event is only observed and goes on to its receiver.
  return QObject::eventFilter(watched, event);
}

void Updater::onClickUpdate()
{
  // One update window at a time: asking again brings the open one forward.
  if (openWindow_) {
    openWindow_->raise();
    openWindow_->activateWindow();
    return;
  }
  runWindow(UpdateWindowController::Create(*mUpdateManager));
}

void Updater::showResult(const UpdateError* result)
{
  // The open window shows a check of its own.
  if (openWindow_)
    return;
  runWindow(UpdateWindowController::CreateWithCheckUpdateResult(*mUpdateManager, result));
}

void Updater::runWindow(UpdateWindowController* controller)
{
  // The window is noted before the modal run, during which a menu click or a result can arrive and
  // must find it. The controller deletes itself after the run, so it isn't touched again.
  openWindow_ = controller->window();
  controller->runModal();
  openWindow_ = nullptr;
}

void ProductUpdateExecute(void*)
{
  try {
    if (Updater::updateManager())
      Updater::sharedInstance().onClickUpdate();
  } catch (...) {
  }
}

// Uses the host's "File" menu, or creates and adds one if there is none. Without a menu bar it
// does nothing.
void InitialActionMenu()
{
  void* menubar = viewer<void* (*)()>(16)();
  if (!menubar)
    return;
  void* file = viewer<void* (*)(void*, const char*)>(71)(menubar, "File");
  if (!file) {
    file =
        viewer<void* (*)(const char*, const char*, DUExtension)>(78)("File", "File", extensionID());
    if (!file)
      return;
    viewer<void (*)(void*, void*, int32_t)>(77)(menubar, file, 9999);
  }
  // Both items below share this proc, so either one opens the same update window.
  auto execute = reinterpret_cast<void*>(&ProductUpdateExecute);
  sAddActionMenuItem(file, "ProductUpdate", nullptr, execute, nullptr, nullptr);
  sAddActionMenuItem(file, "AutomaticUpdate", nullptr, execute, nullptr, nullptr);
  // Reached with the menu whether it was found or newly created.
  viewer<void (*)(void*)>(80)(file);
}

void InitUpdatePref()
{
  const int32_t encoding = viewer<int32_t (*)()>(384)();
  const QByteArray title =
      UpdateUtility::LoadString(QStringLiteral("IDS_UPDATE_PREF_TITLE")).toUtf8();
  DUText text = extra<DUText (*)(const char*, int32_t)>(6)(title.constData(), encoding);
  // Static, so the pointer given to the host stays valid after this function returns.
  static const PrefHandler handler{CreateUpdatePrefsPage, CheckUpdatePrefsData,
                                   UpdateUpdatePrefsData, ShowUpdatePrefsHelp};
  viewer<void (*)(const char*, const char*, DUText, const PrefHandler*)>(1010)("General", "Update",
                                                                               text, &handler);
  if (text)
    extra<void (*)(DUText)>(12)(text);
}

int32_t updatePrefInt()
{
  // Absent means off: the update server is not called before the user asks.
  return viewer<int32_t (*)(const char*, const char*, int32_t)>(363)(kUpdatePrefSection,
                                                                     kEnableAutoUpdateCheck, 0);
}

// Uses the same section and key as updatePrefInt, so a saved value is what the next page reads
// back.
void setUpdatePrefInt(int32_t value)
{
  viewer<void (*)(const char*, const char*, int32_t)>(1073)(kUpdatePrefSection,
                                                            kEnableAutoUpdateCheck, value);
}
