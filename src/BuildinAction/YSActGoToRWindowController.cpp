/*
 * Edits the target of GoToR and GoToE actions in a modal dialog. runModal keeps the caller's
 * document and action array for the run, and initDialog fills the controls from the first action
 * once openDestDoc has opened the target, which the dialog owns and must close. OK reads the
 * controls back through getGoToRInfo and writes the one result into each action. The text of
 * editFile is shared state: while it is empty, initDialog looks for a target to open, and browsing
 * for a file runs initDialog again over the new text.
 */
#include "BuildinAction/YSActGoToRWindowController.h"

#include "BuildinAction/YSActionDialogParts.h"
#include "BuildinAction/YSActionTargetInfo.h"
#include "BuildinAction/YSDestFields.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinAction/YuDestination.h"
#include "BuildinAction/YuVolumePaths.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

YSGoToEPathProc gGoToEPath = nullptr;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Errors raised by the close are swallowed because the destructor comes through here by way of
// setDestDoc, and an exception must not leave a destructor.
void closeQuietly(DDDoc doc)
{
  if (!doc)
    return;
  DURING
  DDDocClose(doc);
  HANDLER
  END_HANDLER
}

} // namespace

void YSSetGoToEPathProc(YSGoToEPathProc proc)
{
  gGoToEPath = proc;
}

QString GetGoToEPath(DVDoc doc, DDAction action, QStringList* exported)
{
  return gGoToEPath ? gGoToEPath(doc, action, exported) : QString();
}

YSActGoToRWindowController::YSActGoToRWindowController()
{
  setObjectName(QStringLiteral("YSActGoToRWindowController"));
  setWindowTitle(localized("action_dialog_gotor_title"));
  stack = new QWidget(this);

  auto* labelFile = new QLabel(localized("action_dialog_gotor_file"), stack);
  editFile = new KeyboardNavigationTextField(stack);
  editFile->setObjectName(QStringLiteral("editFile"));
  editFile->setReadOnly(true);
  editFile->setMinimumWidth(260);
  // Drawn like the window: the field is changed through Browse.
  editFile->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
  btnBrowseFile_ = YSActionDialogButton("action_dialog_goto_browse", "btnBrowseFile");
  connect(btnBrowseFile_, &QAbstractButton::clicked, this,
          &YSActGoToRWindowController::browseFileClicked);
  auto* fileRow = new QHBoxLayout;
  fileRow->setSpacing(8);
  fileRow->addWidget(labelFile);
  fileRow->addWidget(editFile, 1);
  fileRow->addWidget(btnBrowseFile_);

  auto* labelOpenIn = new QLabel(localized("action_dialog_gotor_openin"), stack);
  popupOpenIn = new KeyboardNavigationComboBox(stack);
  popupOpenIn->setObjectName(QStringLiteral("popupOpenIn"));
  // The order of the entries is data: the index is stored as the action's new-window value and as
  // the remembered default, so index 1 has to stay "new window".
  for (const char* key :
       {"action_openin_preference", "action_openin_newwindow", "action_openin_existingwindow"})
    popupOpenIn->addItem(localized(key));
  checkRemember = new QCheckBox(localized("action_dialog_gotor_remember"), stack);
  checkRemember->setObjectName(QStringLiteral("checkRemember"));
  auto* openRow = new QHBoxLayout;
  openRow->setSpacing(8);
  openRow->addWidget(labelOpenIn);
  openRow->addWidget(popupOpenIn);
  openRow->addWidget(checkRemember);
  openRow->addStretch(1);

  fields_ = new YSDestFields(stack);
  connect(fields_->btnBrowse, &QAbstractButton::clicked, this,
          &YSActGoToRWindowController::browseNameClicked);

  btnOK_ = YSActionDialogButton("generic_ok", "okButton");
  btnCancel_ = YSActionDialogButton("generic_cancel", "cancelButton");
  connect(btnOK_, &QAbstractButton::clicked, this, &YSActGoToRWindowController::okClicked);
  connect(btnCancel_, &QAbstractButton::clicked, this, &YSActGoToRWindowController::cancelClicked);

  YSActionDialogStack(this, stack, {fileRow, openRow, fields_->grid()}, btnCancel_, btnOK_);
  setKeyButtons(btnOK_, btnCancel_);
  buildKeyViewLoop();
}

YSActGoToRWindowController::~YSActGoToRWindowController()
{
  // The open target may be one of the exported files, so it is closed before the loop deletes
  // them; some systems refuse to delete a file that is open.
  setDestDoc(nullptr);
  // Exported targets hold attachments the user may not want left behind.
  for (const QString& path : exported_)
    QFile::remove(path);
}

// Takes ownership of pd and closes the document held before. Passing the document already held
// keeps it open, and null just releases it.
void YSActGoToRWindowController::setDestDoc(DDDoc pd)
{
  if (pdDestDoc && pdDestDoc != pd)
    closeQuietly(pdDestDoc);
  pdDestDoc = pd;
}

QString YSActGoToRWindowController::sourcePath() const
{
  return NSStringFromPDDoc(DVDocGetDDDoc(doc));
}

int64_t YSActGoToRWindowController::runModal(DVDoc document, DDAction* list, uint32_t count)
{
  if (!document || !list || count == 0)
    return kClosedResult;
  DVWindowUpdateAppearance(DVWindowFromQWidget(this));
  // These members have to be set before initDialog, which reads doc and actions[0]. The array
  // stays the caller's and is used again in okClicked, so it must outlive the modal run.
  doc = document;
  actions = list;
  numActions = count;
  // Only the first action decides the kind for the whole list. If reading its S entry raises, the
  // flag stays false and the list is handled as GoToR.
  bGoToE = false;
  DURING
  bGoToE = DabNameValue(DabDictGet(DDActionGetDabObj(actions[0]), DUAtomFromString("S"))) ==
           DUAtomFromString("GoToE");
  HANDLER
  END_HANDLER
  setDestDoc(nullptr);
  checkRemember->setChecked(false);
  fields_->selectKind(true);
  initDialog();
  return YSRunActionDialog(*this, stack);
}

// Switching off greys both radio buttons and both groups of fields. Switching on hands over to
// radioClicked, so that the selected radio button decides which group becomes usable.
void YSActGoToRWindowController::enableOptions(bool enable)
{
  fields_->radioPage->setEnabled(enable);
  fields_->radioName->setEnabled(enable);
  if (!enable) {
    fields_->enablePage(false);
    fields_->enableName(false);
  } else {
    fields_->radioClicked();
  }
}

// Runs at the start and again after each browse. With text in editFile the target is already open
// and only the fields are refilled; with none, the action's own file is opened first, and if that
// fails the destination fields stay disabled.
void YSActGoToRWindowController::initDialog()
{
  const DDDoc pd = DVDocGetDDDoc(doc);
  YSGoToRInfo info;
  YuGetGoToRInfoFromAction(actions[0], pd, &info);
  const QString fileName = YuNormalizeGoToRPathForLaunch(info.filename());
  // The popup has entries 0 to 2, so a stored value outside that range is pulled to the nearest
  // end: 5 selects 2 and -1 selects 0.
  popupOpenIn->setCurrentIndex(qBound(0, info.newWindow(), 2));

  if (fileName.isEmpty() && editFile->text().isEmpty() && !bGoToE) {
    enableOptions(false);
    return;
  }
  if (editFile->text().isEmpty()) {
    QString path = fileName;
    // Only a GoToE action can still have an empty path below, since a GoToR action without a file
    // name has returned above. It then falls back to the source document itself.
    if (bGoToE)
      path = GetGoToEPath(doc, actions[0], &exported_);
    if (path.isEmpty())
      path = sourcePath();
    if (!openDestDoc(path)) {
      enableOptions(false);
      return;
    }
    // For a GoToE action the field shows a fixed label, not the path of the temporary file.
    // getGoToRInfo therefore must not take the field's text as a file name in that case.
    editFile->setText(bGoToE ? localized("action_pdf_attachment") : fileName);
  }
  const _t_DVDestInfo& dest = info.destInfo();
  // A destination name has a meaning only in the action's own file. Once another file was browsed,
  // the page kind is selected and the name is left blank, while page and zoom still come from the
  // action.
  const bool ownFile = editFile->text() == fileName;
  const QString name = YuDestNameText(dest);
  fields_->selectKind(!(ownFile && !name.isEmpty()));
  enableOptions(true);
  // destPageLabels exists here because text gets into editFile only after openDestDoc has run, and
  // that call creates it.
  fields_->showPage(*destPageLabels, dest.pageNum, DDDocGetNumPages(pdDestDoc));
  destRect = dest.destRect;
  fields_->showZoom(dest);
  fields_->showName(ownFile ? name : QString());
}

bool YSActGoToRWindowController::openDestDoc(const QString& path)
{
  // The previous target is closed before the new one is opened, so after a failure pdDestDoc is
  // null and not the old document.
  setDestDoc(nullptr);
  DDDoc opened = nullptr;
  DURING
  DUOwnedPath enginePath(ASPathNameFromString(path));
  // The user is asked for a password when the target needs one.
  opened = DDDocOpenEx(enginePath.get(), nullptr, &DVAuthOpen, nullptr, 1);
  // A result other than 0 counts as a refusal: the document is closed again and the call fails as
  // if it had not opened.
  if (opened && DDDocPermRequest(opened, 1, 8, nullptr) != 0) {
    DDDocClose(opened);
    opened = nullptr;
  }
  HANDLER
  opened = nullptr;
  END_HANDLER
  setDestDoc(opened);
  // The labels are pointed at the new document even when it is null; otherwise they would keep
  // referring to the target closed above.
  if (!destPageLabels)
    destPageLabels = std::make_unique<YSPageLabels>(pdDestDoc);
  else
    destPageLabels->setPdDoc(pdDestDoc);
  return pdDestDoc != nullptr;
}

// Returns false without closing the dialog when no file is chosen or the fields do not give a
// destination, so the user can correct the entry.
bool YSActGoToRWindowController::getGoToRInfo(YSGoToRInfo* info)
{
  if (editFile->text().isEmpty()) {
    AVAlertNoteString(localized("action_gotor_pathempty_error"));
    return false;
  }
  // A document without a page view has no current zoom, and 0x10000 is passed in its place.
  const DVPageView view = DVDocGetPageView(doc);
  _t_DVDestInfo dest{};
  if (!fields_->readDest(&dest, destPageLabels.get(), pdDestDoc ? DDDocGetNumPages(pdDestDoc) : 0,
                         view ? DVPageViewGetZoom(view) : 0x10000, destRect)) {
    DVDestInfoDestroy(&dest);
    return false;
  }
  // In the GoToE case the field holds only the label, so the file path is taken from the first
  // action.
  info->setFilename(bGoToE ? YuGetGoToEFilePath(actions[0], DVDocGetDDDoc(doc)) : editFile->text());
  info->setAvDestInfo(dest);
  DVDestInfoDestroy(&dest);
  info->setNewWindow(popupOpenIn->currentIndex());
  return true;
}

void YSActGoToRWindowController::okClicked()
{
  YSGoToRInfo info;
  if (!getGoToRInfo(&info))
    return;
  const DDDoc pd = DVDocGetDDDoc(doc);
  // An embedded target that turned out to be the source document is written with an empty file
  // name.
  if (bGoToE && pdDestDoc == pd)
    info.setFilename(QString());
  info.setFilename(YuNormalizeGoToRPathForCreate(info.filename()));
  for (uint32_t i = 0; i < numActions; ++i) {
    const DabObj dict = DDActionGetDabObj(actions[i]);
    // After a browse the actions may still be of type GoToE. T, the target entry that belongs to
    // that type, is dropped and S becomes GoToR before the new values are written. The handler
    // sits inside the loop, so an error in one action does not stop the others.
    if (!bGoToE) {
      DURING
      DabDictRemove(dict, DUAtomFromString("T"));
      DabDictPut(dict, DUAtomFromString("S"),
                 DabNewName(DabObjGetDoc(dict), 0, DUAtomFromString("GoToR")));
      HANDLER
      END_HANDLER
    }
    YuSetGoToRInfoToAction(dict, &info, pd);
  }
  // The default for later actions changes only here, after valid input and OK; cancelling leaves
  // it alone.
  if (checkRemember->isChecked())
    YuSetGoToRDefaultOpenIn(popupOpenIn->currentIndex());
  done(1);
}

void YSActGoToRWindowController::cancelClicked()
{
  done(0);
}

void YSActGoToRWindowController::browseFileClicked()
{
  _t_DVFileDescRec pdf{};
  // The record is zeroed and one byte is held back, so the extension stays terminated. The filter
  // structures point at each other on the stack and have to live until the chooser returns.
  std::strncpy(pdf.extension, "pdf", sizeof pdf.extension - 1);
  DUOwnedText description(ASTextFromString(localized("file_filter_pdf")));
  _t_DVFileFilterRec filter{};
  filter.filterDescription = description.get();
  filter.fileDescs = &pdf;
  filter.numFileDescs = 1;
  _t_DVFileFilterRec* filters[] = {&filter};
  _t_DVOpenSaveDialogParams params{};
  params.size = sizeof params;
  params.fileFilters = filters;
  params.numFileFilters = 1;

  const QStringList chosen = YSChooseFilesToOpen(&params);
  const QString path = chosen.isEmpty() ? QString() : chosen.back();
  if (path.isEmpty())
    return;
  // If the chosen file cannot be opened, the field is emptied, and initDialog then goes back to
  // the action's own file, or disables the fields when there is none.
  editFile->setText(openDestDoc(path) ? path : QString());
  // Must be cleared before initDialog, which would otherwise look for the embedded target again
  // when the field is empty.
  bGoToE = false;
  initDialog();
}

void YSActGoToRWindowController::browseNameClicked()
{
  fields_->browseName(pdDestDoc);
}

int16_t RunGoToRActionDialog(DVDoc doc, DDAction* actions, int32_t count)
{
  return YSRunActionPropertiesDialog<YSActGoToRWindowController>(doc, actions, count);
}
