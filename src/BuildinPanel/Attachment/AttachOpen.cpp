/*
 * Opens or saves a single attachment under a policy kept per file extension. OpenAttachFile first
 * exports the entry to a temporary file; a PDF then opens in the viewer and is tied to its
 * container, while any other file passes the policy check and, if undecided, the launch dialog
 * before the desktop gets it. SaveAttachFile reads the same policy but never asks about it. Always
 * and never, when chosen in the dialog, are stored through SetAttachOpenPolicy and cleared
 * together by ResetAttachOpenPolicies.
 */
#include "BuildinPanel/Attachment/AttachOpen.h"

#include "BuildinPanel/Attachment/AttachFile.h"
#include "BuildinPanel/Attachment/AttachTarget.h"
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuExternalOpen.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/ModalRunner.h"
#include "DVAPI/YSPrefStore.h"
#include "DVAPI/YuFileDialog.h"
#include "Document/YSDoc.h"
#include "PDF/DUOwned.h"

#include <folvane/du.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Prefix of every policy key, for example OpenAttachment.txt. ResetAttachOpenPolicies removes by
// this prefix, so a key stored under another one would survive a reset.
const QString kSection = QStringLiteral("OpenAttachment.");

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// The desktop opens the file; a runnable file never reaches it.
bool openWithDesktop(const QString& path)
{
  if (YuIsRunnableFile(path))
    return false;
  // By now the user has answered the dialog or a stored policy has decided, hence AskedByCaller.
  return YuOpenExternalURL(QUrl::fromLocalFile(path), nullptr, YuAskBeforeOpen::AskedByCaller);
}

// The document names the file only, never the folder: that is the
// document's own, else home.
QString proposedSavePath(DDDoc doc, const QString& name)
{
  const QString file = doc ? NSStringFromPDDoc(doc) : QString();
  QString folder = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    folder = QDir::homePath();
  return QDir(folder).filePath(AttachSaveName(name));
}

void openOrReport(const QString& path)
{
  if (!openWithDesktop(path)) {
    QFile::remove(path);
    AVAlertNoteString(localized("attachment_error_openfile"));
  }
}

} // namespace

void SetAttachOpenPolicy(const QString& extension, int32_t policy)
{
  // Without an extension the key would be the bare prefix, shared by all such files, so no policy
  // is stored.
  if (!extension.isEmpty())
    YSPrefStore::application().setInt(kSection + extension, policy);
}

void ResetAttachOpenPolicies()
{
  YSPrefStore::application().removeWithPrefix(kSection);
}

void OpenAttachFile(DVDoc doc, const YSAttachItem* item)
{
  YSDoc* container = YSDoc::fromDVDoc(doc);
  const QString path = ExportAttachItemToTempFile(container, item);
  if (path.isEmpty())
    return;
  const QFileInfo info(path);
  const QString extension = AttachExtension(path);
  const QString fileName = info.fileName();
  // PDFs take this branch before any policy is read, whatever the letter case of the extension.
  if (extension.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
    DUOwnedPath enginePath(ASPathNameFromString(path));
    DUOwnedText title(ASTextFromString(fileName));
    DVDoc opened = DVDocOpenFromFile(enginePath.get(), DUGetDefaultFileSys(), title.get());
    if (!opened) {
      QFile::remove(path);
      return;
    }
    DVDocSetTemp(opened);
    // Records the container and the step to this entry, which lets FindAttachDoc recognise the
    // document the next time the entry is wanted.
    SetAttachPosToDoc(YSDoc::fromDVDoc(opened), container, item);
    return;
  }
  // Only its owner reads the copy handed out.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A runnable file gets never without AttachOpenPolicy being asked, so no stored answer can allow
  // it.
  const int32_t policy = YuIsRunnableFile(path) ? kAttachPolicyNever : AttachOpenPolicy(extension);
  if (policy == kAttachPolicyNever) {
    AVAlertNoteString(
        YSLocalizedFormat("attachment_error_openfile_forbidden", {AttachDisplayName(fileName)}));
    QFile::remove(path);
    return;
  }
  if (policy == kAttachPolicyOpen) {
    openOrReport(path);
    return;
  }
  // Any policy other than never or open leads to the question.
  YSAttachLaunchWindowController dialog;
  if (dialog.runModal(fileName) != 1) {
    QFile::remove(path);
    return;
  }
  // Always and never are stored for the extension before acting; this time stores nothing, so the
  // next file of that type asks again.
  switch (dialog.openType()) {
  case kAttachPolicyNever:
    SetAttachOpenPolicy(extension, kAttachPolicyNever);
    QFile::remove(path);
    return;
  case kAttachPolicyOpen:
    SetAttachOpenPolicy(extension, kAttachPolicyOpen);
    break;
  default:
    break;
  }
  openOrReport(path);
}

void SaveAttachFile(DDDoc doc, const YSAttachItem* item)
{
  if (!item)
    return;
  const QString name = item->name();
  // Only a policy of never stops a save; ask lets it go on without a question.
  if (AttachOpenPolicy(AttachExtension(name)) == kAttachPolicyNever) {
    AVAlertNoteString(
        YSLocalizedFormat("attachment_error_savefile_forbidden", {AttachDisplayName(name)}));
    return;
  }
  DUPathName chosen = nullptr;
  if (!YuSaveFileDialog(QString(), QString(), proposedSavePath(doc, name), &chosen, 0) || !chosen)
    return;
  // Takes over the dialog's path name, so that it is released when the function ends, whether or
  // not the export works.
  DUOwnedPath owned(chosen);
  if (!ExportAttachToFile(item->fileSpec(), owned.get()))
    AVAlertNoteString(localized("attachment_error_savefile_read"));
}

YSAttachLaunchWindowController::YSAttachLaunchWindowController()
    : labelWarning_(new QLabel(this)),
      radioOpen_(new QRadioButton(localized("attachment_launch_open"), this)),
      radioAlways_(new QRadioButton(localized("attachment_launch_always"), this)),
      radioNever_(new QRadioButton(localized("attachment_launch_never"), this))
{
  setObjectName(QStringLiteral("YSAttachLaunchWindowController"));
  labelWarning_->setWordWrap(true);
  auto* group = new QButtonGroup(this);
  group->addButton(radioOpen_);
  group->addButton(radioAlways_);
  group->addButton(radioNever_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(localized("generic_ok"), QDialogButtonBox::AcceptRole);
  buttons->addButton(localized("generic_cancel"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &YSAttachLaunchWindowController::okClicked);
  connect(buttons, &QDialogButtonBox::rejected, this,
          &YSAttachLaunchWindowController::cancelClicked);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labelWarning_);
  layout->addWidget(radioOpen_);
  layout->addWidget(radioAlways_);
  layout->addWidget(radioNever_);
  layout->addWidget(buttons);
  // Keyboard focus walks the choices in order.
  setTabOrder(radioOpen_, radioAlways_);
  setTabOrder(radioAlways_, radioNever_);
}

int YSAttachLaunchWindowController::runModal(const QString& fileName)
{
  // Cleared first, so that a dialog run again does not report the previous answer.
  retModal_ = 0;
  labelWarning_->setText(
      YSLocalizedFormat("attachment_warning_launch", {AttachDisplayName(fileName)}));
  // This time is preselected on each run, so pressing OK at once stores no policy.
  radioOpen_->setChecked(true);
  if (DVRunModalDialog(*this) == 1)
    retModal_ = 1;
  return int(retModal_);
}

int32_t YSAttachLaunchWindowController::openType() const
{
  if (radioAlways_->isChecked())
    return kAttachPolicyOpen;
  return radioNever_->isChecked() ? kAttachPolicyNever : kAttachPolicyAsk;
}

void YSAttachLaunchWindowController::okClicked()
{
  // The answer goes into retModal_ as well as into the dialog result, since runModal returns the
  // member.
  retModal_ = 1;
  done(1);
}

void YSAttachLaunchWindowController::cancelClicked()
{
  retModal_ = 0;
  done(0);
}
