/*
 * Replaces a run of pages by inserting the new ones behind it and then deleting the old ones, so
 * that a failed insertion leaves the run in place. YSReplaceAction is set up before the pages
 * change and updated once the deletion has succeeded. The replace dialog runs through a separate,
 * replaceable procedure.
 */
#include "BuildinPanel/Thumbnail/ThumbReplacePages.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/YSReplaceAction.h"
#include "BuildinPanel/Thumbnail/YSReplacePagesWindowController.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDestinationPanels.h"
#include "DVAPI/DVDocOpen.h"

#include <folvane/dd.h>

namespace {

int32_t pagesOf(DDDoc doc)
{
  int32_t n = 0;
  if (doc)
    CallInEngineFrame([&] { n = DDDocGetNumPages(doc); });
  return n;
}

YSReplaceDialogRunner replaceRunner = nullptr;

} // namespace

bool ReplacePageRun(DVDoc doc, int32_t first, int32_t count, const YSDocItems& files,
                    int32_t srcFirst, int32_t srcCount)
{
  const DDDoc pdDoc = doc ? DVDocGetDDDoc(doc) : nullptr;
  if (!pdDoc || files.empty() || first < 0 || count < 1)
    return false;
  // Several files are each taken whole, so srcFirst and srcCount count only with a single file.
  const bool whole = files.size() > 1 || srcFirst < 0 || srcCount < 1;
  int32_t inserted = 0;
  if (whole) {
    for (const YSDocItem& item : files)
      inserted += pagesOf(item.pdDoc());
  } else {
    inserted = srcCount;
  }

  DVDocLockUpdateDestinationPanels(doc, 1);
  // Made while the document still has its old pages; the inserted count is an estimate that
  // setInsCount later replaces with the measured gain.
  YSReplaceAction actions(pdDoc, first, count, inserted);
  const int32_t before = pagesOf(pdDoc);
  // The last page of the run. With first 2 and count 3 this is 4: new pages start at 5, and the
  // old ones stay at 2 to 4 for DeletePages.
  const int32_t after = first + count - 1;
  if (files.size() == 1) {
    const DDDoc source = files.front().pdDoc();
    InsertPages(doc, after, source, whole ? 0 : srcFirst, whole ? pagesOf(source) : srcCount);
  } else {
    // Each after the same page, last first, so that they keep the list's
    // order.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
      InsertPages(doc, after, it->pdDoc(), 0, pagesOf(it->pdDoc()));
  }
  // The insertion told the user when it refused or failed; without new
  // pages the old ones stay.
  const int32_t gained = pagesOf(pdDoc) - before;
  bool replaced = false;
  if (gained > 0) {
    actions.setInsCount(gained);
    replaced = DeletePages(doc, first, nullptr, count, false) == 1;
    if (replaced)
      actions.updateActions();
  }
  // Pairs with the lock above; a return added between them would leave the destination panels
  // locked.
  DVDocLockUpdateDestinationPanels(doc, 0);
  DVDocReLoadDestinations(doc);
  return replaced;
}

YSReplaceDialogRunner SetReplaceDialogRunner(YSReplaceDialogRunner runner)
{
  const YSReplaceDialogRunner previous = replaceRunner;
  replaceRunner = runner;
  return previous;
}

int64_t RunReplaceDialog(DVDoc doc, int32_t first, int32_t last, YSDocItems& items)
{
  // A set runner replaces the whole dialog, including the modal begin and end calls.
  if (replaceRunner)
    return replaceRunner(doc, first, last, items);
  YSReplacePagesWindowController controller;
  DVAppBeginModal(nullptr);
  // The list is given up to the controller, so the caller must not rely on items afterwards.
  const int64_t result = controller.runModal(doc, first, last, std::move(items));
  DVAppEndModal();
  return result;
}
