/*
 * Follows the nested T dictionaries of a GoToE action and returns the path of the last attachment
 * opened. The walk starts from the action's file specification when it is valid, else from the
 * source document's own attach target. Each downward step exports one entry through
 * ExportAttachTargetToTempFile and opens it as current, which then serves as container for the
 * next step; an R of P goes up a level instead.
 */
#include "BuildinPanel/Attachment/AttachGoToEPath.h"

#include "BuildinAction/YSActGoToRWindowController.h"
#include "BuildinPanel/Attachment/AttachTarget.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocOpen.h"
#include "Document/YSDoc.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

namespace {

void closeQuietly(DDDoc doc)
{
  if (doc)
    CallInEngineFrame([&] { DDDocClose(doc); });
}

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

} // namespace

QString GetGoToEPathFromAttachments(DVDoc doc, DDAction action, QStringList* exported)
{
  if (!doc)
    return QString();
  // Both handles live outside the engine frame so that the closing calls after it also run when
  // the engine raised.
  DDDoc current = nullptr;
  DDDoc container = nullptr;
  QString answer;
  const bool ok = CallInEngineFrame([&] {
    const DDDoc pd = DVDocGetDDDoc(doc);
    YSAttachTarget target;
    const DDFileSpec spec = DDActionGetFileSpec(action);
    if (DDFileSpecIsValid(spec)) {
      const DUOwnedPath base(ASPathNameFromString(NSStringFromPDDoc(pd)));
      const DUOwnedPath path(DDFileSpecAcquireDUPath(spec, base.get()));
      target.strPathContainerDoc = NSStringFromASPath(nullptr, path.get());
    } else if (YSDoc* source = YSDoc::fromDVDoc(doc)) {
      // The walk starts at the source document itself.
      target = source->getAttachTarget();
    }
    for (DabObj step = DabDictGet(DDActionGetDabObj(action), atom("T"));
         DabObjGetType(step) != DAB_T_NULL; step = DabDictGet(step, atom("T"))) {
      closeQuietly(container);
      container = nullptr;
      if (DabNameValue(DabDictGet(step, atom("R"))) == atom("P")) {
        // There is nothing above the outermost document, so the walk fails. Otherwise the next
        // downward step reopens the parent from the shortened target.
        if (target.posAry.empty())
          DURaise(0);
        target.posAry.pop_back();
        closeQuietly(current);
        current = nullptr;
        continue;
      }
      // Ownership of current moves to container, which the next pass or the end of the function
      // closes; current is cleared so that it is not closed twice.
      container = current ? current : PDDocOpenFromAttachTarget(&target, 0);
      current = nullptr;
      if (!container)
        continue;
      YSAttachPosInfo pos;
      PosInfoFromTarget(container, step, &pos);
      target.posAry.push_back(pos);
      const QString file = ExportAttachTargetToTempFile(
          container, &target, static_cast<int32_t>(target.posAry.size()) - 1);
      if (file.isEmpty())
        continue;
      if (exported)
        exported->append(file);
      const DUOwnedPath path(ASPathNameFromString(file));
      current = DDDocOpenEx(path.get(), nullptr, &DVAuthOpen, nullptr, 0);
    }
    if (current)
      answer = NSStringFromASFile(DDDocGetFile(current));
  });
  closeQuietly(container);
  closeQuietly(current);
  return ok ? answer : QString();
}
