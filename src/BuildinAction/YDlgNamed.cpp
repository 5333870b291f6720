/*
 * Shows a dialog that picks one menu command and writes its identifier as the name of every action
 * it was given. Construction does the whole setup: loadWindow builds the widgets and reads the
 * menus from a JSON resource, then windowDidLoad translates the texts and looks up the actions'
 * present name. A group button pops up a translated copy of its menu, and a click there records
 * the identifier and shows its path. OK writes the recorded identifier; OK and Cancel both set
 * retModal and close the window, and windowWillClose ends the modal loop with that value.
 */
#include "BuildinAction/YDlgNamed.h"

#include "BuildinAction/YSActionDialogParts.h"
#include "BuildinAction/YuActionTargets.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr qsizetype kMaxNameBytes = 1023;

QString localized(const QString& key)
{
  return LocalizedString::Lookup(key);
}

QString localized(const char* key)
{
  return localized(QString::fromLatin1(key));
}

QString joinPath(const QString& head, const QString& tail)
{
  return QStringLiteral("%1->%2").arg(head, tail);
}

// The resource keeps keys: titles are localised when the menu is copied.
void fillMenu(QMenu* menu, const QJsonArray& items)
{
  // An entry with "items" becomes a submenu even if the list is empty; everything that is neither
  // that nor a separator is a leaf.
  for (const QJsonValue& value : items) {
    const QJsonObject item = value.toObject();
    if (item.value(QLatin1String("separator")).toBool()) {
      menu->addSeparator();
    } else if (item.contains(QLatin1String("items"))) {
      QMenu* sub = menu->addMenu(item.value(QLatin1String("title")).toString());
      fillMenu(sub, item.value(QLatin1String("items")).toArray());
    } else {
      QAction* leaf = menu->addAction(item.value(QLatin1String("title")).toString());
      // The object name carries the command's identifier. It is what findMenu compares with an
      // action's "N" and what OK writes, so it must never be translated.
      leaf->setObjectName(item.value(QLatin1String("identifier")).toString());
    }
  }
}

QJsonArray resourceMenus()
{
  QFile file(LocalizedString::ResourceFolder() + QStringLiteral("/dialogs/YDlgNamed.json"));
  // A missing or unreadable resource gives an empty list: the dialog still opens, but its group
  // buttons have no menu to pop up.
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("menus")).toArray();
}

// The name of "N", or nothing when the action or "N" is absent.
bool readName(DDAction action, std::string* name)
{
  bool found = false;
  DURING
  const DabObj dict = DDActionGetDabObj(action);
  if (!DabObjEqual(dict, DabNewNull())) {
    const DabObj value = DabDictGet(dict, DUAtomFromString("N"));
    if (!DabObjEqual(value, DabNewNull())) {
      const char* text = DUAtomGetString(DabNameValue(value));
      *name = text ? text : "";
      found = true;
    }
  }
  // An engine error while reading counts as no name.
  HANDLER
  found = false;
  END_HANDLER
  return found;
}

} // namespace

void Util_SetNameInfoToAction(DDAction action, const char* name, DDDoc doc)
{
  if (!name)
    return;
  // The copy gives a shortened name its own terminating zero: of 2000 bytes, the first 1023 are
  // written.
  const std::string bounded(name, qMin<size_t>(std::strlen(name), size_t(kMaxNameBytes)));
  YuSetNameInfoToAction(action, bounded.c_str(), doc);
}

YDlgNamed::YDlgNamed(DVDoc doc, DDAction* actions, uint32_t numActions)
    : m_avDoc(doc), m_pAction(actions), m_nNumActions(numActions)
{
  loadWindow();
}

YDlgNamed::~YDlgNamed()
{
  // window_ is destroyed only after this body, so the filter is removed first; otherwise events
  // sent during that destruction could reach a half-destroyed object.
  if (window_)
    window_->removeEventFilter(this);
  setWindow(nullptr);
}

void YDlgNamed::loadWindow()
{
  window_ = std::make_unique<KeyboardNavigationWindow>(nullptr, Qt::Dialog);
  window_->setObjectName(QStringLiteral("YDlgNamed"));
  // The labels start without a parent; the layout installed on window_ further down makes them its
  // children, and the window then deletes them.
  _menuSelectTip = new QLabel;
  _menuSelectTip->setWordWrap(true);
  _menuSelectPath = new QLabel;
  _menuSelectPath->setObjectName(QStringLiteral("menuSelectPath"));
  // Titles come with windowDidLoad.
  _btnFile = YSActionDialogButton(nullptr, "btnFile");
  _btnBasic = YSActionDialogButton(nullptr, "btnBasic");
  _btnDoc = YSActionDialogButton(nullptr, "btnDoc");
  _btnView = YSActionDialogButton(nullptr, "btnView");
  _btnOK = YSActionDialogButton(nullptr, "okButton");
  _btnCancel = YSActionDialogButton(nullptr, "cancelButton");

  // The keys are the values of "button" in the resource, not texts shown to the user.
  const QHash<QString, KeyboardNavigationButton*> byName{{QStringLiteral("File"), _btnFile},
                                                         {QStringLiteral("Basic"), _btnBasic},
                                                         {QStringLiteral("Doc"), _btnDoc},
                                                         {QStringLiteral("View"), _btnView}};
  for (const QJsonValue& value : resourceMenus()) {
    const QJsonObject entry = value.toObject();
    KeyboardNavigationButton* button =
        byName.value(entry.value(QLatin1String("button")).toString());
    // Entries for an unknown button are skipped, and of two entries for the same button the first
    // wins.
    if (!button || menus_.contains(button))
      continue;
    // The window owns the menu; menus_ only borrows it. The title is still a key here.
    auto* menu = new QMenu(entry.value(QLatin1String("title")).toString(), window_.get());
    fillMenu(menu, entry.value(QLatin1String("items")).toArray());
    menus_.insert(button, menu);
  }

  connect(_btnFile, &QAbstractButton::clicked, this, &YDlgNamed::fileButtonClicked);
  connect(_btnBasic, &QAbstractButton::clicked, this, &YDlgNamed::basicButtonClicked);
  connect(_btnDoc, &QAbstractButton::clicked, this, &YDlgNamed::docButtonClicked);
  connect(_btnView, &QAbstractButton::clicked, this, &YDlgNamed::viewButtonClicked);
  connect(_btnOK, &QAbstractButton::clicked, this, &YDlgNamed::okButtonClicked);
  connect(_btnCancel, &QAbstractButton::clicked, this, &YDlgNamed::cancelButtonClicked);

  auto* groups = new QHBoxLayout;
  groups->setSpacing(10);
  for (KeyboardNavigationButton* button : {_btnFile, _btnBasic, _btnDoc, _btnView})
    groups->addWidget(button);
  groups->addStretch(1);
  auto* layout = new QVBoxLayout(window_.get());
  layout->setSpacing(12);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->addWidget(_menuSelectTip);
  layout->addLayout(groups);
  layout->addWidget(_menuSelectPath);
  layout->addLayout(YSActionDialogButtonRow(_btnCancel, _btnOK));

  setWindow(window_.get());
  window_->installEventFilter(this);
  // Has to come last, because it fills the widgets and searches menus_. As it runs within the
  // constructor, an override in a derived class would not be called.
  windowDidLoad();
}

void YDlgNamed::windowDidLoad()
{
  KeyboardNavigationWindowController::windowDidLoad();
  window_->setWindowTitle(localized("IDS_MENUSEL_TITLE"));
  _menuSelectTip->setText(localized("IDS_MENUSEL_TIP"));
  // showPath puts this prefix in front of each path, so it is loaded before the first call.
  prefixSelect = localized("IDS_MENUSEL_PATH");
  _btnFile->setText(localized("IDS_MENUSEL_FILE"));
  _btnBasic->setText(localized("IDS_MENUSEL_BASIC"));
  _btnDoc->setText(localized("IDS_MENUSEL_DOC"));
  _btnView->setText(localized("IDS_MENUSEL_VIEW"));
  _btnOK->setText(localized("IDS_MENUSEL_OK"));
  _btnCancel->setText(localized("IDS_MENUSEL_CANCEL"));
  m_strSelectedMenuItem.clear();
  m_strSelectedFirst.clear();
  showPath(localized("IDS_ACTION_MENU_NONE"));

  if (m_avDoc && m_pAction) {
    std::string firstName;
    QString firstPath;
    bool differ = false;
    for (uint32_t i = 0; i < m_nNumActions; ++i) {
      std::string name;
      QString path;
      // An action without a name keeps an empty name, which is compared with the others like any
      // other value.
      if (!readName(m_pAction[i], &name)) {
        path = localized("IDS_ACTION_MENU_NONE");
      } else {
        const QString wanted = QString::fromUtf8(name.c_str());
        for (KeyboardNavigationButton* button : {_btnFile, _btnBasic, _btnDoc, _btnView}) {
          const QMenu* menu = menuOf(button);
          // The comma expression stores the search result in path and then tests it, so the loop
          // stops at the first menu that holds the identifier. If none does, path stays null.
          if (menu && (path = findMenu(menu, localized(menu->title()), wanted), !path.isNull()))
            break;
        }
      }
      if (i == 0) {
        firstName = name;
        firstPath = path;
      } else if (name != firstName) {
        differ = true;
      }
    }
    const std::string start =
        differ ? localized("IDS_ACTION_VARIES").toUtf8().toStdString() : firstName;
    // Both strings start equal, which keeps OK disabled until something else is chosen. If the
    // names differ, both hold the "varies" text, so choosing even the first action's own command
    // enables OK.
    m_strSelectedMenuItem = start;
    m_strSelectedFirst = start;
    // Null means the first action's name is in no menu; the "none" text set above then stays.
    if (!firstPath.isNull())
      showPath(firstPath);
  }
  enableOKBtnState();
}

void YDlgNamed::showPath(const QString& path)
{
  _menuSelectPath->setText(QStringLiteral("%1 %2").arg(prefixSelect, path));
}

int64_t YDlgNamed::runModal()
{
  window_->adjustSize();
  YSCenterWindow(window_.get());
  return DVRunModalDialog(*window_);
}

void YDlgNamed::windowWillClose()
{
  // retModal is 0 unless OK set it, so the window's own close button answers like Cancel.
  window_->done(int(retModal));
}

void YDlgNamed::fileButtonClicked()
{
  popupContextMenu(_btnFile);
}

void YDlgNamed::basicButtonClicked()
{
  popupContextMenu(_btnBasic);
}

void YDlgNamed::docButtonClicked()
{
  popupContextMenu(_btnDoc);
}

void YDlgNamed::viewButtonClicked()
{
  popupContextMenu(_btnView);
}

void YDlgNamed::popupContextMenu(KeyboardNavigationButton* button)
{
  const QMenu* source = menuOf(button);
  if (!source)
    return;
  // The copy lives only until exec returns, so the item passed to onMenuItemClicked must not be
  // kept.
  std::unique_ptr<QMenu> copy(copyMenu(source));
  copy->exec(QCursor::pos());
}

QMenu* YDlgNamed::copyMenu(const QMenu* menu, QWidget* parent)
{
  auto* copy = new QMenu(menu->title(), parent);
  for (QAction* item : menu->actions()) {
    if (item->isSeparator()) {
      copy->addSeparator();
    } else if (item->menu()) {
      // The parent matters twice: it lets the top copy delete its submenus, and onMenuItemClicked
      // climbs along it to build the path.
      QMenu* sub = copyMenu(item->menu(), copy);
      // Submenu titles are translated here, while the top copy keeps its key as title.
      sub->setTitle(localized(item->text()));
      copy->addMenu(sub);
    } else {
      QAction* leaf = copy->addAction(localized(item->text()));
      leaf->setObjectName(item->objectName());
      connect(leaf, &QAction::triggered, this, [this, leaf] { onMenuItemClicked(leaf); });
    }
  }
  return copy;
}

QString YDlgNamed::findMenu(const QMenu* menu, const QString& curTitle, const QString& name) const
{
  // Searches depth first in menu order, so the first of two leaves with the same identifier wins.
  // The titles are added on the way back up.
  for (QAction* item : menu->actions()) {
    if (item->isSeparator())
      continue;
    if (item->menu()) {
      const QString below = findMenu(item->menu(), localized(item->text()), name);
      if (!below.isNull())
        return joinPath(curTitle, below);
    } else if (item->objectName() == name) {
      return joinPath(curTitle, localized(item->text()));
    }
  }
  return {};
}

void YDlgNamed::onMenuItemClicked(QAction* item)
{
  if (!item)
    return;
  m_strSelectedMenuItem = item->objectName().toUtf8().toStdString();
  // Upwards: each menu's item title in front, the top menu's title last.
  QString path = item->text();
  QMenu* menu = qobject_cast<QMenu*>(item->parent());
  while (menu) {
    QMenu* above = qobject_cast<QMenu*>(menu->parent());
    // Only the top menu still has a key for a title, so only that one is looked up. A leaf "Text"
    // in "Export" under "File" grows from "Export->Text" to "File->Export->Text".
    const QString title = above ? menu->title() : localized(menu->title());
    path = joinPath(title, path);
    menu = above;
  }
  showPath(path);
  _menuSelectPath->update();
  enableOKBtnState();
}

void YDlgNamed::enableOKBtnState()
{
  // Going back to the starting command disables OK again, and so does an item without an
  // identifier.
  const bool enable = !m_strSelectedMenuItem.empty() && m_strSelectedMenuItem != m_strSelectedFirst;
  _btnOK->setEnabled(enable);
  if (enable)
    _btnOK->setFocus();
}

void YDlgNamed::okButtonClicked()
{
  if (m_avDoc && m_pAction) {
    const DDDoc pdDoc = DVDocGetDDDoc(m_avDoc);
    // All actions get the same name, whatever each held before.
    for (uint32_t i = 0; i < m_nNumActions; ++i)
      Util_SetNameInfoToAction(m_pAction[i], m_strSelectedMenuItem.c_str(), pdDoc);
  }
  // Set before close(), since windowWillClose reads it while the window is closing.
  retModal = 1;
  window_->close();
}

void YDlgNamed::cancelButtonClicked()
{
  retModal = 0;
  window_->close();
}

bool YDlgNamed::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == window_.get()) {
    // An empty answer means the helper left the event alone, and the base class gets it.
    if (const auto answer = YSDialogFilterPanelEvent(event, window_.get(), _btnOK, _btnCancel,
                                                     [this] { windowWillClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
