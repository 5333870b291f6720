// The replaceable document operations as the application calls them:
// through the served viewer table's entry once that table is built, so that
// a plug-in's replacement wins; else the direct function.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct _t_DVDocSaveParams;

// Entries of the served viewer table that the application calls through.
enum : uint32_t {
  kDVEntryDocDoSave = 210,
  kDVEntryDocDoSaveAs = 243,
  kDVEntryDocDoPrint = 261,
  kDVEntryDocDoSaveAsWithParams = 262,
  kDVEntryAppOpenDialog = 490,
  kDVEntryAppSaveDialog = 491
};

// The served viewer table while it is built; null before its first request
// and after shut-down. Set by the table's server only.
HFT DVBuiltViewerTable();
void DVSetBuiltViewerTable(HFT table);
// The procedure in that table's entry, or null.
void* DVBuiltViewerEntry(uint32_t entry);

int16_t HFT_AVDocDoSave(DVDoc doc);
DUBool HFT_AVDocDoSaveAs(DVDoc doc);
DUBool HFT_AVDocDoSaveAsWithParams(DVDoc doc, const _t_DVDocSaveParams* params);
void HFT_AVDocDoPrint(DVDoc doc);
