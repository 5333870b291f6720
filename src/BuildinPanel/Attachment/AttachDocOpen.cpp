/*
 * Opens a file that lies inside other files by writing each level out to a temporary file and
 * opening that one to reach the next, until the last can be shown in the viewer. The way down is
 * an attach target: the container's path plus one position per level. Opened documents are given
 * their target so that saving back and closing can find their relatives later. Engine documents
 * are held in variables outside the engine frame, so they can be closed after an engine error too.
 */
#include "BuildinPanel/Attachment/AttachDocOpen.h"

#include "BuildinAction/YSActGoToRWindowController.h"
#include "BuildinAction/YSPackageQueries.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinAction/YuVolumePaths.h"
#include "BuildinPanel/Attachment/AttachFile.h"
#include "BuildinPanel/Attachment/AttachGoToEPath.h"
#include "BuildinPanel/Attachment/AttachTarget.h"
#include "Common/AlertShortcuts.h"
#include "Common/CanonicalPath.h"
#include "Common/EngineFrame.h"
#include "Common/NSStringUtil.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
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
#include <utility>

namespace {

// Every level may be encrypted: the viewer's password handling opens it.
DDDoc openEngineDoc(const QString& path)
{
  const DUOwnedPath enginePath(ASPathNameFromString(path));
  return DDDocOpenEx(enginePath.get(), nullptr, &DVAuthOpen, nullptr, 1);
}

// Closes the engine document held in doc, if any, and forgets it.
void closeEngineDoc(DDDoc& doc)
{
  if (doc)
    DDDocClose(std::exchange(doc, nullptr));
}

// A new tab is used when asked for or when there is no document to replace; otherwise the file
// takes the place of doc. Temporary files get their bare file name as title, without the folder
// they were written to.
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

// Each path returns 1, also for documents that do not match, so that the enumeration goes on to
// the next one. A match must name the same container file, lie deeper than the container document
// and share all of its positions.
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
  // A container with no positions is the outermost file: the loop does not run and each attached
  // document that got this far counts. With the container at [a], a document at [a, b] passes and
  // one at [c, b] drops out at i = 0.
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

// Asking for the path can change the document: the corrected target is stored back, so later uses
// of the target work from it too.
_t_DVEmbedFilePath* getEmbedPath(DVDoc handle)
{
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  if (!doc)
    return nullptr;
  YSAttachTarget target = doc->getAttachTarget();
  // A temporary document whose container is no PDF file is named by its
  // own file from now on.
  if (doc->isTemp() && !IsPDFFile(target.strPathContainerDoc)) {
    target.strPathContainerDoc = doc->getFilePath();
    doc->setAttachTarget(target);
  }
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

// The position's key wins over its page and annotation. When neither leads to a file
// specification, the null object is passed on.
void DVDocOpenAttach(DVDoc doc, const YSAttachPosInfo* pos)
{
  if (!doc || !pos)
    return;
  const DDDoc pd = DVDocGetDDDoc(doc);
  DabObj fileSpec = DabNewNull();
  if (!pos->key.isEmpty()) {
    fileSpec = GetFSObjFromPDDoc(pd, pos->key.constData(), int32_t(pos->key.size()));
  } else if (pos->pageNum >= 0 && pos->annotIndex >= 0) {
    DDPage page = nullptr;
    if (!CallInEngineFrame([&] {
          page = DDDocAcquirePage(pd, pos->pageNum);
          const DDAnnot annot = DDPageGetAnnot(page, pos->annotIndex);
          fileSpec = DabDictGet(DDAnnotGetDabObj(annot), DUAtomFromString("FS"));
        }))
      fileSpec = DabNewNull();
    if (page)
      CallInEngineFrame([&] { DDPageRelease(page); });
  }
  YSGetPackageQueries().showPackageObj(doc, fileSpec);
}

// Level numbers run from -1 for the container file to n - 1 for the named document, and level i is
// reached through posAry[i]. With two positions, nothing open and no portfolio, the container is
// opened at -1, the first attachment is written out and opened at 0, and the second is opened for
// the user at 1. An empty posAry makes the container itself the answer.
DVDoc DVDocOpenFromAttachTarget(const YSAttachTarget* target, bool newDoc, DVDoc doc)
{
  if (!target)
    return nullptr;
  const int32_t n = int32_t(target->posAry.size());
  int32_t start = -1;
  YSDoc* open = nullptr;
  // Searches from the deepest level up, so the walk begins at the nearest document already open.
  // With three positions and level 1 open, only the last attachment has to be written out.
  for (int32_t i = n - 1; i >= 0 && !open; --i) {
    open = FindAttachDoc(target, i);
    if (open)
      start = i;
  }
  QString current = open ? NSStringFromPDDoc(open->getPDDoc()) : target->strPathContainerDoc;
  YSPackageQueries& packages = YSGetPackageQueries();
  DVDoc answer = nullptr;
  bool alreadyShown = false;
  DDDoc level = nullptr;
  DDDoc member = nullptr;
  CallInEngineFrame([&] {
    for (int32_t at = start; at < n; ++at) {
      level = openEngineDoc(current);
      const bool package = YuPDDocIsPackage(level);
      // Only the named document itself: a shown container on the way is
      // no answer for one of its attachments.
      if (!package && at == n - 1) {
        if (DVDoc shown = DVDocFromDDDoc(level)) {
          YuAVDocActivate(shown);
          answer = shown;
          alreadyShown = true;
          return;
        }
      }
      const bool temporary = at >= 0;
      if (at == n - 1) {
        // At the starting level nothing was extracted in this call, so the open limit is asked
        // about only for deeper ones.
        if (at != start && !DVDocBelowOpenLimit(true))
          return;
        answer = openViewerDoc(current, newDoc, doc, temporary);
        if (YSDoc* opened = YSDoc::fromDVDoc(answer)) {
          opened->setAttachTarget(*target);
          if (package)
            packages.showPackageObj(answer, DabNewNull());
        }
        return;
      }
      // One level above the named document, a portfolio may show it in its own tab, so the member
      // is written out and examined before a choice is made.
      if (at == n - 2 && package) {
        const QString exported = ExportAttachTargetToTempFile(level, target, at + 1);
        if (exported.isEmpty())
          return;
        member = openEngineDoc(exported);
        if (!YuPDDocIsPackage(member)) {
          // A plain member of a portfolio: shown in the portfolio's tab.
          if (at != start && !DVDocBelowOpenLimit(true))
            return;
          const YSAttachPosInfo last = target->posAry.back();
          const DabObj fileSpec = GetFSObjByPos(level, &last);
          // The file specification is tied to the exported file until the member has been shown.
          // The pair has to be removed on the way out, or it would go on naming a temporary file.
          packages.addObjFileNamePair(fileSpec, exported);
          DVDoc portfolio = openViewerDoc(current, newDoc, doc, temporary);
          if (YSDoc* opened = YSDoc::fromDVDoc(portfolio)) {
            // The tab belongs to the portfolio, so its target ends one level earlier: for [a, b]
            // the portfolio gets [a], and b is handed to DVDocOpenAttach.
            YSAttachTarget shorter = *target;
            shorter.posAry.pop_back();
            opened->setAttachTarget(shorter);
            DVDocOpenAttach(portfolio, &last);
            DVDoc shownNow = DVAppGetActiveDoc();
            answer = shownNow ? shownNow : portfolio;
          }
          closeEngineDoc(member);
          closeEngineDoc(level);
          packages.removeObjFilePair(fileSpec, exported);
          return;
        }
        // A portfolio inside a portfolio opens from its own file.
        closeEngineDoc(level);
        if (!DVDocBelowOpenLimit(true))
          return;
        answer = openViewerDoc(exported, newDoc, doc, true);
        if (YSDoc* opened = YSDoc::fromDVDoc(answer)) {
          opened->setAttachTarget(*target);
          packages.showPackageObj(answer, DabNewNull());
        }
        return;
      }
      const QString next = ExportAttachTargetToTempFile(level, target, at + 1);
      closeEngineDoc(level);
      if (next.isEmpty())
        return;
      current = next;
    }
  });
  // closeEngineDoc clears its variable, so documents already closed inside the first frame are
  // skipped here.
  CallInEngineFrame([&] {
    closeEngineDoc(member);
    closeEngineDoc(level);
  });
  if (answer && !alreadyShown)
    YuAVDocActivate(answer);
  return answer;
}

// Follows the chain while keeping target in step with it: a P step drops the last position,
// another step adds one. From a document at [a], P followed by a step to b gives [] and then [b],
// a sibling. At most two engine documents are held between steps, the last exported file as child
// and the one it came out of as parent.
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
    // A member of a portfolio names files from where its portfolio lies.
    DVDoc package = YSGetPackageQueries().packageDoc(handle);
    YSDoc* base = package ? YSDoc::fromDVDoc(package) : nullptr;
    const QString file = YuGetGoToEFilePath(action, (base ? base : doc)->getPDDoc());
    if (file.isEmpty()) {
      target = doc->getAttachTarget();
    } else {
      target.strPathContainerDoc = YuNormalizeGoToRPathForLaunch(file);
    }
    // Only a boolean NewWindow decides. Otherwise the preference does, where 0 for opening in
    // place means a new window.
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
        // A P step from the outermost file has nowhere to go. Raising leaves the frame, ok becomes
        // false and the caller gets null.
        if (target.posAry.empty())
          DURaise(0);
        target.posAry.pop_back();
        if (child)
          DDDocClose(child);
        child = nullptr;
      } else {
        // The last exported file is reused as the parent; at the first step or after a P step
        // there is none, and target is opened instead. child is cleared at once because both
        // variables are closed at the end, and one document held in both would be closed twice.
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
    // A chain that ends in a P step leaves no exported file, so the target itself says what to
    // open.
    if (!child) {
      answer = DVDocOpenFromAttachTarget(&target, newWindow, handle);
      return;
    }
    const QString childPath = NSStringFromPDDoc(child);
    if (parent && YuPDDocIsPackage(parent) && !YuPDDocIsPackage(child)) {
      // A plain member of a portfolio: shown in the portfolio's tab.
      YSPackageQueries& packages = YSGetPackageQueries();
      // This is a copy, since the pop_back below would leave a reference to the last position
      // dangling.
      const YSAttachPosInfo last = target.posAry.back();
      const DabObj fileSpec = GetFSObjByPos(parent, &last);
      // The outermost container is the user's own file, not a temporary one.
      const bool temporary = target.posAry.size() > 1;
      DVDoc portfolio = openViewerDoc(NSStringFromPDDoc(parent), newWindow, handle, temporary);
      packages.addObjFileNamePair(fileSpec, childPath);
      if (YSDoc* opened = YSDoc::fromDVDoc(portfolio)) {
        YuAVDocActivate(portfolio);
        if (portfolio != handle) {
          target.posAry.pop_back();
          opened->setAttachTarget(target);
        }
        DVDocOpenAttach(portfolio, &last);
        DVDoc shownNow = DVAppGetActiveDoc();
        answer = shownNow ? shownNow : portfolio;
      }
      packages.removeObjFilePair(fileSpec, childPath);
      return;
    }
    // The viewer opens the file itself.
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

// Collects first and closes afterwards, so the viewer's document list does not change while it is
// being enumerated. Documents at depths 1, 3 and 2 close in the order 3, 2, 1. A refusal stops
// there, and those already closed stay closed.
bool YuCloseAllSubDocs(YSDoc* doc, bool noAsk)
{
  if (!doc)
    return true;
  SubDocs subs{doc, {}};
  DVAppEnumDocs(collectSubDoc, &subs);
  // Every level below, deepest first, each with the flag: a child's own
  // close would ask its children, whose saves a discarded container loses.
  std::stable_sort(subs.found.begin(), subs.found.end(), [](YSDoc* a, YSDoc* b) {
    return a->getAttachTarget().posAry.size() > b->getAttachTarget().posAry.size();
  });
  for (YSDoc* sub : subs.found) {
    if (!DVDocClose(sub->dvDoc(), noAsk ? 1 : 0))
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
  // Static because the viewer is given its address, which must still hold after this function
  // returns.
  static const DVEmbedDocProcs procs{&openFromEmbedPath, &getEmbedPath, &openDDDocFromEmbedPath,
                                     &saveDDDocWithEmbedPath, &OpenFromGoToEAction};
  DVSetEmbedDocProcs(&procs);
  YSSetGoToEPathProc(&GetGoToEPathFromAttachments);
  YSDocHooks::closeAllSubDocs.install(&YuCloseAllSubDocs);
  YSDocHooks::saveBackToContainer.install(&AttachSaveBack);
}
