/*
 * Undoes and redoes page edits from records that hold one item per page, through a single static
 * handler. AddPageHistory hands a record to the undo list together with that handler; undo and
 * redo then reach perform by way of the shared glue, and perform picks the work by the record's
 * kind. Crop boxes, rotations and tab orders are set page by page from recorded values, while page
 * actions are exchanged with the chain kept in the item. Around a document save, the before and
 * after procedures carry those chains to the scratch document and back.
 */
#include "BuildinPanel/Thumbnail/PageHistory.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/YSAcquiredPage.h"
#include "BuildinPanel/Thumbnail/YSPageHisData.h"
#include "BuildinPanel/Thumbnail/YSPagesCommands.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YuPDAction.h"
#include "DVAPI/DVDocOpen.h"
#include "History/DVUndo.h"
#include "History/YSUndoGlue.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <array>

namespace {

// Starts zeroed; a size of 0 is what tells GetPageHistoryHandler that the record still has to be
// filled.
_t_DVUndoHandler gPageHistory{};

enum class Mode { Undo, Redo };

YSPageHisData* recordOf(DVUndo undo)
{
  return static_cast<YSPageHisData*>(DVUndoGetData(undo));
}

// A plain range test, so it holds only while the action kinds are numbered in one run from create
// to move down.
bool isActionKind(uint64_t kind)
{
  return kind >= kPageHisActionCreate && kind <= kPageHisActionMoveDown;
}

// The last two rows repeat the move keys. Dropping one as a duplicate would leave an empty eighth
// row, since the array size is fixed.
constexpr std::array<YSUndoTitleKeys, 8> kTitles{{
    {"thumbnail_undo_crop", "thumbnail_redo_crop"},
    {"thumbnail_undo_rotate", "thumbnail_redo_rotate"},
    {"thumbnail_undo_taborder", "thumbnail_redo_taborder"},
    {"thumbnail_undo_action_create", "thumbnail_redo_action_create"},
    {"thumbnail_undo_action_delete", "thumbnail_redo_action_delete"},
    {"thumbnail_undo_action_edit", "thumbnail_redo_action_edit"},
    {"thumbnail_undo_action_move", "thumbnail_redo_action_move"},
    {"thumbnail_undo_action_move", "thumbnail_redo_action_move"},
}};

// Each page in its own frame: a page that fails is skipped.
template <class Item, class Step> void forEachPage(YSPageMultiHisData& record, DDDoc pd, Step step)
{
  for (const auto& base : record.items) {
    // The cast is unchecked: Item must be the type that records of this kind hold.
    auto& item = static_cast<Item&>(*base);
    CallInEngineFrame([&] {
      YSAcquiredPage page(pd, item.pageNum);
      step(item, page.get());
    });
  }
}

void exchangeActions(YSPageHisData_Action& record, DDDoc pd)
{
  for (const auto& base : record.items) {
    auto& item = static_cast<YSPageHisDataItem_Action&>(*base);
    item.oldact = SetPageAction(pd, item.pageNum, record.bOpen, item.oldact);
  }
}

// Answers 0 when there is no record or its kind lies past the last action, and 1 otherwise, even
// when the document is gone and nothing was changed.
int16_t perform(DVUndo undo, bool undoing)
{
  const Mode mode = undoing ? Mode::Undo : Mode::Redo;
  YSPageHisData* data = recordOf(undo);
  if (!data || data->type > kPageHisActionMoveDown)
    return 0;
  DDDoc pd = DVDocGetDDDoc(DVUndoGetDVDoc(undo));
  if (!pd)
    return 1;
  auto& record = static_cast<YSPageMultiHisData&>(*data);
  switch (data->type) {
  case kPageHisCrop:
    forEachPage<YSPageHisDataItem_Crop>(
        record, pd, [mode](YSPageHisDataItem_Crop& item, DDPage page) {
          DDPageSetCropBox(page, mode == Mode::Undo ? &item.oldCrop : &item.newCrop);
        });
    break;
  case kPageHisRotate: {
    const int16_t rotate = static_cast<YSPageHisData_Rotate&>(record).rotate;
    // Undo turns on by the rest of a full circle instead of subtracting, which keeps the sum from
    // going negative. After a turn of 90 from 0, undo adds 270: (90 + 270) % 360 is 0 again.
    const int change = mode == Mode::Undo ? 360 - rotate : rotate;
    forEachPage<YSPageHisDataItem>(record, pd, [change](YSPageHisDataItem&, DDPage page) {
      DDPageSetRotate(page, static_cast<int16_t>((DDPageGetRotate(page) + change) % 360));
    });
    break;
  }
  case kPageHisTabOrder: {
    const QString newval = static_cast<YSPageHisData_TabOrder&>(record).newval;
    forEachPage<YSPageHisDataItem_TabOrder>(
        record, pd, [&](YSPageHisDataItem_TabOrder& item, DDPage page) {
          DabObj dict = DDPageGetDabObj(page);
          const DUAtom tabs = DUAtomFromString("Tabs");
          // The old entry goes first in either direction, because an empty value means the page
          // has no Tabs entry at all and nothing is put back then.
          if (DabDictKnown(dict, tabs))
            DabDictRemove(dict, tabs);
          const QString& value = mode == Mode::Undo ? item.oldval : newval;
          if (!value.isEmpty())
            DabDictPut(dict, tabs,
                       DabNewName(DDDocGetDabDoc(pd), false,
                                  DUAtomFromString(value.toUtf8().constData())));
        });
    break;
  }
  default:
    // The item always holds the chain not in the page, so one exchange
    // serves undo and redo alike.
    exchangeActions(static_cast<YSPageHisData_Action&>(record), pd);
    break;
  }
  // The page property sheet shows tab orders and page actions.
  if (data->type >= kPageHisTabOrder)
    ShowThumbProperty(DVUndoGetDVDoc(undo), false);
  return 1;
}

// Action chains not in the page would not survive the save of their
// document: they wait in the scratch document until it is over.
void moveActionsTo(DVUndo undo, DDDoc target)
{
  YSPageHisData* data = recordOf(undo);
  if (!data || !isActionKind(data->type) || !target)
    return;
  for (const auto& base : static_cast<YSPageMultiHisData&>(*data).items) {
    auto& item = static_cast<YSPageHisDataItem_Action&>(*base);
    // The item must point at the copy from here on, since the next exchange puts this chain into
    // the page.
    item.oldact = YuPDActionCopy(target, item.oldact);
  }
}

using Glue = YSUndoGlue<YSPageHisData, &perform, kTitles>;

} // namespace

// Undo and redo share one verify function, so the check cannot depend on the direction.
int16_t (&PageHis_VerifyUndo)(DVUndo) = Glue::verify;
int16_t (&PageHis_Undo)(DVUndo) = Glue::undo;
int16_t (&PageHis_VerifyRedo)(DVUndo) = Glue::verify;
int16_t (&PageHis_Redo)(DVUndo) = Glue::redo;
void (&PageHis_GetUndoTitle)(DVUndo, DUText) = Glue::undoTitle;
void (&PageHis_GetRedoTitle)(DVUndo, DUText) = Glue::redoTitle;
void (&PageHis_Release)(DVUndo) = Glue::release;

void InitPageHistory()
{
  Glue::fill(gPageHistory, "PageHistory");
  // Set after the shared fill, so these four stand whatever it wrote to the fields.
  gPageHistory.BeginUndoRedo = PageHis_BeginUndoRedo;
  gPageHistory.EndUndoRedo = PageHis_EndUndoRedo;
  gPageHistory.BeforePDDocSave = PageHis_BeforePDDocSave;
  gPageHistory.AfterPDDocSave = PageHis_AfterPDDocSave;
}

DVUndoHandler GetPageHistoryHandler()
{
  if (gPageHistory.size == 0)
    InitPageHistory();
  return &gPageHistory;
}

bool AddPageHistory(DVDoc doc, YSPageHisData* record)
{
  return Glue::add(doc, GetPageHistoryHandler(), record);
}

void PageHis_BeginUndoRedo(DVDoc, DUBool) {}

void PageHis_EndUndoRedo(DVDoc, DUBool) {}

uint8_t PageHis_BeforePDDocSave(DVUndo undo, DDDoc scratch)
{
  moveActionsTo(undo, scratch);
  // Answers 1 for records without action chains too; moveActionsTo leaves those untouched.
  return 1;
}

void PageHis_AfterPDDocSave(DVUndo undo, DDDoc)
{
  // The way back leads to the document of the undo record itself, so the scratch document passed
  // in is not needed.
  moveActionsTo(undo, DVDocGetDDDoc(DVUndoGetDVDoc(undo)));
}
