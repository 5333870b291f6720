/*
 * Gathers the actions and named destinations that lead into a run of pages, then gives them new
 * destinations once the pages have changed. Construction walks the bookmark tree, the links on
 * pages outside the run and the Dests name tree, and all three hand their candidates to
 * appendAction, which keeps those whose page lies in the run. Each kept entry stores a page number
 * and view, because the old page object is gone by the time updateActions runs. Engine calls sit
 * in small frames, so an error costs one step and not the whole walk.
 */
#include "BuildinPanel/Thumbnail/YSReplaceAction.h"

#include "BuildinAction/YuDestination.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/YuAnnot.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QByteArray>

namespace {

DUBool destObjEnumProc(DabObj key, DabObj value, void* clientData)
{
  // The pointer is the this that appendDestinationActions passes to the enumeration.
  auto* collector = static_cast<YSReplaceAction*>(clientData);
  // Reading the key and value as text and action happens inside this frame too, so a broken entry
  // is dropped and 1 is still returned for it.
  CallInEngineFrame(
      [&] { collector->appendAction(DDActionFromDabObj(value), NSStringFromCosString(key)); });
  return 1;
}

// A bare destination array standing for an action keeps its identity: its
// elements are overwritten with those of the new destination, so that the
// bookmark or link holding it follows.
void rewriteArrayInPlace(DabObj array, const _t_DVDestInfo& info, DDDoc doc)
{
  // Built and checked before the old array is emptied: if no array comes back, the old destination
  // stays whole.
  const DabObj fresh = YuCreateDestination(doc, &info, 0);
  if (DabObjGetType(fresh) != DAB_T_ARRAY)
    return;
  while (DabArrayLength(array) > 0)
    DabArrayRemoveNth(array, DabArrayLength(array) - 1);
  // The array is empty by now, so inserting at 0, 1, 2 and so on rebuilds the elements in their
  // order.
  const int32_t n = DabArrayLength(fresh);
  for (int32_t i = 0; i < n; ++i)
    DabArrayInsert(array, i, DabArrayGet(fresh, i));
}

} // namespace

bool IsNameDest(DDViewDest dest)
{
  // Stays false when the engine call fails, so an unreadable destination counts as not named.
  bool named = false;
  CallInEngineFrame([&] { named = DabObjGetType(DDViewDestGetDabObj(dest)) == DAB_T_STRING; });
  return named;
}

YSReplaceAction::YSReplaceAction(DDDoc pdDoc, int32_t delFrom, int32_t delCount, int32_t insCount)
    : pdDoc_(pdDoc), delFrom_(delFrom), delCount_(delCount), insCount_(insCount)
{
  prepareActions();
}

void YSReplaceAction::prepareActions()
{
  actions_.clear();
  // With an unusable range nothing is collected, and updateActions then returns at once.
  if (!pdDoc_ || delFrom_ < 0 || delCount_ < 1 || insCount_ < 1)
    return;
  appendBookmarkActions();
  appendLinkActions();
  appendDestinationActions();
}

void YSReplaceAction::appendBookmarkActions()
{
  DDBookmark root{};
  if (!CallInEngineFrame([&] { root = DDDocGetBookmarkRoot(pdDoc_); }))
    return;
  bool valid = false;
  CallInEngineFrame([&] { valid = DDBookmarkIsValid(root); });
  if (valid)
    appendChildren(root);
}

void YSReplaceAction::appendChildren(DDBookmark bookmark)
{
  // Each level in its own frame: an engine error ends that level only.
  std::vector<DDBookmark> level;
  CallInEngineFrame([&] {
    for (DDBookmark child = DDBookmarkGetFirstChild(bookmark); DDBookmarkIsValid(child);
         child = DDBookmarkGetNext(child))
      level.push_back(child);
  });
  // Depth first: a bookmark comes before its children. Siblings read before an engine error are
  // still in level and are handled here.
  for (DDBookmark child : level) {
    appendBookmarkAction(child);
    appendChildren(child);
  }
}

void YSReplaceAction::appendBookmarkAction(DDBookmark bookmark)
{
  DDAction action{};
  if (CallInEngineFrame([&] { action = DDBookmarkGetAction(bookmark); }))
    appendAction(action, {});
}

void YSReplaceAction::appendLinkActions()
{
  int32_t n = 0;
  CallInEngineFrame([&] { n = DDDocGetNumPages(pdDoc_); });
  // Links on the replaced pages go away with them.
  for (int32_t page = 0; page < delFrom_ && page < n; ++page)
    appendLinkActions(page);
  // With delFrom_ 3 and delCount_ 2, pages 0 to 2 were read above and this loop goes on at page 5.
  for (int32_t page = delFrom_ + delCount_; page < n; ++page)
    appendLinkActions(page);
}

void YSReplaceAction::appendLinkActions(int32_t page)
{
  const DUAtom link = DUAtomFromString("Link");
  DDPage pdPage = nullptr;
  std::vector<DDAction> found;
  // pdPage and found live outside the frame, so after an error among the annotations the page is
  // still released below and the links found so far are kept.
  CallInEngineFrame([&] {
    pdPage = DDDocAcquirePage(pdDoc_, page);
    const int32_t count = DDPageGetNumAnnots(pdPage);
    for (int32_t i = 0; i < count; ++i) {
      const DDAnnot annot = DDPageGetAnnot(pdPage, i);
      if (DDAnnotIsValid(annot) && DDAnnotGetSubtype(annot) == link)
        found.push_back(YuPDLinkAnnotGetAction(annot));
    }
  });
  if (pdPage)
    CallInEngineFrame([&] { DDPageRelease(pdPage); });
  for (DDAction action : found)
    appendAction(action, {});
}

void YSReplaceAction::appendDestinationActions()
{
  CallInEngineFrame([&] {
    const DDNameTree tree = DDDocGetNameTree(pdDoc_, DUAtomFromString("Dests"));
    if (DDNameTreeIsValid(tree))
      DDNameTreeEnum(tree, &destObjEnumProc, this);
  });
}

void YSReplaceAction::appendAction(DDAction action, const QString& destName)
{
  CallInEngineFrame([&] {
    if (!DDActionIsValid(action))
      return;
    DDViewDest dest = DDActionGetDest(action);
    if (IsNameDest(dest))
      return; // follows its named destination, collected by itself
    // A name-tree value may be a bare destination rather than an action, so the object itself is
    // then read as the destination.
    if (!DDViewDestIsValid(dest))
      dest = DDViewDestFromDabObj(DDActionGetDabObj(action));
    const DDViewDest resolved = DDViewDestResolve(dest, pdDoc_);
    const DabObj array = DDViewDestGetDabObj(resolved);
    if (DabObjGetType(array) != DAB_T_ARRAY)
      return;
    _t_DVDestInfo info{};
    info.size = sizeof info;
    // -1 lies below any accepted delFrom_, so a destination whose page number is not filled in is
    // rejected by the range test.
    info.pageNum = -1;
    info.fitType = static_cast<DUAtom>(-1);
    DDViewDestGetAttr(resolved, &info.pageNum, &info.fitType, &info.destRect, &info.zoom);
    // A page number as first element is a remote destination: left alone.
    if (info.pageNum < delFrom_ || info.pageNum >= delFrom_ + delCount_ ||
        DabObjGetType(DabArrayGet(array, 0)) != DAB_T_DICT)
      return;
    // For delFrom_ 3 and delCount_ 2, only entries on pages 3 and 4 get here.
    actions_.push_back({action, destName, info});
  });
}

void YSReplaceAction::updateActions()
{
  if (actions_.empty())
    return;
  // Both stay empty if the lookup fails; bookmarks and links are still updated, since updateAction
  // needs these two for named destinations only.
  DDNameTree tree{};
  DabDoc cosDoc = nullptr;
  CallInEngineFrame([&] {
    tree = DDDocGetNameTree(pdDoc_, DUAtomFromString("Dests"));
    cosDoc = DDDocGetDabDoc(pdDoc_);
  });
  for (YSReplaceActionItem& item : actions_)
    updateAction(item, tree, cosDoc);
}

void YSReplaceAction::updateAction(YSReplaceActionItem& item, DDNameTree nameTree, DabDoc cosDoc)
{
  _t_DVDestInfo info = item.info;
  // A page without a new counterpart takes the last new page, rather than
  // keeping a destination on a deleted page object.
  if (info.pageNum >= delFrom_ + insCount_)
    info.pageNum = delFrom_ + insCount_ - 1;
  // Reached when setInsCount lowered the count to 0: the clamp above then gives delFrom_ - 1, and
  // the entry is left untouched.
  if (info.pageNum < delFrom_)
    return;
  // Bookmarks and links were collected without a name; a name marks an entry of the name tree.
  if (item.destName.isEmpty()) {
    CallInEngineFrame([&] {
      const DabObj object = DDActionGetDabObj(item.action);
      if (DabObjGetType(object) == DAB_T_ARRAY)
        rewriteArrayInPlace(object, info, pdDoc_);
      else
        YuSetGoToInfoToAction(&item.action, &info, pdDoc_);
    });
    return;
  }
  if (!cosDoc)
    return;
  CallInEngineFrame([&] {
    if (!DDNameTreeIsValid(nameTree))
      return;
    const QByteArray bytes = YuDestNameBytes(item.destName);
    const DabObj dest = YuCreateDestination(pdDoc_, &info, 0);
    if (DabObjGetType(dest) != DAB_T_ARRAY)
      return;
    const DabObj key =
        DabNewString(cosDoc, 0, bytes.constData(), static_cast<int32_t>(bytes.size()));
    // Stored under the name it was collected with, so bookmarks and links that refer to the name
    // need no change of their own.
    DDNameTreePut(nameTree, key, dest);
  });
}
