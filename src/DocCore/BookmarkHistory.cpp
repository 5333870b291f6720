/*
 * Replays bookmark edits in either direction from the records on a document's undo list. A step
 * reaches perform through the shared glue; by the record's kind, perform then calls runStructural,
 * which links and unlinks whole bookmarks, or runItems, which rewrites titles, styles, colours or
 * actions in place. Linked bookmarks are found by position, so steps must run in list order for
 * the positions to fit the outline. Around a save, moveHeldObjects carries what records hold by
 * handle out to the scratch document and back.
 */
#include "DocCore/BookmarkHistory.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVDocOpen.h"
#include "DocCore/YSBmHisData.h"
#include "History/DVUndo.h"
#include "History/YSUndoGlue.h"

#include <folvane/dd.h>
#include <folvane/errors.h>

#include <array>

_t_DVUndoHandler g_BmUndoHandler{};

namespace {

enum class Mode { Undo, Redo };

YSBmHisData* recordOf(DVUndo undo)
{
  return static_cast<YSBmHisData*>(DVUndoGetData(undo));
}

bool isActionKind(uint64_t kind)
{
  return kind >= kBmHisSetDest && kind <= kBmHisActionMoveDown;
}

// One row per record kind, in the order of the kBmHis values: kind 3 is the text row. A new kind
// needs its row at the matching index.
constexpr std::array<YSUndoTitleKeys, kBmHisLastKind + 1> kTitles{{
    {"bookmark_undo_create", "bookmark_redo_create"},
    {"bookmark_undo_delete", "bookmark_redo_delete"},
    {"bookmark_undo_move", "bookmark_redo_move"},
    {"bookmark_undo_text", "bookmark_redo_text"},
    {"bookmark_undo_style", "bookmark_redo_style"},
    {"bookmark_undo_color", "bookmark_redo_color"},
    {"bookmark_undo_action_edit", "bookmark_redo_action_edit"},
    {"bookmark_undo_action_create", "bookmark_redo_action_create"},
    {"bookmark_undo_action_delete", "bookmark_redo_action_delete"},
    {"bookmark_undo_action_edit", "bookmark_redo_action_edit"},
    {"bookmark_undo_action_move", "bookmark_redo_action_move"},
    {"bookmark_undo_action_move", "bookmark_redo_action_move"},
}};

// Takes the bookmark at pos out of the tree into mark; false when the
// position no longer resolves.
bool detach(DDBookmark root, const BmPosition& pos, DDBookmark& mark)
{
  const DDBookmark b = GetBookmark(root, pos);
  if (!DDBookmarkIsValid(b))
    return false;
  // mark is written only after the unlink, so a position that does not resolve leaves the record
  // as it was.
  DDBookmarkUnlink(b);
  mark = b;
  return true;
}

bool attach(DDDoc pd, const BmPosition& pos, DDBookmark& mark)
{
  if (!DDBookmarkIsValid(mark) || !InsertBookmarkToPos(pd, mark, pos))
    return false;
  // Once the bookmark is linked the handle has to go: moveHeldObjects takes a valid pdMark for a
  // detached bookmark and would unlink the live one at the next save.
  mark = NullBookmark();
  return true;
}

// Both positions describe the outline with the bookmark linked, so it is taken out before the
// target is resolved. With A, B, C and A moved last, from is 0 and to is 2: redo takes out A and
// inserts it at 2, giving B, C, A; undo takes out 2 and inserts at 0.
bool move(DDDoc pd, DDBookmark root, const BmPosition& from, const BmPosition& to)
{
  DDBookmark b = NullBookmark();
  return detach(root, from, b) && InsertBookmarkToPos(pd, b, to);
}

// Each item in its own frame; an item whose bookmark is gone is skipped and
// the others still run.
template <class Item, class Step>
void forEachItem(YSBmMultiHisData& record, DDBookmark root, Step step)
{
  // The cast to Item is unchecked: the caller must name the item type that the record's kind
  // stores.
  for (const auto& base : record.items) {
    auto& item = static_cast<Item&>(*base);
    DURING
    const DDBookmark b = GetBookmark(root, item.pos);
    if (DDBookmarkIsValid(b))
      step(item, b);
    HANDLER
    END_HANDLER
  }
}

bool runStructural(YSBmHisData& data, DDDoc pd, DDBookmark root, Mode mode)
{
  switch (data.type) {
  case kBmHisNew: {
    auto& record = static_cast<YSBmHisData_New&>(data);
    return mode == Mode::Undo ? detach(root, record.pos, record.pdMark)
                              : attach(pd, record.pos, record.pdMark);
  }
  case kBmHisDelete: {
    auto& record = static_cast<YSBmHisData_Delete&>(data);
    return mode == Mode::Undo ? attach(pd, record.pos, record.pdMark)
                              : detach(root, record.pos, record.pdMark);
  }
  // Only a move gets here, as perform sends kinds 0 to 2 to this function.
  default: {
    auto& record = static_cast<YSBmHisData_Move&>(data);
    return mode == Mode::Undo ? move(pd, root, record.posNew, record.posOld)
                              : move(pd, root, record.posOld, record.posNew);
  }
  }
}

// Title, style, colour and action records skip what no longer resolves and
// still count as done: the list keeps its other steps.
void runItems(YSBmHisData& data, DDBookmark root, Mode mode)
{
  const bool undo = mode == Mode::Undo;
  switch (data.type) {
  case kBmHisText: {
    auto& record = static_cast<YSBmHisData_Text&>(data);
    const DDBookmark b = GetBookmark(root, record.pos);
    if (DDBookmarkIsValid(b))
      SetBookmarkTitle(b, undo ? record.strOld : record.strNew);
    return;
  }
  case kBmHisStyle:
    forEachItem<YSBmHisDataItem_Style>(static_cast<YSBmMultiHisData&>(data), root,
                                       [undo](YSBmHisDataItem_Style& item, DDBookmark b) {
                                         SetBookmarkTextStyle(
                                             b, undo ? item.bBoldOld : item.bBoldNew,
                                             undo ? item.bItalicOld : item.bItalicNew);
                                       });
    return;
  case kBmHisColor:
    forEachItem<YSBmHisDataItem_Color>(static_cast<YSBmMultiHisData&>(data), root,
                                       [undo](YSBmHisDataItem_Color& item, DDBookmark b) {
                                         SetBookmarkTextColor(b, undo ? item.clrOld : item.clrNew);
                                       });
    return;
  default:
    // The item always holds the action that is not on the bookmark, so one
    // exchange serves undo and redo.
    forEachItem<YSBmHisDataItem_Action>(static_cast<YSBmMultiHisData&>(data), root,
                                        [](YSBmHisDataItem_Action& item, DDBookmark b) {
                                          // Read before the set, since afterwards the bookmark no
                                          // longer leads to its former action. With A on the
                                          // bookmark and B in the item, undo leaves B on the
                                          // bookmark and A in the item, and redo swaps them back.
                                          const DDAction former = DDBookmarkGetAction(b);
                                          DDBookmarkSetAction(b, item.action);
                                          item.action = former;
                                        });
  }
}

int16_t perform(DVUndo undo, bool undoing)
{
  const Mode mode = undoing ? Mode::Undo : Mode::Redo;
  YSBmHisData* data = recordOf(undo);
  // An unknown kind must stop here: the default branch of runItems would treat its data as action
  // items.
  if (!data || data->type > kBmHisLastKind)
    return 0;
  const DDDoc pd = DVDocGetDDDoc(DVUndoGetDVDoc(undo));
  if (!pd)
    return 0;
  bool ok = false;
  DURING
  const DDBookmark root = DDDocGetBookmarkRoot(pd);
  if (data->type <= kBmHisMove) {
    ok = runStructural(*data, pd, root, mode);
  } else {
    runItems(*data, root, mode);
    ok = true;
  }
  HANDLER
  ok = false;
  END_HANDLER
  return ok ? 1 : 0;
}

// Detached bookmarks and actions held by handle would not survive the save
// of their document: they wait in another document until it is over.
void moveHeldObjects(DVUndo undo, DDDoc target)
{
  YSBmHisData* data = recordOf(undo);
  if (!data || !target)
    return;
  if (data->type == kBmHisNew || data->type == kBmHisDelete) {
    // A delete record derives from the create record, so one cast serves both. pdMark is valid
    // only while the bookmark is out of the tree: after a creation was undone, or while a deletion
    // stands.
    auto& record = static_cast<YSBmHisData_New&>(*data);
    DURING
    if (DDBookmarkIsValid(record.pdMark)) {
      DDBookmarkUnlink(record.pdMark);
      record.pdMark = CopyBookmarkToDoc(record.pdMark, target);
    }
    HANDLER
    END_HANDLER
  } else if (isActionKind(data->type)) {
    for (const auto& base : static_cast<YSBmMultiHisData&>(*data).items) {
      auto& item = static_cast<YSBmHisDataItem_Action&>(*base);
      item.action = CopyActionToDoc(item.action, target);
    }
  }
}

using Glue = YSUndoGlue<YSBmHisData, &perform, kTitles>;

} // namespace

int16_t (&BookmarkUndoVerify)(DVUndo) = Glue::verify;
int16_t (&BookmarkRedoVerify)(DVUndo) = Glue::verify;
int16_t (&BookmarkUndoExecute)(DVUndo) = Glue::undo;
int16_t (&BookmarkRedoExecute)(DVUndo) = Glue::redo;
void (&BookmarkGetUndoTitle)(DVUndo, DUText) = Glue::undoTitle;
void (&BookmarkGetRedoTitle)(DVUndo, DUText) = Glue::redoTitle;
void (&BookmarkUndoRelease)(DVUndo) = Glue::release;

void InitBookmarkUndoHandler()
{
  Glue::fill(g_BmUndoHandler, "BookmarkHistory");
  g_BmUndoHandler.BeginUndoRedo = nullptr;
  g_BmUndoHandler.EndUndoRedo = nullptr;
  g_BmUndoHandler.BeforePDDocSave = BookmarkBeforePDDocSave;
  g_BmUndoHandler.AfterPDDocSave = BookmarkAfterPDDocSave;
}

bool AddBookmarkHistory(DVDoc doc, YSBmHisData* record)
{
  if (!doc || !record)
    return false;
  // The global handler starts zeroed, so a zero size means it has not been filled yet.
  if (g_BmUndoHandler.size == 0)
    InitBookmarkUndoHandler();
  return Glue::add(doc, &g_BmUndoHandler, record);
}

uint8_t BookmarkBeforePDDocSave(DVUndo undo, DDDoc scratch)
{
  const YSBmHisData* data = recordOf(undo);
  if (!data || data->type > kBmHisLastKind)
    return 0;
  moveHeldObjects(undo, scratch);
  return 1;
}

void BookmarkAfterPDDocSave(DVUndo undo, DDDoc)
{
  // The objects return to the undo record's own document, so the scratch parameter stays unnamed.
  // They are copied once more, and the record's handles then refer to the new copies.
  moveHeldObjects(undo, DVDocGetDDDoc(DVUndoGetDVDoc(undo)));
}
