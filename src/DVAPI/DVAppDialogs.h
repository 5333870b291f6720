// The open, save and choose-folder dialogs over a parameter record, and
// the routed calls through which the application uses the first two.
#pragma once

#include "DVAPI/DVWindowHandle.h"

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class QDialog;
class QString;
#include <QtCore/qcontainerfwd.h>

// One file type of a filter; only the extension is read.
struct _t_DVFileDescRec {
  char extension[32]; // NUL-terminated UTF-8
  uint8_t reserved[8];
};
static_assert(sizeof(_t_DVFileDescRec) == 40);
static_assert(offsetof(_t_DVFileDescRec, reserved) == 32);

struct _t_DVFileFilterRec {
  DUText filterDescription;
  _t_DVFileDescRec* fileDescs;
  uint16_t numFileDescs;
};
static_assert(sizeof(_t_DVFileFilterRec) == 24);
static_assert(offsetof(_t_DVFileFilterRec, filterDescription) == 0);
static_assert(offsetof(_t_DVFileFilterRec, fileDescs) == 8);
static_assert(offsetof(_t_DVFileFilterRec, numFileDescs) == 16);

enum : uint32_t {
  // An all-files choice; a saved name keeps the extension typed.
  kDVOpenSaveAllowAllFlag = 1,
  kDVOpenSaveAllowMultiple = 2,
  kDVOpenSaveShowSettings = 8
};

using DVSettingsComputeEnabledProc = DUBool (*)(_t_DVFileFilterRec* filter, void* clientData);
using DVSettingsProc = void (*)(_t_DVFileFilterRec* filter, void* clientData);

// Filled by the caller, read-only here.
struct _t_DVOpenSaveDialogParams {
  uint64_t size;
  uint32_t flags;
  uint32_t pad12;
  DVWindow parentWindow; // not read
  DUText windowTitle;
  DUText label;             // save panel: beside the file types
  DUText actionButtonTitle; // choose-folder dialog: the choose button
  DUText fourthText;        // not read
  DUFileSys initialFileSys;
  DUPathName initialPath;
  DUText initialFileName;
  _t_DVFileFilterRec** fileFilters;
  uint16_t numFileFilters;
  uint8_t pad90[6];
  DVSettingsComputeEnabledProc settingsComputeEnabledProc;
  DVSettingsProc settingsProc;
  void* settingsProcData;
};
static_assert(sizeof(_t_DVOpenSaveDialogParams) == 120);
static_assert(offsetof(_t_DVOpenSaveDialogParams, flags) == 8);
static_assert(offsetof(_t_DVOpenSaveDialogParams, parentWindow) == 16);
static_assert(offsetof(_t_DVOpenSaveDialogParams, windowTitle) == 24);
static_assert(offsetof(_t_DVOpenSaveDialogParams, label) == 32);
static_assert(offsetof(_t_DVOpenSaveDialogParams, actionButtonTitle) == 40);
static_assert(offsetof(_t_DVOpenSaveDialogParams, fourthText) == 48);
static_assert(offsetof(_t_DVOpenSaveDialogParams, initialFileSys) == 56);
static_assert(offsetof(_t_DVOpenSaveDialogParams, initialPath) == 64);
static_assert(offsetof(_t_DVOpenSaveDialogParams, initialFileName) == 72);
static_assert(offsetof(_t_DVOpenSaveDialogParams, fileFilters) == 80);
static_assert(offsetof(_t_DVOpenSaveDialogParams, numFileFilters) == 88);
static_assert(offsetof(_t_DVOpenSaveDialogParams, settingsComputeEnabledProc) == 96);
static_assert(offsetof(_t_DVOpenSaveDialogParams, settingsProc) == 104);
static_assert(offsetof(_t_DVOpenSaveDialogParams, settingsProcData) == 112);

// pathNames: a DUmalloc array of owned path names, one per chosen file.
// Every out may be null. On cancel the outs are left alone.
DUBool DVAppOpenDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                       DUPathName** pathNames, uint16_t* count, int16_t* filterIndex);
DUBool DVAppSaveDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                       DUPathName* pathName, int16_t* filterIndex);
// path is required; both outs are cleared first.
DUBool DVAppChooseFolderDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                               DUPathName* path);

// Through the served table's entry when the table is there, so that a
// plug-in's replacement wins; else the direct function.
DUBool HFT_AVAppOpenDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                           DUPathName** pathNames, uint16_t* count, int16_t* filterIndex);
DUBool HFT_AVAppSaveDialog(const _t_DVOpenSaveDialogParams* params, DUFileSys* fileSys,
                           DUPathName* pathName, int16_t* filterIndex);

// The path a save panel chose, with the extension of its chosen filter
// unless the record keeps the name as typed.
QString DVAdjustSavePath(const _t_DVOpenSaveDialogParams* params, int16_t filterIndex,
                         const QString& path);

// An open or save panel: the dialogs make them, run them modally and read
// the choice.
class DVFilePanel {
public:
  virtual ~DVFilePanel() = default;
  virtual QDialog& dialog() = 0;
  virtual QStringList chosenPaths() const = 0;
  virtual int16_t chosenFilterIndex() const = 0;
};
using DVFilePanelFactory = std::unique_ptr<DVFilePanel> (*)(const _t_DVOpenSaveDialogParams* params,
                                                            int16_t filterIndex);
// Null restores the plain file dialog.
void DVSetFilePanelFactories(DVFilePanelFactory open, DVFilePanelFactory save);
