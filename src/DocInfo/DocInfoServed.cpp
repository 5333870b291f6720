/*
 * Lists function addresses with their table and entry number, then installs them one by one.
 */
#include "DocInfo/DocInfoServed.h"

#include "DocInfo/OVDocPDFA.h"
#include "DocInfo/OVMetaData.h"
#include "DocInfo/YDocPropShow.h"
#include "HFT/HFTInit.h"

void DocInfoServeEntries()
{
  // The cast to void* drops the signatures, so the compiler can't tell whether a function fits its
  // entry; each pairing has to be kept right by hand.
  const struct {
    HFTServedTable table;
    uint32_t entry;
    void* proc;
  } entries[] = {
      {HFTServedTable::ZodeDiva, 1093, reinterpret_cast<void*>(&DVCryptShowDocumentProperty)},
      {HFTServedTable::QuorelView, 24, reinterpret_cast<void*>(&OVDocIsPDFA)},
      {HFTServedTable::QuorelView, 25, reinterpret_cast<void*>(&OVDocConvertToPDFA)},
      {HFTServedTable::QuorelView, 75, reinterpret_cast<void*>(&OVAppFindNumKeysInMetaData)},
      {HFTServedTable::QuorelView, 76, reinterpret_cast<void*>(&OVAppFindExportKeysInMetaData)},
  };
  for (const auto& e : entries)
    HFTInstallEntry(e.table, e.entry, e.proc);
}
