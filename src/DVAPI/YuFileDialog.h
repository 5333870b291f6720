// Open and save dialogs from a compact filter string: description and
// extension tokens separated by "|" ("PDF Files|pdf|Text|txt"). The
// dialogs are called through the served viewer table, so a plug-in's
// replacement is used.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class QString;
struct _t_DVOpenSaveDialogParams;

// The filter blocks PrepareDialogParams allocates; give them back with
// FreeDialogFilters.
struct YuDialogFilters {
  void* records = nullptr;
  void* descriptions = nullptr;
  void* list = nullptr;
};

// Fills the record's filter list and count from filter; the rest of the
// record is left alone. An extension of 32 bytes or more drops its pair.
void PrepareDialogParams(const QString& filter, _t_DVOpenSaveDialogParams* params,
                         YuDialogFilters* blocks);
void FreeDialogFilters(YuDialogFilters* blocks);

// pathNames: as DVAppOpenDialog hands them out; the caller releases them.
DUBool YuOpenFileDialog(const QString& filter, const QString& title, DUPathName** pathNames,
                        uint16_t* count, uint32_t flags);
// Starts in the folder of initialPath with its last component as name;
// filterIndex, when given, receives the index of the filter chosen.
DUBool YuSaveFileDialog(const QString& filter, const QString& title, const QString& initialPath,
                        DUPathName* pathName, uint32_t flags, int16_t* filterIndex = nullptr);
// Destroys the record's texts, initial path and filter descriptions; frees
// neither the filter records nor their list, and leaves the label alone.
void ReleaseOpenSaveDialogParams(_t_DVOpenSaveDialogParams* params);
