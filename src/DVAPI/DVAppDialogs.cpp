/*
 * Turns a caller's parameter record into a modal file panel and the user's choice back into engine
 * path names. The open and save calls take a panel from an installed factory, or the plain Qt one
 * when none is set, run it through DVRunModalDialog and read the choice only after acceptance. A
 * saved path also passes through DVAdjustSavePath, which fits its extension to the filter chosen
 * in the panel. The folder call builds its own dialog and does not use the factories. The two
 * routed calls prefer the served table's entry and fall back to the direct functions.
 */
#include "DVAPI/DVAppDialogs.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVRoutedCalls.h"
#include "DVAPI/ModalRunner.h"

#include <folvane/du.h>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

using OpenDialogEntry = DUBool (*)(const _t_DVOpenSaveDialogParams*, DUFileSys*, DUPathName**,
                                   uint16_t*, int16_t*);
using SaveDialogEntry = DUBool (*)(const _t_DVOpenSaveDialogParams*, DUFileSys*, DUPathName*,
                                   int16_t*);

// A null text becomes an empty string, so callers can pass optional fields unchecked.
QString textOrEmpty(DUText text)
{
  return text ? NSStringFromASText(text) : QString();
}

// Reading stops at 32 bytes, the size of the field, so an extension that fills it without a NUL
// does not run on into the reserved bytes.
QString extensionOf(const _t_DVFileDescRec& desc)
{
  return QString::fromUtf8(desc.extension, static_cast<qsizetype>(strnlen(desc.extension, 32)));
}

// Answers null for an index without a record entry: a negative one, or the all-files choice, which
// comes after the record's filters. With two filters, 0 and 1 reach the array and 2 gives null.
// The entry itself may be null too, so callers check the result either way.
const _t_DVFileFilterRec* filterAt(const _t_DVOpenSaveDialogParams* params, int16_t index)
{
  if (!params || !params->fileFilters || index < 0 || index >= params->numFileFilters)
    return nullptr;
  return params->fileFilters[index];
}

// An existing folder named by the record's initial path, else empty.
QString initialFolder(const _t_DVOpenSaveDialogParams* params)
{
  if (!params || !params->initialPath)
    return QString();
  const QString path = NSStringFromASPath(params->initialFileSys, params->initialPath);
  // A path that is not an existing folder is dropped, and the callers then leave the dialog's own
  // starting folder in place.
  return QFileInfo(path).isDir() ? path : QString();
}

// The plain file dialog, until the dialogs install their panels.
class PlainFilePanel final : public DVFilePanel {
public:
  PlainFilePanel(const _t_DVOpenSaveDialogParams* params, int16_t filterIndex, bool save)
  {
    // Qt wants this option set before the other properties of the dialog.
    dialog_.setOption(QFileDialog::DontUseNativeDialog);
    dialog_.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving is tested first, so kDVOpenSaveAllowMultiple has no effect on a save panel.
    if (save)
      dialog_.setFileMode(QFileDialog::AnyFile);
    else if (params && (params->flags & kDVOpenSaveAllowMultiple))
      dialog_.setFileMode(QFileDialog::ExistingFiles);
    else
      dialog_.setFileMode(QFileDialog::ExistingFile);
    // A null record still gives a working panel, with just the modes set above.
    if (!params)
      return;
    if (params->windowTitle)
      dialog_.setWindowTitle(textOrEmpty(params->windowTitle));
    if (const QString folder = initialFolder(params); !folder.isEmpty())
      dialog_.setDirectory(folder);
    if (params->initialFileName)
      dialog_.selectFile(textOrEmpty(params->initialFileName));
    // Each record entry adds exactly one string, even a null entry or one without extensions,
    // because a position in this list must stay equal to the index in fileFilters. Skipping an
    // entry would make the index reported to the caller name the wrong filter.
    for (uint16_t i = 0; params->fileFilters && i < params->numFileFilters; ++i) {
      const _t_DVFileFilterRec* filter = params->fileFilters[i];
      QStringList patterns;
      for (uint16_t d = 0; filter && filter->fileDescs && d < filter->numFileDescs; ++d) {
        const QString extension = extensionOf(filter->fileDescs[d]);
        if (!extension.isEmpty())
          patterns << QStringLiteral("*.") + extension;
      }
      // A filter that names no extension matches every file.
      if (patterns.isEmpty())
        patterns << QStringLiteral("*");
      // A filter described as "Text" with the extensions txt and csv becomes "Text (*.txt *.csv)",
      // the form Qt parses its patterns from.
      filters_ << QStringLiteral("%1 (%2)").arg(
          textOrEmpty(filter ? filter->filterDescription : nullptr),
          patterns.join(QLatin1Char(' ')));
    }
    // Added last, so the indexes of the record's own filters do not shift.
    if (params->flags & kDVOpenSaveAllowAllFlag)
      filters_ << LocalizedString::Lookup(QStringLiteral("open_panel_all_files")) +
                      QStringLiteral(" (*)");
    if (!filters_.isEmpty()) {
      dialog_.setNameFilters(filters_);
      // An index out of range is ignored and the dialog keeps its default filter.
      if (filterIndex >= 0 && filterIndex < filters_.size())
        dialog_.selectNameFilter(filters_.at(filterIndex));
    }
  }

  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return dialog_.selectedFiles(); }
  // The position in the dialog's list is also the record's index, since both have the same order;
  // -1 means that the selected filter was not found.
  int16_t chosenFilterIndex() const override
  {
    // The dialog keeps its own normalised copies of the filters.
    return static_cast<int16_t>(dialog_.nameFilters().indexOf(dialog_.selectedNameFilter()));
  }

private:
  // Held by value, so the reference from dialog() is valid only while the panel lives.
  QFileDialog dialog_;
  QStringList filters_;
};

std::unique_ptr<DVFilePanel> plainOpenPanel(const _t_DVOpenSaveDialogParams* params,
                                            int16_t filterIndex)
{
  return std::make_unique<PlainFilePanel>(params, filterIndex, false);
}

std::unique_ptr<DVFilePanel> plainSavePanel(const _t_DVOpenSaveDialogParams* params,
                                            int16_t filterIndex)
{
  return std::make_unique<PlainFilePanel>(params, filterIndex, true);
}

// Null selects the plain panel; the choice is made at each call, so a new factory takes effect
// with the next dialog.
DVFilePanelFactory gOpenFactory = nullptr;
DVFilePanelFactory gSaveFactory = nullptr;

} // namespace

void DVSetFilePanelFactories(DVFilePanelFactory open, DVFilePanelFactory save)
{
  gOpenFactory = open;
  gSaveFactory = save;
}

// Swaps or adds an extension only when the typed one is not among the filter's. With a filter of
// pdf and fdf, "report.FDF" stays as it is, "report.txt" becomes "report.pdf" and "report" becomes
// "report.pdf". Without a usable filter, or when its first extension is empty, the path comes back
// unchanged.
QString DVAdjustSavePath(const _t_DVOpenSaveDialogParams* params, int16_t filterIndex,
                         const QString& path)
{
  if (!params || (params->flags & kDVOpenSaveAllowAllFlag))
    return path;
  const _t_DVFileFilterRec* filter = filterAt(params, filterIndex);
  if (!filter || !filter->fileDescs)
    return path;
  const QString typed = QFileInfo(path).suffix();
  for (uint16_t d = 0; d < filter->numFileDescs; ++d) {
    const QString extension = extensionOf(filter->fileDescs[d]);
    if (!extension.isEmpty() && typed.compare(extension, Qt::CaseInsensitive) == 0)
      return path;
  }
  if (filter->numFileDescs == 0)
    return path;
  const QString first = extensionOf(filter->fileDescs[0]);
  if (first.isEmpty())
    return path;
  QString base = path;
  // The extra character is the dot: "report.txt" loses 3 + 1 characters.
  if (!typed.isEmpty())
    base.chop(typed.size() + 1);
  return base + QLatin1Char('.') + first;
}

DUBool DVAppOpenDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                       DUPathName** pathNames, uint16_t* count, int16_t* filterIndex)
{
  // filterIndex works both ways: it gives the filter to start with and later receives the one
  // chosen. Null starts with the first.
  std::unique_ptr<DVFilePanel> panel =
      (gOpenFactory ? gOpenFactory : plainOpenPanel)(params, filterIndex ? *filterIndex : 0);
  if (DVRunModalDialog(panel->dialog()) != QDialog::Accepted)
    return 0;
  const QStringList chosen = panel->chosenPaths();
  if (fileSys)
    *fileSys = DUGetDefaultFileSys();
  if (filterIndex)
    *filterIndex = panel->chosenFilterIndex();
  if (count)
    *count = static_cast<uint16_t>(chosen.size());
  if (pathNames) {
    auto* names = static_cast<DUPathName*>(DUmalloc(sizeof(DUPathName) * chosen.size()));
    for (qsizetype i = 0; names && i < chosen.size(); ++i)
      names[i] = ASPathNameFromString(chosen.at(i));
    *pathNames = names;
  }
  return 1;
}

DUBool DVAppSaveDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                       DUPathName* pathName, int16_t* filterIndex)
{
  std::unique_ptr<DVFilePanel> panel =
      (gSaveFactory ? gSaveFactory : plainSavePanel)(params, filterIndex ? *filterIndex : 0);
  if (DVRunModalDialog(panel->dialog()) != QDialog::Accepted)
    return 0;
  // Read once, because both the caller's index and the extension of the saved path depend on it.
  const int16_t chosenFilter = panel->chosenFilterIndex();
  if (fileSys)
    *fileSys = DUGetDefaultFileSys();
  if (filterIndex)
    *filterIndex = chosenFilter;
  if (pathName)
    *pathName =
        ASPathNameFromString(DVAdjustSavePath(params, chosenFilter, panel->chosenPaths().value(0)));
  return 1;
}

// Reads only the initial folder, window title and button title of the record, which may itself be
// null.
DUBool DVAppChooseFolderDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                               DUPathName* path)
{
  if (!path)
    return 0;
  QFileDialog panel;
  panel.setOption(QFileDialog::DontUseNativeDialog);
  panel.setFileMode(QFileDialog::Directory);
  panel.setOption(QFileDialog::ShowDirsOnly);
  if (const QString folder = initialFolder(params); !folder.isEmpty())
    panel.setDirectory(folder);
  if (params && params->windowTitle)
    panel.setWindowTitle(textOrEmpty(params->windowTitle));
  panel.setLabelText(QFileDialog::Accept,
                     params && params->actionButtonTitle
                         ? textOrEmpty(params->actionButtonTitle)
                         : LocalizedString::Lookup(QStringLiteral("generic_choose")));
  if (fileSys)
    *fileSys = nullptr;
  *path = nullptr;
  // DVRunModalDialog gives the panel the application's appearance first.
  if (DVRunModalDialog(panel) != QDialog::Accepted)
    return 0;
  // Set again only after acceptance, so a cancelled dialog leaves both outs null.
  if (fileSys)
    *fileSys = DUGetDefaultFileSys();
  *path = ASPathNameFromString(panel.selectedFiles().value(0));
  return 1;
}

// The entry is untyped until this cast, so OpenDialogEntry must keep the same signature as
// DVAppOpenDialog; the compiler cannot check it.
DUBool HFT_AVAppOpenDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                           DUPathName** pathNames, uint16_t* count, int16_t* filterIndex)
{
  if (auto entry = reinterpret_cast<OpenDialogEntry>(DVBuiltViewerEntry(kDVEntryAppOpenDialog)))
    return entry(params, fileSys, pathNames, count, filterIndex);
  return DVAppOpenDialog(params, fileSys, pathNames, count, filterIndex);
}

DUBool HFT_AVAppSaveDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                           DUPathName* pathName, int16_t* filterIndex)
{
  if (auto entry = reinterpret_cast<SaveDialogEntry>(DVBuiltViewerEntry(kDVEntryAppSaveDialog)))
    return entry(params, fileSys, pathName, filterIndex);
  return DVAppSaveDialog(params, fileSys, pathName, filterIndex);
}
