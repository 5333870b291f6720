/*
 * Passes a member to the procedure held in gExport once its file specification proves to be a
 * dictionary; otherwise the answer is an empty path.
 */
#include "Package/PackageExport.h"

#include "Common/EngineFrame.h"
#include "Package/CAttachItem.h"
#include "Package/PackageObj.h"

namespace {

PackageExportProc gExport = nullptr;

} // namespace

void SetPackageExportProc(PackageExportProc proc)
{
  gExport = proc;
}

std::string ExportFSObjToTempFile(YSDoc* doc, const CAttachItem* item)
{
  if (!doc || !item || !gExport)
    return {};
  // Undo data and broken annotations carry no file to export.
  bool hasFile = false;
  // hasFile stays false when the engine call fails.
  CallInEngineFrame([&] { hasFile = package::IsDict(item->GetFilespecCosObject()); });
  return hasFile ? gExport(doc, *item) : std::string();
}
