/*
 * Shows the action chains of the chosen bookmarks as a list and edits them. setData supplies the
 * document and bookmarks, updateState rebuilds the list from the chains, and updateButtonState
 * follows the selected row. Edits go through changeEach, which writes a new chain to each bookmark
 * and gathers the old ones in one undo record. The shared flag bVaries, set when the chains differ
 * in length or action types, leaves deleting all actions as the only edit. onChange refreshes the
 * list when one of the shown bookmarks has changed.
 */
#include "BuildinPanel/Bookmark/YSBmActionController.h"

#include "BuildinAction/YSActionEditorParts.h"
#include "BuildinAction/YSActionItems.h"
#include "BuildinAction/YSActionOutlineModel.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/YuPDAction.h"
#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVGoToActionPanel.h"
#include "DVAPI/YuPDActionUI.h"
#include "DocCore/BookmarkAccess.h"
#include "DocCore/BookmarkHistory.h"
#include "DocCore/YSBmHisData.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// One record of kind over the valid bookmarks: change answers the chain a
// bookmark is to hold and may leave the item's saved chain to the caller.
// The record goes to the undo list when it has items.
void changeEach(
    DVDoc doc, uint64_t kind, const QList<DDBookmark>& bookmarks,
    const std::function<DDAction(DDAction current, YSBmHisDataItem_Action& item)>& change)
{
  auto* record = new YSBmHisData_Action(kind);
  for (DDBookmark bookmark : bookmarks) {
    if (!BookmarkIsValid(bookmark))
      continue;
    auto item = std::make_unique<YSBmHisDataItem_Action>();
    // The item names its bookmark by position in the outline, not by handle.
    item->pos = GetBookmarkPosition(bookmark);
    // An engine error in change or in setting the chain drops this item from the record, and the
    // loop goes on with the next bookmark.
    const bool done = CallInEngineFrame([&] {
      const DDAction current = DDBookmarkGetAction(bookmark);
      const DDAction next = change(current, *item);
      DDBookmarkSetAction(bookmark, next);
    });
    if (done)
      record->items.push_back(std::move(item));
  }
  if (!record->items.empty())
    AddBookmarkHistory(doc, record);
  // Gives up the creator's hold on both paths, also when the record stayed empty and was not
  // added.
  record->release();
}

// The whole chain copied for the record, or the null object.
DDAction savedChain(DDDoc pd, DDAction current)
{
  // A copy, so that editing the live chain afterwards does not alter what the record holds.
  return DDActionIsValid(current) ? YuPDActionCopy(pd, current) : YuNullAction();
}

} // namespace

void AddAction(DVDoc doc, DDAction action, const QList<DDBookmark>& bookmarks)
{
  if (!doc || !YuActionIsValid(action))
    return;
  const DDDoc pd = DVDocGetDDDoc(doc);
  changeEach(doc, kBmHisActionAdd, bookmarks, [&](DDAction current, YSBmHisDataItem_Action& item) {
    // Each bookmark gets its own copy; the caller keeps the action it passed in and still has to
    // destroy it.
    const DDAction copy = YuPDActionCopy(pd, action);
    // Saved before the insertion below, or the record would hold the new chain instead of the old
    // one.
    item.action = savedChain(pd, current);
    if (!DDActionIsValid(current))
      return copy;
    // Inserting at the count appends: in a chain of 2 actions the copy goes to index 2, after 0
    // and 1.
    return YuPDActionInsert(current, YuPDActionNum(current), copy);
  });
}

void EditAction(DVDoc doc, DDAction action, int index, const QList<DDBookmark>& bookmarks)
{
  if (!doc || !YuActionIsValid(action))
    return;
  const DDDoc pd = DVDocGetDDDoc(doc);
  changeEach(doc, kBmHisActionEdit, bookmarks, [&](DDAction current, YSBmHisDataItem_Action& item) {
    item.action = savedChain(pd, current);
    // Replacing is deleting and then inserting at the same index: for a, b, c and index 1 the rest
    // is a, c, and the copy goes between them. When the only action is deleted nothing valid
    // remains, and the copy becomes the whole chain.
    const DDAction rest = YuPDActionDelete(current, index);
    const DDAction copy = YuPDActionCopy(pd, action);
    return DDActionIsValid(rest) ? YuPDActionInsert(rest, index, copy) : copy;
  });
}

void BmCreateGoToAction(DVDoc doc, DDAction action, void* data)
{
  // Takes over the context at once, so it is freed on every path, also when no valid action was
  // made.
  std::unique_ptr<YSBmGoToContext> context(static_cast<YSBmGoToContext*>(data));
  if (!YuActionIsValid(action))
    return;
  // Uses the document and bookmarks stored when the command began, not what the panel shows by
  // now.
  if (context && DVDocPermRequest(context->doc, 4, 4))
    AddAction(context->doc, action, context->bookmarks);
  else
    AVAlertNoteString(localized("error_operation_not_permitted"));
  // AddAction stores copies only, so the original is destroyed here whether it was added or
  // refused.
  CallInEngineFrame([&] { DDActionDestroy(action); });
  (void)doc;
}

YSBmActionController::YSBmActionController(QWidget* parent)
    : YSActionListEditor(QStringLiteral("YSBmActionController"), nullptr, parent)
{}

YSBmActionController::~YSBmActionController() = default;

void YSBmActionController::setEnabled(bool enabled)
{
  enableControls(enabled);
}

// Both update calls return at once while the editor is disabled, and nothing here enables it, so
// it has to be enabled beforehand for the list to fill. A null document or an empty list clears
// the editor and disables it.
void YSBmActionController::setData(DVDoc doc, const QList<DDBookmark>& bookmarks)
{
  if (doc && !bookmarks.isEmpty()) {
    doc_ = doc;
    bookmarks_ = bookmarks;
    updateState();
    updateButtonState();
  } else {
    doc_ = nullptr;
    bookmarks_.clear();
    model()->setRoot(nullptr);
    setEnabled(false);
  }
}

void YSBmActionController::onChange(DVDoc doc, DDBookmark bookmark)
{
  if (!isEnabled() || !doc || doc != doc_ || !BookmarkIsValid(bookmark))
    return;
  // Bookmarks are matched by key, so a different handle with the same key still counts as one of
  // those shown.
  const uint64_t key = BookmarkKey(bookmark);
  if (std::none_of(bookmarks_.begin(), bookmarks_.end(),
                   [key](DDBookmark b) { return BookmarkKey(b) == key; }))
    return;
  updateState();
  updateButtonState();
}

void YSBmActionController::updateState()
{
  if (!isEnabled() || bookmarks_.isEmpty())
    return;
  // The first bookmark is the measure for the others. Only the number of actions and their "S"
  // types are compared, position by position: two GoTo actions with different targets count as
  // equal, and the list then shows those of the first bookmark.
  bVaries = false;
  std::vector<DDAction> first;
  CallInEngineFrame([&] { YuPDActionGetArray(DDBookmarkGetAction(bookmarks_.front()), first); });
  for (qsizetype i = 1; i < bookmarks_.size() && !bVaries; ++i) {
    std::vector<DDAction> other;
    CallInEngineFrame([&] { YuPDActionGetArray(DDBookmarkGetAction(bookmarks_[i]), other); });
    if (other.size() != first.size()) {
      bVaries = true;
      break;
    }
    for (std::size_t n = 0; n < first.size() && !bVaries; ++n) {
      CallInEngineFrame([&] {
        const DUAtom s = DUAtomFromString("S");
        bVaries = DabNameValue(DabDictGet(DDActionGetDabObj(first[n]), s)) !=
                  DabNameValue(DabDictGet(DDActionGetDabObj(other[n]), s));
      });
    }
  }
  auto root = std::make_unique<YSActionBaseItem>();
  if (bVaries) {
    root->addChild(std::make_unique<YSActionVariesItem>());
  } else {
    // Detail lines are shown only for a single bookmark's actions.
    const DVDoc detailsDoc = bookmarks_.size() == 1 ? doc_ : nullptr;
    for (DDAction action : first)
      root->addChild(std::make_unique<YSActionItem>(action, detailsDoc));
  }
  model()->setRoot(std::move(root));
  outlineActions()->expandAll();
  // Selecting the first row gives updateButtonState, which setData and onChange call next, a row
  // to work from.
  if (model()->rowCount() > 0)
    outlineActions()->setCurrentIndex(model()->index(0, 0));
}

bool YSBmActionController::oneActionRowSelected() const
{
  const QModelIndexList rows = outlineActions()->selectionModel()->selectedRows();
  if (rows.size() != 1)
    return false;
  // The row counts only if its item is a YSActionItem; a selection on another kind of item gives
  // false.
  return dynamic_cast<YSActionItem*>(model()->itemAt(rows.front())) != nullptr;
}

int YSBmActionController::selectedActionIndex() const
{
  if (!oneActionRowSelected())
    return -1;
  YSActionBaseItem* item =
      model()->itemAt(outlineActions()->selectionModel()->selectedRows().front());
  // updateState adds one child to the root per action, in chain order, so the child's index is
  // also the action's index in the chain.
  return static_cast<int>(model()->root()->indexOfChild(item));
}

void YSBmActionController::updateButtonState()
{
  if (!isEnabled())
    return;
  if (!oneActionRowSelected()) {
    for (KeyboardNavigationButton* b : {btnDel(), btnEdit(), btnUp(), btnDown()})
      b->setEnabled(false);
    return;
  }
  btnDel()->setEnabled(true);
  // An index means nothing across chains that differ, so only Delete stays on; delClicked then
  // removes all actions.
  if (bVaries) {
    for (KeyboardNavigationButton* b : {btnEdit(), btnUp(), btnDown()})
      b->setEnabled(false);
    return;
  }
  const int index = selectedActionIndex();
  const int count = static_cast<int>(model()->root()->numberOfChildren());
  btnEdit()->setEnabled(true);
  // Of 3 actions, index 0 can only move down, index 2 only up, and index 1 both ways.
  btnUp()->setEnabled(index > 0);
  btnDown()->setEnabled(index >= 0 && index < count - 1);
}

void YSBmActionController::selectAction(int index)
{
  YSActionBaseItem* item = model()->root()->childAtIndex(index);
  const QModelIndex row = model()->indexOf(item);
  if (!row.isValid())
    return;
  outlineActions()->setCurrentIndex(row);
  outlineActions()->scrollTo(row);
}

void YSBmActionController::addClicked()
{
  // Adding to chains that differ is refused with a message, before a type is looked up.
  if (bVaries) {
    AVAlertNoteString(localized("action_add_forbidden"));
    return;
  }
  const int chosen = popupActions()->currentIndex();
  if (chosen < 0 || chosen >= types().size() || !doc_)
    return;
  const QString type = types()[chosen];
  if (type.isEmpty()) {
    if (DVDocIsExternal(doc_)) {
      AVAlertNoteString(localized("error_operation_not_permitted"));
      return;
    }
    // The callback is not given this controller, so the context carries copies of what it needs.
    // BmCreateGoToAction takes over the context and frees it.
    auto* context = new YSBmGoToContext{doc_, bookmarks_};
    DVDocCreateGoToAction(doc_, 1, &BmCreateGoToAction, context);
    return;
  }
  // The slot starts as the null object, so the validity tests below tell whether YuSetAction put
  // an action there.
  std::vector<DDAction> actions{YuNullAction()};
  const DUAtom atom = DUAtomFromString(type.toLatin1().constData());
  if (YuSetAction(doc_, &actions, atom, 1) && YuActionIsValid(actions.front()))
    AddAction(doc_, actions.front(), bookmarks_);
  // The bookmarks hold copies, so the action is destroyed here, also when YuSetAction failed but
  // left one behind.
  if (YuActionIsValid(actions.front()))
    CallInEngineFrame([&] { DDActionDestroy(actions.front()); });
}

void YSBmActionController::delClicked()
{
  if (!oneActionRowSelected())
    return;
  // Here -1 stands for the whole chain of each bookmark; when the chains agree, a negative index
  // means no action is selected and ends the command.
  const int index = bVaries ? -1 : selectedActionIndex();
  if (!bVaries && index < 0)
    return;
  const DDDoc pd = DVDocGetDDDoc(doc_);
  changeEach(doc_, kBmHisActionDelete, bookmarks_,
             [&](DDAction current, YSBmHisDataItem_Action& item) {
               if (index < 0) {
                 // The chain is only detached, not edited, so the record can hold it as it is.
                 // Removing a single action works on the chain itself, which is why the other path
                 // saves a copy first.
                 item.action = current;
                 return YuNullAction();
               }
               item.action = savedChain(pd, current);
               return YuPDActionDelete(current, index);
             });
}

void YSBmActionController::editClicked()
{
  if (bVaries || bookmarks_.isEmpty())
    return;
  const int index = selectedActionIndex();
  if (index < 0)
    return;
  const DDDoc pd = DVDocGetDDDoc(doc_);
  std::vector<DDAction> actions{YuNullAction()};
  DUAtom subtype = 0;
  CallInEngineFrame([&] {
    // The first bookmark's action is the starting point, and the edited result replaces the action
    // at this index in all the bookmarks.
    const DDAction current = YuPDActionGetAt(DDBookmarkGetAction(bookmarks_.front()), index);
    // The editing works on a copy, so giving up leaves the bookmark's own action unchanged.
    actions.front() = YuPDActionCopy(pd, current);
    subtype = DabNameValue(DabDictGet(DDActionGetDabObj(current), DUAtomFromString("S")));
  });
  if (!YuActionIsValid(actions.front()))
    return;
  if (YuSetAction(doc_, &actions, subtype, 1))
    EditAction(doc_, actions.front(), index, bookmarks_);
  if (YuActionIsValid(actions.front()))
    CallInEngineFrame([&] { DDActionDestroy(actions.front()); });
}

void YSBmActionController::moveAction(bool up)
{
  if (bVaries)
    return;
  const int index = selectedActionIndex();
  if (index < 0)
    return;
  const DDDoc pd = DVDocGetDDDoc(doc_);
  changeEach(doc_, up ? kBmHisActionMoveUp : kBmHisActionMoveDown, bookmarks_,
             [&](DDAction current, YSBmHisDataItem_Action& item) {
               item.action = savedChain(pd, current);
               return up ? YuPDActionUp(current, index) : YuPDActionDown(current, index);
             });
  // The order matters: updateState selects row 0 again, and only then can the selection follow the
  // moved action. Moving index 2 up ends with row 1 selected.
  updateState();
  selectAction(up ? index - 1 : index + 1);
}
