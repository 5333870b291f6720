#include "BuildinPanel/Attachment/AttachDocOpen.h"

#include "BuildinAction/YSActGoToRWindowController.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinAction/YuVolumePaths.h"
#include "BuildinPanel/Attachment/AttachGoToEPath.h"
#include "BuildinPanel/Attachment/AttachTarget.h"
#include "Common/AlertShortcuts.h"
#include "Common/CanonicalPath.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVEmbedFileDoc.h"
#include "DVAPI/DVEmbedFilePath.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QFileInfo>

#include <algorithm>

namespace {

DDDoc openEngineDoc(const QString& path)
{
  const DUOwnedPath enginePath(ASPathNameFromString(path));
  return DDDocOpenEx(enginePath.get(), nullptr, nullptr, nullptr, 1);
}

DVDoc openViewerDoc(const QString& path, bool newDoc, DVDoc doc, bool temporary)
{
  const DUOwnedPath enginePath(ASPathNameFromString(path));
  if (newDoc || !doc) {
    DUOwnedText title(temporary ? ASTextFromString(QFileInfo(path).fileName()) : nullptr);
    return DVDocOpenFromFileWithParamString(enginePath.get(), nullptr, title.get(), nullptr,
                                            nullptr);
  }
  DUBool cancel = 0;
  return DVDocOpenAnotherFileWithRaiseWhenSaveCancel(doc, enginePath.get(), 0, nullptr, &cancel);
}

struct SubDocs {
  YSDoc* container;
  std::vector<YSDoc*> found;
};

DUBool collectSubDoc(DVDoc handle, void* clientData)
{
  auto* subs = static_cast<SubDocs*>(clientData);
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  if (!doc || doc == subs->container || !doc->isAttached())
    return 1;
  // A member shown in a portfolio tab is the tab's: the portfolio's own
  // close prompt answers for it.
  if (YSDocHooks::isInPackage(doc))
    return 1;
  const YSAttachTarget& own = subs->container->getAttachTarget();
  const YSAttachTarget& sub = doc->getAttachTarget();
  if (!YuIsSamePath(own.strPathContainerDoc, sub.strPathContainerDoc) ||
      sub.posAry.size() <= own.posAry.size())
    return 1;
  for (size_t i = 0; i < own.posAry.size(); ++i) {
    if (!AttachPosEqual(&own.posAry[i], &sub.posAry[i]))
      return 1;
  }
  subs->found.push_back(doc);
  return 1;
}

// Saving back from the document's own save: the document itself is the
// open last level, so the search starts one level up.
bool saveBackFromDoc(YSDoc* doc)
{
  YSAttachTarget target = doc->getAttachTarget();
  return PDDocSaveWithAttachTargetFrom(doc->getPDDoc(), &target, true);
}

DVDoc openFromEmbedPath(const _t_DVEmbedFilePath* path)
{
  const auto target = EmbedPathToAttachTarget(path);
  return target ? DVDocOpenFromAttachTarget(&*target, true, nullptr) : nullptr;
}

_t_DVEmbedFilePath* getEmbedPath(DVDoc handle)
{
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  if (!doc)
    return nullptr;
  YSAttachTarget target = doc->getAttachTarget();
  return GetEmbedFilePathFromTarget(&target);
}

DDDoc openDDDocFromEmbedPath(const _t_DVEmbedFilePath* path, int32_t flags)
{
  const auto target = EmbedPathToAttachTarget(path);
  return target ? PDDocOpenFromAttachTarget(&*target, DUBool(flags != 0)) : nullptr;
}

DUBool saveDDDocWithEmbedPath(DDDoc doc, const _t_DVEmbedFilePath* path)
{
  const auto target = EmbedPathToAttachTarget(path);
  return target && PDDocSaveWithAttachTarget(doc, &*target) ? 1 : 0;
}

} // namespace

DVDoc DVDocOpenFromAttachTarget(const YSAttachTarget* target, bool newDoc, DVDoc doc)
{
  if (!target)
    return nullptr;
  const int32_t n = int32_t(target->posAry.size());
  int32_t start = -1;
  YSDoc* open = nullptr;
  for (int32_t i = n - 1; i >= 0 && !open; --i) {
    open = FindAttachDoc(target, i);
    if (open)
      start = i;
  }
  if (open && start == n - 1) {
    YuAVDocActivate(open->dvDoc());
    return open->dvDoc();
  }
  QString current = open ? open->getFilePath() : target->strPathContainerDoc;
  DVDoc answer = nullptr;
  CallInEngineFrame([&] {
    for (int32_t level = start; level < n; ++level) {
      if (level == n - 1) {
        if (!DVDocBelowOpenLimit(true))
          return;
        answer = openViewerDoc(current, newDoc, doc, level >= 0);
        if (YSDoc* opened = YSDoc::fromDVDoc(answer); opened && n > 0)
          opened->setAttachTarget(*target);
        return;
      }
      DDDoc level_doc = openEngineDoc(current);
      const QString next = ExportAttachTargetToTempFile(level_doc, target, level + 1);
      DDDocClose(level_doc);
      if (next.isEmpty())
        return;
      current = next;
    }
  });
  if (n == 0 && !answer)
    CallInEngineFrame([&] { answer = openViewerDoc(current, newDoc, doc, false); });
  return answer;
}

DVDoc OpenFromGoToEAction(DVDoc handle, DDAction action)
{
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  if (!doc)
    return nullptr;
  DVDoc answer = nullptr;
  DDDoc child = nullptr;
  DDDoc parent = nullptr;
  const bool ok = CallInEngineFrame([&] {
    DabObj dict = DDActionGetDabObj(action);
    YSAttachTarget target;
    const QString file = YuGetGoToEFilePath(action, doc->getPDDoc());
    if (file.isEmpty()) {
      target = doc->getAttachTarget();
    } else {
      target.strPathContainerDoc = YuNormalizeGoToRPathForLaunch(file);
    }
    DabObj newWindowObj = DabDictGet(dict, DUAtomFromString("NewWindow"));
    const bool newWindow = DabObjGetType(newWindowObj) == DAB_T_BOOLEAN
                               ? DabBooleanValue(newWindowObj) != 0
                               : DVAppGetPreference(kDVPrefOpenInPlace) == 0;
    DabObj step = DabDictGet(dict, DUAtomFromString("T"));
    if (DabObjGetType(step) != DAB_T_DICT) {
      answer = DVDocOpenFromAttachTarget(&target, newWindow, handle);
      return;
    }
    while (DabObjGetType(step) == DAB_T_DICT) {
      if (parent && parent != child) {
        DDDocClose(parent);
        parent = nullptr;
      }
      DabObj relation = DabDictGet(step, DUAtomFromString("R"));
      if (DabObjGetType(relation) == DAB_T_NAME &&
          DabNameValue(relation) == DUAtomFromString("P")) {
        if (target.posAry.empty())
          DURaise(0);
        target.posAry.pop_back();
        if (child)
          DDDocClose(child);
        child = nullptr;
      } else {
        parent = child ? child : PDDocOpenFromAttachTarget(&target, 0);
        child = nullptr;
        if (!parent)
          DURaise(0);
        YSAttachPosInfo pos;
        PosInfoFromTarget(parent, step, &pos);
        target.posAry.push_back(pos);
        const QString exported =
            ExportAttachTargetToTempFile(parent, &target, int32_t(target.posAry.size()) - 1);
        if (exported.isEmpty())
          DURaise(0);
        child = openEngineDoc(exported);
      }
      step = DabDictGet(step, DUAtomFromString("T"));
    }
    if (!child) {
      answer = DVDocOpenFromAttachTarget(&target, newWindow, handle);
      return;
    }
    // The viewer opens the file itself.
    const QString childPath = NSStringFromPDDoc(child);
    DDDocClose(child);
    child = nullptr;
    answer = openViewerDoc(childPath, newWindow, handle, true);
    if (YSDoc* opened = YSDoc::fromDVDoc(answer))
      opened->setAttachTarget(target);
  });
  if (child)
    CallInEngineFrame([&] { DDDocClose(child); });
  if (parent)
    CallInEngineFrame([&] { DDDocClose(parent); });
  return ok ? answer : nullptr;
}

bool YuCloseAllSubDocs(YSDoc* doc)
{
  if (!doc)
    return true;
  SubDocs subs{doc, {}};
  DVAppEnumDocs(collectSubDoc, &subs);
  // Deepest first: each level writes itself back before its container
  // goes.
  std::stable_sort(subs.found.begin(), subs.found.end(), [](YSDoc* a, YSDoc* b) {
    return a->getAttachTarget().posAry.size() > b->getAttachTarget().posAry.size();
  });
  for (YSDoc* sub : subs.found) {
    if (!sub->close(false))
      return false;
  }
  return true;
}

bool AttachSaveBack(YSDoc* doc)
{
  return doc && doc->isAttached() && saveBackFromDoc(doc);
}

void InitAttachmentLib()
{
  static const DVEmbedDocProcs procs{&openFromEmbedPath, &getEmbedPath, &openDDDocFromEmbedPath,
                                     &saveDDDocWithEmbedPath, &OpenFromGoToEAction};
  DVSetEmbedDocProcs(&procs);
  YSSetGoToEPathProc(&GetGoToEPathFromAttachments);
  YSDocHooks::closeAllSubDocs.install(&YuCloseAllSubDocs);
  YSDocHooks::saveBackToContainer.install(&AttachSaveBack);
}
