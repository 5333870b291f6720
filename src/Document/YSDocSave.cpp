// Saving: File Save with its choice of save flags, Save As with the
// conversion filters, saves with a caller's parameters, and the document's
// part of every engine save (its undo records).
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuDocEngine.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDMSHandler.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/YSDVPrefs.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSCloudDrive.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocWindows.h"
#include "Document/YSDocumentController.h"
#include "Document/YSOwnTempFile.h"
#include "Document/YSSaveAlerts.h"
#include "Document/YSSaveAsOther.h"
#include "History/YSDocUndoList.h"
#include "PDF/DUOwned.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/ddsave.h>
#include <folvane/du.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kFullSave = DD_SAVE_FULL | DD_SAVE_LINEARIZE | DD_SAVE_COLLECT_GARBAGE;
constexpr uint16_t kRevision = 0;
// Documents repaired at open or changed in ways a revision cannot carry.
constexpr uint32_t kNeedsFullSave = DD_DOC_NEEDS_FULL_SAVE | DD_DOC_REPAIRED;

bool isSigned(DDDoc doc)
{
  return YuSignatureInDoc(doc, 1) != 0;
}

bool securityUnchanged(DDDoc doc)
{
  return DDDocGetSecurityData(doc) == DDDocGetNewSecurityData(doc) &&
         DDDocGetNewCryptHandler(doc) == DDDocGetCryptHandler(doc);
}

_t_DDDocSaveParams saveParams(uint16_t flags, DUPathName path, DUFileSys fileSys)
{
  _t_DDDocSaveParams params{};
  params.size = sizeof params;
  params.saveFlags = flags;
  params.newPath = path;
  params.fileSys = fileSys;
  params.monitor = DVAppGetDocProgressMonitor(&params.monitorData);
  params.cancelProc = DVAppGetCancelProc(&params.cancelProcData);
  return params;
}

void dropFocusAndSelection(YSDoc* doc)
{
  YuClearDocFocus(doc->dvDoc());
  DVDocClearSelection(doc->dvDoc(), 1);
}

void noteKey(const char* key)
{
  AVAlertNoteString(LocalizedString::Lookup(QString::fromLatin1(key)));
}

bool cloudSaveAllowed(const YSDoc* doc)
{
  YSCloudDrive* drive = YSGetCloudDrive();
  if (drive && drive->hasAuthorizedClient(doc->cloudURL()))
    return true;
  noteKey("ids_cloud_drive_save_no_access");
  return false;
}

QString withExtension(const QString& path, const QString& extension)
{
  const QFileInfo info(path);
  const QString base =
      info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
  return QDir(info.path()).filePath(base + QLatin1Char('.') + extension);
}

bool samePath(const QString& a, const QString& b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isDMSProposal(const QString& proposal)
{
  if (!QFileInfo::exists(proposal))
    return false;
  const DUOwnedPath path(ASPathNameFromString(proposal));
  return path && IsDMSFile(DUGetDefaultFileSys(), path.get());
}

// The Save As filter records: PDF first, then the conversion filters.
class FilterList {
public:
  FilterList(const std::vector<YSConversionFilter>& conversions, bool withPdf)
      : conversions_(conversions), firstConversion_(withPdf ? 1 : 0)
  {
    if (withPdf)
      add(LocalizedString::Lookup(QStringLiteral("file_filter_pdf")), {QStringLiteral("pdf")});
    for (const YSConversionFilter& filter : conversions)
      add(filter.description, filter.extensions);
    for (size_t i = 0; i < records_.size(); ++i) {
      records_[i].fileDescs = descs_[i].data();
      pointers_.push_back(&records_[i]);
    }
  }
  ~FilterList()
  {
    for (_t_DVFileFilterRec& record : records_)
      const DUOwnedText owned(record.filterDescription);
  }
  FilterList(const FilterList&) = delete;
  FilterList& operator=(const FilterList&) = delete;

  _t_DVFileFilterRec** data() { return pointers_.data(); }
  // The conversion filter a record of the list stands for, or null (PDF).
  const YSConversionFilter* conversionOf(const _t_DVFileFilterRec* record) const
  {
    for (size_t i = 0; i < records_.size(); ++i)
      if (&records_[i] == record && i >= firstConversion_)
        return &conversions_[i - firstConversion_];
    return nullptr;
  }
  uint16_t size() const { return static_cast<uint16_t>(pointers_.size()); }

private:
  void add(const QString& description, const QStringList& extensions)
  {
    std::vector<_t_DVFileDescRec> descs;
    for (const QString& extension : extensions) {
      _t_DVFileDescRec desc{};
      const QByteArray utf8 = extension.toUtf8().left(sizeof desc.extension - 1);
      std::memcpy(desc.extension, utf8.constData(), size_t(utf8.size()));
      descs.push_back(desc);
    }
    _t_DVFileFilterRec record{};
    record.filterDescription = ASTextFromString(description);
    record.numFileDescs = static_cast<uint16_t>(descs.size());
    descs_.push_back(std::move(descs));
    records_.push_back(record);
  }

  std::vector<std::vector<_t_DVFileDescRec>> descs_;
  std::vector<_t_DVFileFilterRec> records_;
  std::vector<_t_DVFileFilterRec*> pointers_;
  const std::vector<YSConversionFilter>& conversions_;
  size_t firstConversion_;
};

// After a save to the document's own file: container, title, tool bar,
// cloud copy. False when the container did not get the document: its
// edit would otherwise live only in a temporary file.
bool afterSave(YSDoc* doc)
{
  const bool inContainer = doc->saveBackToContainer();
  doc->updateTitle();
  doc->windows()->validateSaveItem();
  if (doc->isCloudDrive())
    doc->saveToCloud(QString(), QString(), nullptr, true);
  if (!inContainer)
    AVAlertNoteString(YSLocalizedFormat("attachment_error_saveback",
                                        {QFileInfo(doc->attachContainerPath()).fileName()}));
  return inContainer;
}

// Save found the document's file changed by another program: asks, then
// saves elsewhere, replaces that file, or leaves it.
bool saveOverChangedFile(YSDoc* doc)
{
  switch (YSAskAboutChangedFile(doc->getFilePath())) {
  case YSChangedFileAnswer::SaveAs:
    return doc->saveAs(true, nullptr, false, true) != 0;
  case YSChangedFileAnswer::Cancel:
    return false;
  case YSChangedFileAnswer::Replace:
    break;
  }
  // The other program's file is replaced by the whole document, never
  // appended to; a signed document keeps its signed bytes and adds a
  // revision after them.
  const bool written = CallInEngineFrame([&] {
    const uint16_t flags = (isSigned(doc->getPDDoc()) ? DD_SAVE_FORCE_INCREMENTAL : kFullSave) |
                           DD_SAVE_OVERWRITE_CHANGED;
    void* monitorData = nullptr;
    const _t_ProgressMonitor* monitor = DVAppGetDocProgressMonitor(&monitorData);
    doc->willSaveNotification(nullptr);
    DDDocSave(doc->getPDDoc(), flags, nullptr, nullptr, monitor, monitorData);
  });
  if (!written) {
    YSShowSaveFailure(doc->getFilePath(), doc->getFilePath());
    return false;
  }
  return afterSave(doc);
}

} // namespace

bool YSDoc::canSave() const
{
  // A document opened from an attachment saves too: into its own file, then
  // back into its container.
  return isModified() || bBlankDoc_;
}

bool YSDoc::willSaveNotification(DUPathName)
{
  return true;
}

bool YSDoc::writeForSave()
{
  if (securityUnchanged(pdDoc_)) {
    void* monitorData = nullptr;
    const _t_ProgressMonitor* monitor = DVAppGetDocProgressMonitor(&monitorData);
    const bool signedDoc = isSigned(pdDoc_);
    uint16_t flags = kFullSave;
    bool clearChanged = false;
    if ((DDDocGetFlags(pdDoc_) & kNeedsFullSave) && !signedDoc) {
      flags = kFullSave;
    } else if (YSDVPrefs::shared().bSaveRevision) {
      flags = kRevision;
      clearChanged = true;
    } else if (signedDoc) {
      if (!AVAlertConfirmString(LocalizedString::Lookup(QStringLiteral("confirm_save_revision"))))
        return false;
      flags = kRevision;
      // The revision holds every change: the document is saved.
      clearChanged = true;
    }
    willSaveNotification(nullptr);
    DDDocSave(pdDoc_, flags, nullptr, nullptr, monitor, monitorData);
    if (clearChanged)
      DDDocClearFlags(pdDoc_, DD_DOC_MODIFIED);
    return true;
  }
  // New security: the whole file is written again.
  dropFocusAndSelection(this);
  const DUOwnedPath path(ASPathNameFromString(getFilePath()));
  const _t_DDDocSaveParams params = saveParams(
      isSigned(pdDoc_) ? DD_SAVE_FORCE_INCREMENTAL : kFullSave, path.get(), DUGetDefaultFileSys());
  willSaveNotification(path.get());
  DDDocSaveWithParams(pdDoc_, &params);
  return true;
}

bool YSDoc::save()
{
  if (!pdDoc_)
    return false;
  if (isCloudDrive() && !cloudSaveAllowed(this))
    return false;
  // An attached document always saves into its own file, then goes back
  // into its container.
  const bool attached = attachTarget_.isAttached();
  if (!attached) {
    uint32_t flags = 0;
    CallInEngineFrame([&] { flags = DDDocGetFlags(pdDoc_); });
    if (bTemp_ || (flags & DD_DOC_NO_FILE) || getFilePath().isEmpty())
      return saveAs(true, nullptr, false, true) != 0;
    if (bFilePathChanged_) {
      // Says what happened: the damaged-file text would tell the user a
      // file they no longer have is broken.
      noteKey("error_save_file_moved");
      return saveAs(true, nullptr, false, true) != 0;
    }
    // A file its mode keeps from being written is not replaced without a
    // word, though its folder would allow it: the user may save elsewhere.
    // The owner's write bit says so, also for a user whom access checks
    // would let write anyway.
    const QFileInfo file(getFilePath());
    if (file.exists() && !(file.permissions() & QFileDevice::WriteOwner)) {
      if (!AVAlertConfirmString(YSLocalizedFormat("error_save_file_read_only", {file.fileName()})))
        return false;
      return saveAs(true, nullptr, false, true) != 0;
    }
  }
  bool wrote = false;
  if (!CallInEngineFrame([&] { wrote = writeForSave(); })) {
    const DUErrorCode code = DCGetExceptionErrorCode();
    if (code == DU_ERR_FILE_CHANGED)
      return saveOverChangedFile(this);
    const bool shown = YSShowSaveFailure(getFilePath(), getFilePath());
    // Elsewhere is no help once what the document was read from is gone.
    if (shown && code != DU_ERR_FILE_REWRITTEN)
      return saveAs(true, nullptr, false, true) != 0;
    return false;
  }
  // A declined revision writes nothing: nothing to write back or upload,
  // and a close that asked for this save must keep the unsaved changes.
  if (!wrote)
    return false;
  return afterSave(this);
}

bool YSDoc::saveBackToContainer()
{
  if (!attachTarget_.isAttached())
    return true;
  return YSDocHooks::saveBackToContainer(this);
}

void YSDoc::saveAsWithCloud()
{
  if (YSDocHooks::chooseSaveAsPlace) {
    YSDocHooks::chooseSaveAsPlace(this);
    return;
  }
  saveAs(true, nullptr, false, true);
}

int16_t YSDoc::saveAs(bool withFilters, const char* filterID, bool useDefaults, bool openFile)
{
  return saveAs(withFilters, filterID, useDefaults, openFile, nullptr, nullptr);
}

int16_t YSDoc::saveAs(bool withFilters, const char* filterID, bool useDefaults, bool openFile,
                      DUPathName folderPath, DUFileSys folderFileSys)
{
  if (!pdDoc_)
    return 0;
  const QString oldPath = NSStringFromPDDoc(pdDoc_);
  const bool wasCloud = isCloudDrive();
  std::vector<YSConversionFilter> conversions;
  // A portfolio offers no conversions.
  const bool package = YuPDDocIsPackage(pdDoc_);
  if (withFilters && !package)
    conversions = YSDocHooks::conversionFilters();
  // 1-based position among the conversion filters; 0 is PDF.
  int position = 0;
  const QString wanted = filterID ? QString::fromUtf8(filterID) : QString();
  for (size_t i = 0; i < conversions.size() && !wanted.isEmpty(); ++i) {
    if (conversions[i].uniqueID == wanted) {
      position = int(i) + 1;
      break;
    }
  }
  QString proposal = getSavePath();
  if (position > 0 && !conversions[size_t(position - 1)].extensions.isEmpty())
    proposal = withExtension(proposal, conversions[size_t(position - 1)].extensions.first());

  QString target;
  if (useDefaults) {
    target = proposal;
  } else {
    if (folderPath)
      proposal = QDir(NSStringFromASPath(folderFileSys, folderPath))
                     .filePath(QFileInfo(proposal).fileName());
    FilterList filters(conversions, true);
    const DUOwnedText title(
        ASTextFromString(LocalizedString::Lookup(QStringLiteral("ids_save_as"))));
    const DUOwnedText fileName(ASTextFromString(QFileInfo(proposal).fileName()));
    DUOwnedPath initialPath;
    // A document-management file's folder is no place to offer.
    if (!QFileInfo(proposal).isRelative() && !isDMSProposal(proposal))
      initialPath.reset(ASPathNameFromString(QFileInfo(proposal).path()));
    _t_DVOpenSaveDialogParams params{};
    params.size = sizeof params;
    params.windowTitle = title.get();
    params.initialFileName = fileName.get();
    if (initialPath) {
      params.initialFileSys = DUGetDefaultFileSys();
      params.initialPath = initialPath.get();
    }
    params.fileFilters = filters.data();
    params.numFileFilters = filters.size();
    // The Settings button serves the conversions whose handler has a dialog.
    if (std::any_of(conversions.begin(), conversions.end(),
                    [](const YSConversionFilter& f) { return f.hasSettings(); })) {
      params.flags |= kDVOpenSaveShowSettings;
      params.settingsProcData = &filters;
      params.settingsComputeEnabledProc = [](_t_DVFileFilterRec* record, void* data) -> DUBool {
        const YSConversionFilter* f = static_cast<FilterList*>(data)->conversionOf(record);
        return f && f->hasSettings();
      };
      params.settingsProc = [](_t_DVFileFilterRec* record, void* data) {
        const YSConversionFilter* f = static_cast<FilterList*>(data)->conversionOf(record);
        if (f)
          f->showSettings();
      };
    }
    // The dialog takes the preselected type counted from 1 and answers it from 0.
    int16_t filterIndex = static_cast<int16_t>(position + 1);
    DUFileSys chosenFileSys = nullptr;
    DUPathName chosen = nullptr;
    const DUBool accepted = HFT_AVAppSaveDialog(&params, &chosenFileSys, &chosen, &filterIndex);
    const DUOwnedPath chosenPath(chosen, chosenFileSys);
    if (!accepted || !chosen)
      return 0;
    target = NSStringFromASPath(chosenFileSys, chosen);
    position = filterIndex;
  }
  if (position == 0 && !samePath(target, oldPath)) {
    YSDoc* other = YSDocumentController::shared().documentBy(target);
    if (other && other != this) {
      noteKey("error_save_file_locked");
      return 0;
    }
  }

  if (position > 0) {
    // Export: the document keeps its path, title and state.
    dropFocusAndSelection(this);
    const DUOwnedPath path(ASPathNameFromString(target));
    return SaveAsOther(pdDoc_, path.get(), DUGetDefaultFileSys(), 1, int16_t(position), openFile)
               ? 1
               : 0;
  }

  const DUOwnedPath path(ASPathNameFromString(target));
  // Asked once: the chosen file is the document's own, changed by another
  // program since it was read.
  uint16_t overwrite = 0;
  for (;;) {
    const bool written = CallInEngineFrame([&] {
      willSaveNotification(path.get());
      dropFocusAndSelection(this);
      const _t_DDDocSaveParams params =
          saveParams((isSigned(pdDoc_) ? DD_SAVE_FORCE_INCREMENTAL : kFullSave) | overwrite,
                     path.get(), DUGetDefaultFileSys());
      DDDocSaveWithParams(pdDoc_, &params);
      DDDocClearFlags(pdDoc_, DD_DOC_MODIFIED);
    });
    if (written)
      break;
    if (DCGetExceptionErrorCode() == DU_ERR_FILE_CHANGED && !overwrite) {
      switch (YSAskAboutChangedFile(target)) {
      case YSChangedFileAnswer::Replace:
        overwrite = DD_SAVE_OVERWRITE_CHANGED;
        continue;
      case YSChangedFileAnswer::SaveAs:
        return saveAs(withFilters, filterID, false, openFile, folderPath, folderFileSys);
      case YSChangedFileAnswer::Cancel:
        return 0;
      }
    }
    YSShowSaveFailure(target, oldPath);
    return 0;
  }
  adoptSavedPath();
  setCloud(CloudItemURL(), {});
  bFilePathChanged_ = false;
  updateTitle();
  YSDocHooks::addRecentFile(filePath_, true);
  // The document now belongs to the chosen file: its old temporary or
  // cloud copy goes.
  if ((bTemp_ || wasCloud) && !samePath(oldPath, filePath_))
    deleteOwnFile(oldPath);
  bTemp_ = false;
  isModified();
  return 1;
}

void YSDoc::adoptSavedPath()
{
  const QString enginePath = NSStringFromPDDoc(pdDoc_);
  if (enginePath != filePath_) {
    updateViewHistory(filePath_, enginePath);
    filePath_ = enginePath;
    attachTarget_ = YSAttachTarget();
  }
  savePath_.clear();
  watchFile();
  fileTitle_ = QFileInfo(filePath_).fileName();
  updateViewerPref();
}

bool YSDoc::saveToNewTempFile(const QString& name)
{
  const QString path = pdDoc_ ? YuGetTempFilePath(name) : QString();
  if (path.isEmpty())
    return false;
  const DUOwnedPath target(ASPathNameFromString(path));
  const bool saved = CallInEngineFrame([&] {
    const _t_DDDocSaveParams params =
        saveParams(isSigned(pdDoc_) ? DD_SAVE_FORCE_INCREMENTAL : kFullSave, target.get(),
                   DUGetDefaultFileSys());
    DDDocSaveWithParams(pdDoc_, &params);
    DDDocClearFlags(pdDoc_, DD_DOC_MODIFIED);
  });
  if (!saved) {
    QFile::remove(path);
    QDir().rmdir(QFileInfo(path).path());
  }
  return saved;
}

void YSDoc::deleteOwnFile(const QString& path) const
{
  YSCloudDrive* drive = YSGetCloudDrive();
  if (YSIsOwnTempFile(path, drive ? drive->cacheFolder() : QString()))
    QFile::remove(path);
}

int32_t YSDoc::saveToFile(const _t_DDDocSaveParams* params)
{
  if (!pdDoc_ || !params)
    return 0;
  dropFocusAndSelection(this);
  _t_DDDocSaveParams copy = *params;
  if (copy.saveFlags2 == 996)
    copy.saveFlags2 = 0;
  const QString oldPath = NSStringFromPDDoc(pdDoc_);
  const bool cloud = isCloudDrive();
  if (cloud && copy.newPath && samePath(NSStringFromASPath(copy.fileSys, copy.newPath), oldPath) &&
      !cloudSaveAllowed(this))
    return 0;
  if (!CallInEngineFrame([&] { DDDocSaveWithParams(pdDoc_, &copy); })) {
    YSShowSaveFailure(copy.newPath ? NSStringFromASPath(copy.fileSys, copy.newPath) : oldPath,
                      oldPath);
    return 0;
  }
  const bool moved = NSStringFromPDDoc(pdDoc_) != filePath_;
  adoptSavedPath();
  if (!moved && cloud)
    saveToCloud(QString(), QString(), nullptr, true);
  updateTitle();
  if (!cloud)
    YSDocHooks::addRecentFile(filePath_, true);
  if (bTemp_ && !samePath(oldPath, filePath_))
    deleteOwnFile(oldPath);
  if (!samePath(oldPath, filePath_))
    bTemp_ = false;
  return 1;
}

int32_t YSDoc::saveToFileSilent(const _t_DDDocSaveParams* params)
{
  if (!pdDoc_ || !params)
    return 0;
  dropFocusAndSelection(this);
  const QString oldPath = NSStringFromPDDoc(pdDoc_);
  if (!CallInEngineFrame([&] { DDDocSaveWithParams(pdDoc_, params); }))
    return 0;
  adoptSavedPath();
  updateTitle();
  if (bTemp_ && !samePath(oldPath, filePath_))
    deleteOwnFile(oldPath);
  if (!samePath(oldPath, filePath_))
    bTemp_ = false;
  return 1;
}

void YSDoc::saveToCloud(const QString& name, const QString& parentPath, void* fileItem,
                        bool saveChanges)
{
  if (YSCloudDrive* drive = YSGetCloudDrive())
    drive->upload(this, name, parentPath, fileItem, saveChanges);
}

void YSDoc::pdDocWillSave()
{
  bBlankDoc_ = false;
  bSaving_ = true;
  undos_->pdDocWillSave(pdDoc_);
}

void YSDoc::pdDocDidSave()
{
  bSaving_ = false;
  undos_->pdDocDidSave(pdDoc_);
  // A save that wrote the document (not a copy) is where undo comes back
  // to an unchanged document.
  if (!(nPDDocGetFlags(pdDoc_) & DD_DOC_MODIFIED))
    undos_->markSaved();
  windows_->validateSaveItem();
}
