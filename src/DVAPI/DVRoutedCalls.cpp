/*
 * Runs the save and print operations through the built viewer table when its entry is filled, else
 * through the direct function. The entry is looked up at each call, so a replacement put into the
 * table takes effect from the next call.
 */
#include "DVAPI/DVRoutedCalls.h"

#include "DVAPI/DVDocPrint.h"
#include "DVAPI/DVDocSave.h"

namespace {
HFT gViewerTable = nullptr;
} // namespace

HFT DVBuiltViewerTable()
{
  return gViewerTable;
}

void DVSetBuiltViewerTable(HFT table)
{
  gViewerTable = table;
}

void* DVBuiltViewerEntry(uint32_t entry)
{
  // The index is not checked against the table's length, so entry must be one the table has.
  return gViewerTable ? gViewerTable[entry] : nullptr;
}

int16_t HFT_AVDocDoSave(DVDoc doc)
{
  // The cast borrows the direct function's type, so whatever fills the entry must have exactly
  // that signature.
  if (auto entry = reinterpret_cast<decltype(&DVDocDoSave)>(DVBuiltViewerEntry(kDVEntryDocDoSave)))
    return entry(doc);
  return DVDocDoSave(doc);
}

DUBool HFT_AVDocDoSaveAs(DVDoc doc)
{
  if (auto entry =
          reinterpret_cast<decltype(&DVDocDoSaveAs)>(DVBuiltViewerEntry(kDVEntryDocDoSaveAs)))
    return entry(doc);
  return DVDocDoSaveAs(doc);
}

DUBool HFT_AVDocDoSaveAsWithParams(DVDoc doc, const _t_DVDocSaveParams* params)
{
  if (auto entry = reinterpret_cast<decltype(&DVDocDoSaveAsWithParams)>(
          DVBuiltViewerEntry(kDVEntryDocDoSaveAsWithParams)))
    return entry(doc, params);
  return DVDocDoSaveAsWithParams(doc, params);
}

void HFT_AVDocDoPrint(DVDoc doc)
{
  if (auto entry =
          reinterpret_cast<decltype(&DVDocDoPrint)>(DVBuiltViewerEntry(kDVEntryDocDoPrint)))
    return entry(doc);
  DVDocDoPrint(doc);
}
