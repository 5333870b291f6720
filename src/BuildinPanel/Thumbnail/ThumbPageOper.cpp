/*
 * Changes the pages of a document (extracting, deleting, inserting, moving, rotating, cropping)
 * and reads or sets their open and close actions. A set of pages comes as a first page with a
 * count or as a list, which runsOf turns into runs of neighbours. Engine calls run inside
 * CallInEngineFrame, whose false answer means that the engine raised an error. RotatePages and
 * CropPages leave an undo record through recordPages, while the DVDoc functions that renumber
 * pages clear the undo records. MovePages and CopyPages work on the DDDoc alone and leave the undo
 * records to their caller.
 */
#include "BuildinPanel/Thumbnail/ThumbPageOper.h"

#include "BuildinPanel/Thumbnail/PageHistory.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/YSAcquiredPage.h"
#include "BuildinPanel/Thumbnail/YSPageHisData.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/YuErrorMessage.h"
#include "History/DVUndo.h"
#include "Notification/YuDocHelpers.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Moves one page: the second argument is the page to go behind, the third the page that moves,
// both numbered as before the move. SwapPages, MovePages and DoMove go through it.
PageMoveProc gMovePage = DDDocMovePage;

// Both ends are included.
struct Run {
  int32_t first;
  int32_t last;
};

// The set's maximal runs of consecutive pages, in list order.
std::vector<Run> runsOf(int32_t first, const int32_t* list, int32_t count)
{
  std::vector<Run> runs;
  if (!list) {
    runs.push_back({first, first + count - 1});
    return runs;
  }
  // The list {2, 3, 4, 7} gives 2 to 4 and 7 to 7. Nothing is sorted or merged beyond direct
  // successors, so {5, 4} stays two runs in that order and a repeated page becomes a run of its
  // own.
  for (int32_t i = 0; i < count; ++i) {
    if (!runs.empty() && list[i] == runs.back().last + 1)
      runs.back().last = list[i];
    else
      runs.push_back({list[i], list[i]});
  }
  return runs;
}

// With a list, first is ignored and may be negative.
bool usableSet(int32_t first, const int32_t* list, int32_t count)
{
  return (list || first >= 0) && count >= 1;
}

// Answers 0 on an engine error, so that range checks made against it turn down each page number.
int32_t pageCount(DDDoc doc)
{
  int32_t n = 0;
  CallInEngineFrame([&] { n = DDDocGetNumPages(doc); });
  return n;
}

bool isNullAction(DDAction action)
{
  return DabObjEqual(DDActionGetDabObj(action), DabNewNull());
}

DUAtom actionKey(int16_t open)
{
  return DUAtomFromString(open ? "O" : "C");
}

// Closes in a frame of its own, so that an engine error while closing does not leave the
// destructor during unwinding.
struct TempDocCloser {
  void operator()(_t_DDDocRec* doc) const
  {
    CallInEngineFrame([doc] { DDDocClose(doc); });
  }
};
using TempDoc = std::unique_ptr<_t_DDDocRec, TempDocCloser>;

// The media box shrunk by margins given as the page is shown.
_t_DUFixedRect marginBox(const _t_DUFixedRect& media, int16_t rotation, const DUFixed* m)
{
  // The order in which callers must give the four margins.
  enum { L, T, R, B };
  // Which shown margin each side of the unrotated page takes.
  int left = -1, top = -1, right = -1, bottom = -1;
  // The rotation is clockwise, so at 90 the left edge of the unrotated page is shown on top and
  // takes the top margin: a top margin of 36 points moves box.left from 0 to 36.
  switch (rotation) {
  case 0:
    left = L, top = T, right = R, bottom = B;
    break;
  case 90:
    left = T, top = R, right = B, bottom = L;
    break;
  case 180:
    left = R, top = B, right = L, bottom = T;
    break;
  case 270:
    left = B, top = L, right = T, bottom = R;
    break;
  default:
    // With any other rotation the margins are not applied and the whole media box is answered.
    return media;
  }
  _t_DUFixedRect box = media;
  // Page coordinates grow upwards, so the top side is lowered and the bottom side raised.
  box.left += m[left];
  box.top -= m[top];
  box.right -= m[right];
  box.bottom += m[bottom];
  return box;
}

// Changes each listed page of the document in its own frame; the pages
// that change (step answers an item) go into the record, which becomes an
// undo record when it lists any. The caller's reference is dropped.
template <class Step>
void recordPages(DVDoc doc, const int32_t* list, int32_t count, YSPageMultiHisData* record,
                 Step step)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  const int32_t pages = pageCount(pd);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t number = list[i];
    if (number < 0 || number >= pages)
      continue;
    // With a frame for each page, an error on one keeps only that page out of the record and the
    // loop goes on.
    CallInEngineFrame([&] {
      YSAcquiredPage page(pd, number);
      if (std::unique_ptr<YSPageHisDataItem> item = step(page.get(), number))
        record->items.push_back(std::move(item));
    });
  }
  if (!record->items.empty())
    AddPageHistory(doc, record);
  // Must come after the history has taken the record; callers must not touch it once this function
  // returns.
  record->release();
}

} // namespace

PageMoveProc SetPageMoveProc(PageMoveProc proc)
{
  const PageMoveProc previous = gMovePage;
  gMovePage = proc ? proc : DDDocMovePage;
  return previous;
}

bool ExtractPages(DDDoc source, DDDoc* outDoc, const QString& destPath, int32_t first,
                  const int32_t* list, int32_t count)
{
  if (!source || !usableSet(first, list, count))
    return false;
  // Kept outside the frame, so that a document created before an error can still be closed below.
  DDDoc created = nullptr;
  const bool done = CallInEngineFrame([&] {
    created = DDDocCreate();
    // Runs are copied in list order, so the new document follows the list. Only the contiguous
    // range is given the application's progress monitor and cancel procedure.
    if (list) {
      for (const Run& run : runsOf(first, list, count))
        DDDocInsertPagesExt(created, -2, source, run.first, run.last - run.first + 1, 0, 1, nullptr,
                            nullptr, nullptr, nullptr);
    } else {
      void* monitorData = nullptr;
      void* cancelData = nullptr;
      const _t_ProgressMonitor* monitor = DVAppGetDocProgressMonitor(&monitorData);
      DUCancelProc cancel = DVAppGetCancelProc(&cancelData);
      DDDocInsertPagesExt(created, -2, source, first, count, 0, 1, monitor, monitorData, cancel,
                          cancelData);
    }
    if (!destPath.isEmpty()) {
      DUPathName path = ASPathNameFromString(destPath);
      try {
        // A copy either way: the new document stays a temporary one when
        // kept, and is closed at once otherwise, so binding it to the file
        // (reopening what was just written) would be wasted.
        DDDocSave(created, DD_SAVE_FULL | DD_SAVE_COPY, path, nullptr, nullptr, nullptr);
      } catch (...) {
        DUFileSysReleasePath(nullptr, path);
        throw;
      }
      DUFileSysReleasePath(nullptr, path);
    }
  });
  if (!done) {
    YuShowLastError();
    if (created)
      CallInEngineFrame([created] { DDDocClose(created); });
    return false;
  }
  // The caller now has to close the document. On failure outDoc is not written at all.
  if (outDoc)
    *outDoc = created;
  else
    CallInEngineFrame([created] { DDDocClose(created); });
  return true;
}

int16_t DeletePages(DVDoc doc, int32_t first, const int32_t* list, int32_t count, bool interactive)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!doc || !usableSet(first, list, count) || !pd)
    return 0;
  // At least one page has to remain. A page count that could not be read is 0 and is refused here
  // too.
  if (count >= pageCount(pd)) {
    if (interactive)
      AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("error_page_cannot_delete_all")));
    return 0;
  }
  // The question comes up only for interactive calls on documents that PDDocCheckPermEx does not
  // find free.
  if (interactive && !PDDocCheckPermEx(pd)) {
    const int16_t answer =
        AVAlertString(4, LocalizedString::Lookup(QStringLiteral("confirm_operation_cannot_undo")),
                      LocalizedString::Lookup(QStringLiteral("generic_yes")),
                      LocalizedString::Lookup(QStringLiteral("generic_no")), QString(), 1);
    if (answer != 1)
      return 0;
  }
  DVDocClearUndos(doc);
  DVDocClearSelection(doc, 1);
  // From the last run back, so that the numbers still to delete stay valid;
  // a run that fails has told the user, leaves its pages and the others
  // still go.
  const std::vector<Run> runs = runsOf(first, list, count);
  // For {1, 2, 5} page 5 goes first, then 1 to 2; the other way round, the old page 5 would by
  // then be number 3.
  for (auto run = runs.rbegin(); run != runs.rend(); ++run)
    YuPDDocDeletePages(pd, run->first, run->last);
  return 1;
}

bool PDDocCheckPermEx(DDDoc doc)
{
  bool free = false;
  CallInEngineFrame([&] {
    // Any one condition suffices: owner permission, a security handler for which the crypt manager
    // has no index, or no security data. An engine error leaves false, which makes DeletePages
    // ask.
    free = (DDDocGetPermissions(doc) & DD_PERM_OWNER) ||
           DDCryptMgrGetIndexByPDFName(DDDocGetNewCryptHandler(doc)) < 0 ||
           !DDDocGetSecurityData(doc);
  });
  return free;
}

bool InsertPages(DVDoc doc, int32_t after, DDDoc source, int32_t first, int32_t count)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!doc || !source || first < 0 || count < 1 || !pd)
    return false;
  // Starts as denied, so an engine error during the request counts as a refusal.
  int16_t refused = DD_PERM_REQUEST_DENIED;
  CallInEngineFrame(
      [&] { refused = DDDocPermRequest(source, DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT, nullptr); });
  if (refused != DD_PERM_REQUEST_GRANTED) {
    // Wanted only for the message; stays empty when the source has no file.
    QString path;
    CallInEngineFrame([&] {
      if (DUFile file = DDDocGetFile(source)) {
        DUPathName name = DUFileAcquirePathName(file);
        path = NSStringFromASPath(DUFileGetFileSys(file), name);
        DUFileSysReleasePath(DUFileGetFileSys(file), name);
      }
    });
    YuShowInsertError(path, 1);
    return false;
  }
  const int32_t before = pageCount(pd);
  DVDocClearUndos(doc);
  if (!CallInEngineFrame([&] {
        // The flag is set only when the range covers the whole source.
        const uint16_t flags = first == 0 && count == DDDocGetNumPages(source) ? DD_INSERT_ALL : 0;
        void* monitorData = nullptr;
        void* cancelData = nullptr;
        const _t_ProgressMonitor* monitor = DVAppGetDocProgressMonitor(&monitorData);
        DUCancelProc cancel = DVAppGetCancelProc(&cancelData);
        DDDocInsertPages(pd, after, source, first, count, flags, monitor, monitorData, cancel,
                         cancelData);
      }))
    YuShowErrorMessage();
  // A cancelled or failed insertion may still have added some pages.
  return pageCount(pd) > before;
}

void SwapPages(DVDoc doc, int32_t a, int32_t b)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!pd || a == b || a < 0 || b < 0)
    return;
  const int32_t pages = pageCount(pd);
  if (a >= pages || b >= pages)
    return;
  // Only a thumbnail selection is dropped, since it refers to pages by their place; other kinds
  // stay.
  if (DVDocGetSelectionType(doc) == DUAtomFromString("Thumbnail"))
    DVDocClearSelection(doc, 1);
  const int32_t lo = std::min(a, b);
  const int32_t hi = std::max(a, b);
  bool moved = false;
  const bool done = CallInEngineFrame([&] {
    // To swap 2 and 5, page 5 goes behind 2, giving 0 1 2 5 3 4; then page 2 goes behind position
    // 5, giving 0 1 5 3 4 2. The lower page must be the first target, or the second number would
    // no longer fit.
    gMovePage(pd, lo, hi);
    moved = hi != lo + 1; // neighbours: the first move changes nothing
    gMovePage(pd, hi, lo);
    moved = true;
  });
  // Page-numbered undo records would change the wrong pages once any page
  // has moved, also when the second move failed.
  if (moved)
    DVDocClearUndos(doc);
  if (!done)
    YuShowErrorMessage();
}

void DuplicatePages(DVDoc doc, int32_t first, const int32_t* list, int32_t count, int32_t after,
                    int32_t copies)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!doc || !usableSet(first, list, count) || !pd || copies < 1)
    return;
  const bool done = CallInEngineFrame([&] {
    // The pages are gathered in a temporary document first, because inserting into the same
    // document shifts the numbers of the pages still to be copied.
    TempDoc temp(DDDocCreate());
    for (const Run& run : runsOf(first, list, count))
      DDDocInsertPages(temp.get(), -2, pd, run.first, run.last - run.first + 1, 0, nullptr, nullptr,
                       nullptr, nullptr);
    const int32_t copied = DDDocGetNumPages(temp.get());
    // Each round inserts the complete set at the same place, so two copies of A B read A B A B.
    for (int32_t i = 0; i < copies; ++i)
      DDDocInsertPages(pd, after, temp.get(), 0, copied, 0, nullptr, nullptr, nullptr, nullptr);
  });
  // Done on failure as well, since some copies may already have shifted the page numbers.
  DVDocClearUndos(doc);
  if (!done)
    YuShowErrorMessage();
}

void NewPages(DVDoc doc, int32_t after, int32_t count, float width, float height)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  // The negated comparisons refuse NaN as well as zero and negative sizes.
  if (!doc || !(width > 0) || !(height > 0) || count < 1 || !pd)
    return;
  // In the order left, top, right, bottom, with the origin at the lower left corner.
  const _t_DUFixedRect media{0, FloatToDUFixed(height), FloatToDUFixed(width), 0};
  const bool done = CallInEngineFrame([&] {
    for (int32_t i = 0; i < count; ++i) {
      DDPage page = DDDocCreatePage(pd, after, &media);
      // The page must be released on both ways out; the error is rethrown to end the loop and
      // reach the frame.
      try {
        if (DDPageGetRotate(page) != 0)
          DDPageSetRotate(page, 0);
      } catch (...) {
        DDPageRelease(page);
        throw;
      }
      DDPageRelease(page);
    }
  });
  DVDocClearUndos(doc);
  if (!done)
    YuShowErrorMessage();
}

// The pages must ascend. Example: A B C D E F, target 4 (E), pages {1, 3}. D and then B go to the
// end, giving A C E F B D, while the target drops to 2 and still means E. Then B and D go in front
// of it: A C B D E F.
void MovePages(DDDoc doc, int32_t target, const std::vector<int32_t>& pages, bool showErrors)
{
  if (!doc || pages.empty())
    return;
  const bool done = CallInEngineFrame([&] {
    const int32_t total = DDDocGetNumPages(doc);
    const int32_t n = static_cast<int32_t>(pages.size());
    // First every page to the end, behind the ones moved before it...
    for (int32_t k = 0; k < n; ++k) {
      // Taken from the last back, so that the smaller numbers still to come are not shifted by the
      // pages already moved.
      const int32_t page = pages[static_cast<std::size_t>(n - 1 - k)];
      gMovePage(doc, total - 1 - k, page);
      if (page < target)
        --target;
    }
    // ...then, in list order, in front of the page at the target.
    for (int32_t i = 0; i < n; ++i)
      gMovePage(doc, target - 1 + i, total - n + i);
  });
  if (!done && showErrors)
    YuShowErrorMessage();
}

void CopyPages(DDDoc doc, int32_t target, const std::vector<int32_t>& pages, int32_t copies,
               bool showErrors)
{
  if (!doc || copies < 1 || pages.empty())
    return;
  const bool done = CallInEngineFrame([&] {
    TempDoc temp(DDDocCreate());
    // Inserted one by one, so the copies keep the order of the list, repeated pages included.
    for (int32_t page : pages)
      DDDocInsertPages(temp.get(), -2, doc, page, 1, 0, nullptr, nullptr, nullptr, nullptr);
    const int32_t copied = DDDocGetNumPages(temp.get());
    // Behind target - 1 means in front of the target, so target 0 gives -1, the front of the
    // document.
    for (int32_t i = 0; i < copies; ++i)
      DDDocInsertPages(doc, target - 1, temp.get(), 0, copied, 0, nullptr, nullptr, nullptr,
                       nullptr);
  });
  if (!done && showErrors)
    YuShowErrorMessage();
}

void DoMove(DVDoc doc, int32_t target, bool after, const int32_t* list, int32_t count)
{
  DVDocClearUndos(doc);
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!pd || !list || count < 1)
    return;
  // The page behind which the moved pages gather; -1 stands for the front of the document.
  const int32_t point = after ? target : target - 1;
  // Needs an ascending list. A page equal to the point falls in the first group, where it may
  // already be in place.
  const int32_t* split = std::upper_bound(list, list + count, point);
  const bool done = CallInEngineFrame([&] {
    // Pages in front of the point, nearest first: each one moved makes the
    // point move back by one.
    int32_t e = point;
    // In A B C D E F with point 3 and list {1, 2}, C goes behind D, then B behind the new position
    // 2: A D B C E F. Working backwards keeps B ahead of C. These moves stay at or below the
    // point, so the numbers of the pages behind it remain valid.
    for (const int32_t* page = split; page != list;) {
      --page;
      if (*page != e)
        gMovePage(pd, e, *page);
      e = std::max(e - 1, -1);
    }
    // Pages behind the point, in order, each after the one moved before.
    e = point;
    for (const int32_t* page = split; page != list + count; ++page)
      gMovePage(pd, e++, *page);
  });
  if (!done)
    YuShowErrorMessage();
}

int16_t RotatePages(DVDoc doc, const int32_t* list, int32_t count, int16_t angle)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!doc || !list || count < 1 || !pd)
    return 0;
  if (angle == 0)
    return 1;
  auto* record = new YSPageHisData_Rotate;
  record->rotate = angle;
  recordPages(doc, list, count, record, [angle](DDPage page, int32_t number) {
    // The sum is brought back under a full turn: 270 turned by 180 gives 450, stored as 90.
    DDPageSetRotate(page, static_cast<int16_t>((DDPageGetRotate(page) + angle) % 360));
    // The record keeps the angle once for all pages, so an item needs nothing but its page number.
    auto item = std::make_unique<YSPageHisDataItem>();
    item->pageNum = number;
    return item;
  });
  return 1;
}

int16_t CropPages(DVDoc doc, const int32_t* list, int32_t count, bool contentBox,
                  const DUFixed* margins)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  if (!doc || !list || count < 1 || (!contentBox && !margins) || !pd)
    return 0;
  // The return type is spelled out because the step answers either null, for a page left
  // unchanged, or an item of a derived type.
  recordPages(doc, list, count, new YSPageHisData_Crop,
              [&](DDPage page, int32_t number) -> std::unique_ptr<YSPageHisDataItem> {
                _t_DUFixedRect oldCrop{};
                // Read before the new box is set, as undoing needs it.
                DDPageGetCropBox(page, &oldCrop);
                _t_DUFixedRect newCrop{};
                if (contentBox) {
                  DDPageGetBBox(page, &newCrop);
                  // A blank page has no content box; cropping it to nothing
                  // would leave a page that can no longer be shown.
                  if (newCrop.right <= newCrop.left || newCrop.top <= newCrop.bottom)
                    return nullptr;
                } else {
                  _t_DUFixedRect media{};
                  DDPageGetMediaBox(page, &media);
                  // Measured from the media box and not from the present crop, so applying the
                  // same margins twice does not shrink the page further.
                  newCrop = marginBox(media, DDPageGetRotate(page), margins);
                }
                DDPageSetCropBox(page, &newCrop);
                auto item = std::make_unique<YSPageHisDataItem_Crop>();
                item->pageNum = number;
                item->oldCrop = oldCrop;
                item->newCrop = newCrop;
                return item;
              });
  return 1;
}

bool IsPageLandscape(DDDoc doc, int32_t page)
{
  bool landscape = false;
  CallInEngineFrame([&] {
    YSAcquiredPage held(doc, page);
    _t_DUFixedRect crop{};
    DDPageGetCropBox(held.get(), &crop);
    _t_DUFixedMatrix matrix{};
    DDPageGetDefaultMatrix(held.get(), &matrix);
    _t_DUFixedRect shown{};
    // The page's default matrix brings its rotation into account, so a tall page turned by 90
    // counts as landscape.
    DUFixedMatrixTransformRect(&shown, &matrix, &crop);
    // Widened before subtracting, since the difference of two fixed values with opposite signs can
    // exceed 32 bits. A square page is not landscape, nor is one that could not be read.
    landscape =
        std::abs(int64_t(shown.right) - shown.left) > std::abs(int64_t(shown.top) - shown.bottom);
  });
  return landscape;
}

bool IsPageMatchOrientation(DDDoc doc, int32_t page, int32_t kind)
{
  if (kind == kOrientAll)
    return true;
  // A kind other than the known ones matches no page.
  return IsPageLandscape(doc, page) ? kind == kOrientLandscape : kind == kOrientPortrait;
}

DDAction GetPageAction(DDDoc doc, int32_t page, int16_t open)
{
  // The null action is the answer for a page without additional actions and also after an engine
  // error.
  DDAction action = DDActionFromDabObj(DabNewNull());
  CallInEngineFrame([&] {
    YSAcquiredPage held(doc, page);
    const DabObj aa = DabDictGet(DDPageGetDabObj(held.get()), DUAtomFromString("AA"));
    if (DabObjGetType(aa) == DAB_T_NULL)
      return;
    action = DDActionFromDabObj(DabDictGet(aa, actionKey(open)));
  });
  return action;
}

DDAction SetPageAction(DDDoc doc, int32_t page, int16_t open, DDAction action)
{
  DDAction previous = DDActionFromDabObj(DabNewNull());
  const bool done = CallInEngineFrame([&] {
    YSAcquiredPage held(doc, page);
    const DabObj dict = DDPageGetDabObj(held.get());
    const DUAtom aaKey = DUAtomFromString("AA");
    DabObj aa = DabDictGet(dict, aaKey);
    const bool hasAA = DabObjGetType(aa) != DAB_T_NULL;
    // A null action means removal. The AA dictionary itself stays, even if that empties it; a page
    // without one is left untouched.
    if (isNullAction(action)) {
      if (!hasAA)
        return;
      previous = DDActionFromDabObj(DabDictGet(aa, actionKey(open)));
      DabDictRemove(aa, actionKey(open));
      return;
    }
    if (!hasAA) {
      aa = DabNewDict(DDDocGetDabDoc(doc), false, 2);
      DabDictPut(dict, aaKey, aa);
    }
    // Must be read before the entry is overwritten, as the caller gets the old action back.
    previous = DDActionFromDabObj(DabDictGet(aa, actionKey(open)));
    DabDictPut(aa, actionKey(open), DDActionGetDabObj(action));
  });
  // After an error the null action is answered, even if the old one had already been read.
  return done ? previous : DDActionFromDabObj(DabNewNull());
}
