/*
 * Runs a save dialog whose left-hand list chooses the page shown on the right, and records one
 * choice without acting on it. A selection change switches the page, gives the cloud browser its
 * account and recomputes the save button. Saving or picking a recent folder ends in finish(),
 * which stores the choice and closes the dialog; handBack() then passes it to the document.
 * Account sign-ins and sign-outs rebuild the list while the dialog is registered with the cloud
 * manager, and each way of closing ends that registration.
 */
#include "UIStartView/YSaveAsViewController.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthListener.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/ModalRunner.h"
#include "UIStartView/YCloudDrive.h"
#include "UIStartView/YCloudDriveAddController.h"
#include "UIStartView/YEntryRows.h"
#include "UIStartView/YFileListUtils.h"
#include "UIStartView/YMainThreadAuthListener.h"
#include "UIStartView/YSColors.h"
#include "UIStartView/YStartMainThread.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <limits>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// QLabel draws its text in the WindowText role; the colour is resolved once, when the label is
// made.
QLabel* promptLabel(const QString& title, QWidget* parent)
{
  auto* label = new QLabel(title, parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, YSColors::normalFontColor().resolve(parent));
  label->setPalette(palette);
  return label;
}

} // namespace

// Adds nothing but the base's constructors; being a named nested class, it can be forward-declared
// in the header, which keeps the listener template out of it.
class YSaveAsViewController::Listener final
    : public YMainThreadAuthListener<YSaveAsViewController> {
  using YMainThreadAuthListener::YMainThreadAuthListener;
};

// The order matters: the widgets must exist before refreshCloudDriveClients() runs, because
// reloadData() reads the browser and fills the table.
YSaveAsViewController::YSaveAsViewController(YSaveAsHandBack& doc, YRecentMgr* recents,
                                             QWidget* parent)
    : QDialog(parent), doc_(doc)
{
  setWindowTitle(text("ids_save_as"));
  setWindowModality(Qt::WindowModal);
  resize(820, 520);
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);

  entryTableView_ = new YMouseTrackingTableView(this);
  model_ = new QStandardItemModel(this);
  // Must come before the selectionModel() connection below, since setting a model gives the view a
  // new selection model.
  entryTableView_->setModel(model_);
  entryTableView_->horizontalHeader()->hide();
  entryTableView_->verticalHeader()->hide();
  entryTableView_->horizontalHeader()->setStretchLastSection(true);
  entryTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  entryTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
  entryTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  entryTableView_->setShowGrid(false);
  entryTableView_->setFixedWidth(220);
  body->addWidget(entryTableView_);

  // Pages are added in the order of EntryType, because tableViewSelectionDidChange() uses the type
  // as the page index. SectionEntry (3) has no page, and its row cannot be selected.
  entryTabView_ = new QStackedWidget(this);
  body->addWidget(entryTabView_, 1);

  // Tab 0: this computer, with the recent folders.
  auto* computer = new QWidget;
  auto* computerLayout = new QVBoxLayout(computer);
  saveToRecentFolderLabel_ = promptLabel(text("ids_save_to_recent_folder_prompt"), computer);
  recentFolders_ = new YRecentFoldersViewController(recents, computer);
  recentFolders_->setDelegate(this);
  computerLayout->addWidget(saveToRecentFolderLabel_);
  computerLayout->addWidget(recentFolders_, 1);
  entryTabView_->addWidget(computer);

  // Tab 1: a cloud account's folders, PDF files only, and the name.
  auto* cloud = new QWidget;
  auto* cloudLayout = new QVBoxLayout(cloud);
  saveToCloudDriveLabel_ = promptLabel(QString(), cloud);
  browser_ = new YCloudDriveBrowserController(false, cloud);
  browser_->setDelegate(this);
  browser_->addFilterPathExtension(QStringLiteral("pdf"));
  auto* nameRow = new QHBoxLayout;
  cloudDriveSaveAsFileNameLabel_ = promptLabel(text("ids_save_to_cloud_drive_file_name"), cloud);
  fileNameField_ = new QLineEdit(cloud);
  // textChanged also fires for setText(), so a name filled in by the code updates the save button
  // just as typing does.
  connect(fileNameField_, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
  nameRow->addWidget(cloudDriveSaveAsFileNameLabel_);
  nameRow->addWidget(fileNameField_, 1);
  cloudLayout->addWidget(saveToCloudDriveLabel_);
  cloudLayout->addWidget(browser_, 1);
  cloudLayout->addLayout(nameRow);
  entryTabView_->addWidget(cloud);

  // Tab 2: add a location.
  addController_ = new YCloudDriveAddController;
  entryTabView_->addWidget(addController_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancelButton_ = new QPushButton(text("generic_cancel"), this);
  saveButton_ = new QPushButton(text("ids_save"), this);
  saveButton_->setDefault(true);
  connect(cancelButton_, &QPushButton::clicked, this, &YSaveAsViewController::cancelAction);
  connect(saveButton_, &QPushButton::clicked, this, &YSaveAsViewController::saveAction);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(saveButton_);
  layout->addLayout(buttons);

  listener_ = std::make_shared<Listener>(this);
  // The manager's address is kept so that unregister() can tell whether the current manager is
  // still the one registered with.
  listenedTo_ = &YCloudDrive::manager();
  listenedTo_->registerAuthListener(listener_);
  refreshCloudDriveClients();
  // Changes raised while reloadData() rebuilds the rows are ignored, as the handler would
  // otherwise work on a half-filled table.
  connect(entryTableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!reloading_)
      tableViewSelectionDidChange();
  });
  selectRow(0);
}

// The child widgets are destroyed only after this class's own members, so both delegates are
// cleared first; a late callback would otherwise reach a partly destroyed object.
YSaveAsViewController::~YSaveAsViewController()
{
  unregister();
  browser_->setDelegate(nullptr);
  recentFolders_->setDelegate(nullptr);
}

// The sheet lives on the stack until handBack() returns, so the choice is delivered before its
// widgets go. After a cancel the kind is still None and the document is not called.
void YSaveAsViewController::present(YSaveAsHandBack& doc, QWidget* parent)
{
  YSaveAsViewController sheet(doc, nullptr, parent);
  DVRunModalDialog(sheet);
  sheet.handBack();
}

void YSaveAsViewController::handBack()
{
  // Emptying choice_ before calling the document makes a second or nested call find None and do
  // nothing, while the local copy keeps the client and file alive during the call.
  const Choice choice = std::exchange(choice_, Choice());
  switch (choice.kind) {
  case Choice::Folder:
    doc_.saveAsWithFolderPath(choice.folder);
    break;
  case Choice::Cloud:
    doc_.saveToCloud(choice.client, choice.name, choice.parentPath, choice.existing, true);
    break;
  case Choice::None:
    break;
  }
}

// Can be called repeatedly: the first call clears listenedTo_ and later ones do nothing, which
// lets finish(), cancelAction(), closeEvent() and the destructor all use it. The address is
// compared before use, so a manager that has since been replaced is never called.
void YSaveAsViewController::unregister()
{
  if (listener_ && listenedTo_ && listenedTo_ == &YCloudDrive::manager())
    listenedTo_->unRegisterAuthListener(listener_);
  listenedTo_ = nullptr;
}

// Unregisters first so that no account change rebuilds the list once a choice is made, and stores
// the choice before accept(), which ends the dialog.
void YSaveAsViewController::finish(Choice choice)
{
  unregister();
  choice_ = std::move(choice);
  accept();
}

// This and the next three methods work from the current account list, so a row number holds only
// until cloudDriveClients_ changes.
int YSaveAsViewController::numberOfRows() const
{
  return YEntryRows::count(static_cast<int>(cloudDriveClients_.size()));
}

int YSaveAsViewController::entryTypeFromRow(int row) const
{
  return YEntryRows::typeFromRow(row, static_cast<int>(cloudDriveClients_.size()));
}

CloudDriveClientPtr YSaveAsViewController::cloudDriveClientFromRow(int row) const
{
  return YEntryRows::clientFromRow(cloudDriveClients_, row);
}

int YSaveAsViewController::rowFromCloudDriveClient(const CloudDriveClient* client) const
{
  return YEntryRows::rowFromClient(cloudDriveClients_, client);
}

int YSaveAsViewController::heightOfRow(int row) const
{
  return entryTypeFromRow(row) == SectionEntry ? kSectionRowHeight : kRowHeight;
}

bool YSaveAsViewController::shouldSelectRow(int row) const
{
  return entryTypeFromRow(row) != SectionEntry;
}

QString YSaveAsViewController::entryText(int row) const
{
  switch (entryTypeFromRow(row)) {
  case MyComputerEntry:
    return text("ids_my_computer");
  case SectionEntry:
    return text("ids_location");
  case AddLocationEntry:
    return text("ids_cloud_drive_add_location");
  // Account rows land here; a row without a client gives an empty text.
  default: {
    const CloudDriveClientPtr client = cloudDriveClientFromRow(row);
    return client ? YCloudDrive::cloudDriveEntryName(*client) : QString();
  }
  }
}

QString YSaveAsViewController::entryToolTip(int row) const
{
  switch (entryTypeFromRow(row)) {
  case SectionEntry:
    return QString();
  // The row's text names the account's entry, so the tool tip adds the e-mail address, which tells
  // two accounts apart.
  case CloudDriveEntry: {
    const CloudDriveClientPtr client = cloudDriveClientFromRow(row);
    return client ? client->userEmail() : QString();
  }
  default:
    return entryText(row);
  }
}

void YSaveAsViewController::sortCloudDriveClients()
{
  YCloudDrive::sortClients(cloudDriveClients_);
}

// The list is always rebuilt from the manager and sorted before the rows are made, since row
// numbers follow its order.
void YSaveAsViewController::refreshCloudDriveClients()
{
  cloudDriveClients_.clear();
  for (const CloudDriveClientPtr& client : YCloudDrive::manager().clients())
    cloudDriveClients_.append(client);
  sortCloudDriveClients();
  reloadData();
}

void YSaveAsViewController::reloadData()
{
  // Taken before the model is cleared, which drops the selection. The shared pointer keeps the
  // client alive, so its address can still be looked up after the rebuild.
  const CloudDriveClientPtr shown = browser_->cloudDriveClient();
  const int oldType = entryTypeFromRow(selectedRow());
  reloading_ = true;
  model_->clear();
  model_->setColumnCount(1);
  for (int row = 0; row < numberOfRows(); ++row) {
    auto* item = new QStandardItem(entryText(row));
    item->setToolTip(entryToolTip(row));
    const bool section = entryTypeFromRow(row) == SectionEntry;
    item->setForeground(
        (section ? YSColors::startTableSecondFontColor() : YSColors::startTableFontColor())
            .resolve(this));
    // Without the selectable flag a click cannot choose the heading; selectRow() refuses it
    // separately for calls from code.
    if (section)
      item->setFlags(Qt::ItemIsEnabled);
    model_->appendRow(item);
    entryTableView_->setRowHeight(row, heightOfRow(row));
  }
  reloading_ = false;
  // Keep the entry that was chosen when it is still listed.
  int row = 0;
  if (oldType == CloudDriveEntry)
    row = rowFromCloudDriveClient(shown.get());
  else if (oldType == AddLocationEntry)
    row = numberOfRows() - 1;
  // A negative row from the client lookup falls back to the computer row, which is row 0.
  selectRow(row < 0 ? 0 : row);
}

// Rows out of range and the section heading are ignored, leaving the selection as it was.
void YSaveAsViewController::selectRow(int row)
{
  if (row < 0 || row >= numberOfRows() || !shouldSelectRow(row))
    return;
  entryTableView_->selectRow(row);
}

int YSaveAsViewController::selectedRow() const
{
  if (!entryTableView_ || !entryTableView_->selectionModel())
    return -1;
  const QModelIndexList rows = entryTableView_->selectionModel()->selectedRows();
  // Single selection of whole rows means there is at most one index here.
  return rows.isEmpty() ? -1 : rows.first().row();
}

// With no row selected, the page and the browser's account stay as they are and only the button is
// recomputed.
void YSaveAsViewController::tableViewSelectionDidChange()
{
  const int row = selectedRow();
  if (row >= 0) {
    const int type = entryTypeFromRow(row);
    entryTabView_->setCurrentIndex(type);
    if (const CloudDriveClientPtr client = cloudDriveClientFromRow(row)) {
      browser_->setCloudDriveClient(client);
      const CloudDrivePtr drive = YCloudDrive::manager().getCloudDriveByType(client->type());
      // The service's display name is used when the manager knows the type, otherwise the type's
      // own identifier.
      saveToCloudDriveLabel_->setText(YSLocalizedFormat("ids_save_to_cloud_drive_prompt_format",
                                                        {drive ? drive->name() : client->type()}));
      // The proposal fills only an empty field, so a typed name survives a switch between
      // accounts. A save path of /docs/report.pdf proposes report.pdf.
      if (fileNameField_->text().isEmpty())
        fileNameField_->setText(QFileInfo(doc_.getSavePath()).fileName());
    } else {
      // Leaving the account rows takes the client from the browser, which also makes
      // cloudDriveBrowserController()'s client null for the button check.
      browser_->setCloudDriveClient(nullptr);
    }
  }
  updateSaveAsBtnTitle();
  updateSaveAsBtnState();
}

// On the computer page a recent folder is taken as soon as it is picked, so the button there is
// for choosing some other folder.
void YSaveAsViewController::updateSaveAsBtnTitle()
{
  saveButton_->setText(entryTypeFromRow(selectedRow()) == MyComputerEntry
                           ? text("ids_saveas_choose_other_folder")
                           : text("ids_save"));
}

// A cloud save needs an account, a finished listing without error, a name that is not blank, and
// no folder selected; having nothing selected is fine. Forbidden characters do not disable the
// button, as saveAction() reports those. The add-location row and an empty selection leave it
// disabled.
void YSaveAsViewController::updateSaveAsBtnState()
{
  bool enabled = false;
  switch (entryTypeFromRow(selectedRow())) {
  case MyComputerEntry:
    enabled = true;
    break;
  case CloudDriveEntry: {
    const CloudDriveItemPtr item = browser_->selectedItem();
    // An item that is not a file item counts as a folder.
    const bool folderSelected = item && !dynamic_cast<const CloudDriveFileItem*>(item.get());
    enabled = browser_->cloudDriveClient() && !browser_->isListingFolder() &&
              !browser_->listFolderError() && !folderSelected &&
              !fileNameField_->text().trimmed().isEmpty();
    break;
  }
  default:
    break;
  }
  saveButton_->setEnabled(enabled);
}

void YSaveAsViewController::controlTextDidChange()
{
  updateSaveAsBtnState();
}

// Forbidden characters are looked for first, then the name is trimmed and completed: " report "
// gives "report.pdf", "a.PDF" stays as it is, "notes.txt" becomes "notes.txt.pdf" and "a/b" gives
// an empty string. A blank name would come out as ".pdf", so it must be ruled out beforehand, as
// updateSaveAsBtnState() does for the button.
QString YSaveAsViewController::cloudFileName(const QString& typed)
{
  static const QString forbidden = QStringLiteral("\\/:*\"<>|");
  for (const QChar c : typed)
    if (forbidden.contains(c))
      return QString();
  QString name = typed.trimmed();
  if (QFileInfo(name).suffix().toLower() != QLatin1String("pdf"))
    name += QStringLiteral(".pdf");
  return name;
}

void YSaveAsViewController::saveAction()
{
  switch (entryTypeFromRow(selectedRow())) {
  case CloudDriveEntry: {
    const QString name = cloudFileName(fileNameField_->text());
    // The sheet stays open after the alert, so the name can be corrected.
    if (name.isEmpty()) {
      AVAlertNoteString(text("ids_cloud_drive_error_filename_invalid"));
      return;
    }
    // The search uses the completed name, so typing "report" finds an existing "report.pdf".
    // Declining the question returns to the open sheet; accepting passes the found file on as the
    // one to replace.
    const CloudDriveFileItemPtr existing = browser_->findFileItemByName(name);
    if (existing && !AVAlertConfirmString(text("ids_save_to_cloud_drive_name_existed")))
      return;
    // The account and folder path are read before the browser is dismissed.
    const CloudDriveClientPtr client = browser_->cloudDriveClient();
    const QList<CloudDrivePathItem> path = browser_->parentPath();
    browser_->onDismiss();
    finish({Choice::Cloud, QString(), client, name, path, existing});
    return;
  }
  case MyComputerEntry: {
    browser_->onDismiss();
    // The document's own folder first, as desktop programs offer; a
    // document with none on disk starts in the documents folder.
    const QFileInfo own(doc_.getSavePath());
    // An empty path or a bare file name is not absolute and goes to the documents folder;
    // otherwise it would resolve against the working directory. /docs/report.pdf gives /docs if
    // that folder exists.
    const QString folder = own.isAbsolute() && own.absoluteDir().exists()
                               ? own.absolutePath()
                               : YFileListUtils::documentsFolder();
    finish({Choice::Folder, folder});
    return;
  }
  default:
    return;
  }
}

// choice_ keeps its kind None, so the later handBack() does nothing.
void YSaveAsViewController::cancelAction()
{
  unregister();
  reject();
}

// Picking a recent folder completes the dialog at once, without the save button.
void YSaveAsViewController::viewControllerDidSelectRecentFolder(YRecentFoldersViewController*,
                                                                const YRecentItemPtr& entry)
{
  if (!entry)
    return;
  const QString folder = entry->localPath();
  finish({Choice::Folder, folder});
}

void YSaveAsViewController::cloudDriveBrowserDidSelectItem(YCloudDriveBrowserController*,
                                                           const CloudDriveItemPtr& item)
{
  // Selecting a file takes over its name, so saving then asks about replacing it. Selecting a
  // folder leaves the typed name alone.
  if (item && dynamic_cast<const CloudDriveFileItem*>(item.get()))
    fileNameField_->setText(item->name());
  // Needed besides textChanged, which stays silent when a folder is selected or the name is
  // already in the field.
  updateSaveAsBtnState();
}

// The start and the end of a listing both recompute the button, which is disabled while a listing
// runs or after it failed.
void YSaveAsViewController::cloudDriveBrowserBeginListingFolder(YCloudDriveBrowserController*,
                                                                const CloudDrivePathItem&)
{
  updateSaveAsBtnState();
}

void YSaveAsViewController::cloudDriveBrowserEndListingFolder(YCloudDriveBrowserController*,
                                                              const CloudDrivePathItem&,
                                                              const CloudDriveErrorPtr&)
{
  updateSaveAsBtnState();
}

void YSaveAsViewController::onCloudDriveAuthorized(const CloudDriveClientPtr& client)
{
  // Comes first so that the new account has a row to find.
  refreshCloudDriveClients();
  const int row = rowFromCloudDriveClient(client.get());
  if (row >= 0) {
    selectRow(row);
    // Set directly as well, because selectRow() raises no selection change when that row is
    // already selected.
    entryTabView_->setCurrentIndex(CloudDriveEntry);
    browser_->setCloudDriveClient(client);
  }
  updateSaveAsBtnTitle();
  updateSaveAsBtnState();
}

void YSaveAsViewController::onCloudDriveUnauthorized(const CloudDriveClientPtr&)
{
  // The manager's current list decides what is shown, so the client passed in is not needed.
  refreshCloudDriveClients();
}

void YSaveAsViewController::keyPressEvent(QKeyEvent* event)
{
  // QDialog would answer Escape with reject() alone; going through cancelAction() also ends the
  // listener's registration.
  if (event->key() == Qt::Key_Escape) {
    cancelAction();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Closing the window by its frame passes neither button, so the registration is ended here.
void YSaveAsViewController::closeEvent(QCloseEvent* event)
{
  unregister();
  QDialog::closeEvent(event);
}
