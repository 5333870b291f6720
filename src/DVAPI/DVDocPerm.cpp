/*
 * Decides a permission request as a chain of vetoes, where the first refusal ends it with 0. The
 * hook kept in gCheck is asked before the document is looked at, and an open container then goes
 * through the whole chain by recursion. The engine has the last word.
 */
#include "DVAPI/DVDocPerm.h"

#include "Common/CanonicalPath.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVOutsideTables.h"
#include "PDF/NoThrow.h"

#include <folvane/hft.h>

#include <QString>

namespace {

constexpr uint32_t kFormsVersion = 0x10002;
constexpr uint32_t kFormsPermRequestEntry = 302;
using FormsPermRequest = DUBool (*)(DDDoc doc, int32_t object, int32_t operation);

DVDocPermCheckProc gCheck = nullptr;

HFT formsTable()
{
  // Looked up on first use and kept in the shared gDocuFormHFT. While it is null, each call tries
  // again.
  if (!gDocuFormHFT)
    CallInEngineFrame(
        [] { gDocuFormHFT = DUGetHFTByNameAndVersion(DUAtomFromString("Forms"), kFormsVersion); });
  return gDocuFormHFT;
}

struct SameFile {
  const QString* path;
  DVDoc found;
};

// The open document of that file under any spelling.
DVDoc openDocAt(const QString& path)
{
  SameFile match{&path, nullptr};
  DVAppEnumDocs(
      [](DVDoc doc, void* clientData) -> DUBool {
        auto* same = static_cast<SameFile*>(clientData);
        // Answering 1 moves on to the next document, 0 ends the enumeration at the match.
        if (!YuIsSamePath(DVDocToImpl(doc)->filePath(), *same->path))
          return 1;
        same->found = doc;
        return 0;
      },
      &match);
  return match.found;
}

} // namespace

void DVSetDocPermCheck(DVDocPermCheckProc check)
{
  gCheck = check;
}

DUBool DVDocPermRequest(DVDoc doc, int32_t object, int32_t operation)
{
  if (!doc)
    return 0;
  if (gCheck && !gCheck(doc, object, operation))
    return 0;
  DVDocImpl* impl = DVDocToImpl(doc);

  // An attached document can do no more than its open container.
  const QString container = impl->attachContainerPath();
  // A container path equal to the document's own would make the request call itself without end,
  // and the containerDoc != doc test below guards the same case. A container that is not open is
  // skipped.
  if (!container.isEmpty() && !YuIsSamePath(container, impl->filePath())) {
    DVDoc containerDoc = openDocAt(container);
    if (containerDoc && containerDoc != doc && !DVDocPermRequest(containerDoc, object, operation))
      return 0;
  }

  DDDoc pdDoc = impl->pdDoc();
  if (!pdDoc)
    return 0;
  if (nPDDocIsXFA(pdDoc)) {
    HFT forms = formsTable();
    if (forms && forms[kFormsPermRequestEntry]) {
      auto request = reinterpret_cast<FormsPermRequest>(forms[kFormsPermRequestEntry]);
      if (!request(pdDoc, object, operation))
        return 0;
    }
  }
  // The engine answers 0 for a granted request, so the result is inverted.
  return nPDDocPermRequest(pdDoc, object, operation, nullptr) == 0 ? 1 : 0;
}

DUBool DVDocPermRequest2(DVDoc doc, int32_t object, int32_t operation)
{
  return DVDocPermRequest(doc, object, operation);
}
