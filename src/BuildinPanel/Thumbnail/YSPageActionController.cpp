/*
 * Shows the actions that run when the selected pages open or close, and adds, deletes, edits and
 * moves them. setAVDoc() takes the page selection and has updateActionTree() build a tree with a
 * header per trigger; rootOpen and rootClose point into that tree. getSelectedAction() turns the
 * selected row into a trigger and an index, which the edit methods apply to every selected page.
 * Their changes go through changeEach(), which writes the new chains and gathers the old ones in a
 * single undo record.
 */
#include "BuildinPanel/Thumbnail/YSPageActionController.h"

#include "BuildinAction/YSActionEditorParts.h"
#include "BuildinAction/YSActionItems.h"
#include "BuildinAction/YSActionOutlineModel.h"
#include "BuildinPanel/Thumbnail/PageHistory.h"
#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/YSPageHisData.h"
#include "BuildinPanel/Thumbnail/YSPagesCommands.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/YuPDAction.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVGoToActionPanel.h"
#include "DVAPI/YuPDActionUI.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// One record of kind over the pages: change answers the chain the page is
// to hold, or false to leave the page without an undo item. The record goes
// to the undo list with at least one item.
bool changeEach(DVDoc doc, uint64_t kind, bool open, const std::vector<int32_t>& pages,
                const std::function<bool(DDAction current, DDAction* next,
                                         YSPageHisDataItem_Action& item)>& change)
{
  const DDDoc pd = DVDocGetDDDoc(doc);
  auto* record = new YSPageHisData_Action(kind);
  record->bOpen = open ? 1 : 0;
  for (int32_t page : pages) {
    // Held by a unique_ptr so that an item for a page that isn't changed is freed at the end of
    // the round.
    auto item = std::make_unique<YSPageHisDataItem_Action>();
    item->pageNum = page;
    bool keep = false;
    CallInEngineFrame([&] {
      // change() runs inside the engine frame, once per page, with that page's own chain.
      const DDAction current = GetPageAction(pd, page, open ? 1 : 0);
      DDAction next = YuNullAction();
      if (!change(current, &next, *item))
        return;
      SetPageAction(pd, page, open ? 1 : 0, next);
      // Set only after the page has been written. If change() declines or the frame is left early,
      // the page gets no undo item.
      keep = true;
    });
    if (keep)
      record->items.push_back(std::move(item));
  }
  // An empty record never reaches the undo list, and the false result tells callers that there is
  // nothing to show anew.
  const bool recorded = !record->items.empty() && AddPageHistory(doc, record);
  // Done whether or not the record was added, so record must not be used after this.
  record->release();
  return recorded;
}

// Carries the trigger and a copy of the page list to pageGoToDone(), because the selection may be
// another one by the time the callback runs.
struct GoToContext {
  bool open;
  std::vector<int32_t> pages;
};

void pageGoToDone(DVDoc doc, DDAction action, void* data)
{
  // Takes over the context that addClicked() allocated, so it is freed on each way out. The
  // callback must therefore run no more than once per context.
  const std::unique_ptr<GoToContext> context(static_cast<GoToContext*>(data));
  if (!YuActionIsValid(action))
    return;
  if (doc && DVDocPermRequest(doc, 1, 4))
    AddPageAction(doc, action, context->open, context->pages);
  else
    AVAlertNoteString(localized("error_operation_not_permitted"));
  // AddPageAction() puts copies on the pages, so the action handed in is still this function's to
  // destroy, whether it was added or refused.
  CallInEngineFrame([&] { DDActionDestroy(action); });
}

} // namespace

// Appends the action to the chain of each page and leaves the caller's action alone, which the
// caller must still destroy.
void AddPageAction(DVDoc doc, DDAction action, bool open, const std::vector<int32_t>& pages)
{
  if (!doc || !YuActionIsValid(action))
    return;
  const DDDoc pd = DVDocGetDDDoc(doc);
  const bool recorded =
      changeEach(doc, kPageHisActionCreate, open, pages,
                 [&](DDAction current, DDAction* next, YSPageHisDataItem_Action& item) {
                   // The old chain is copied before the insertion below works on it, so that undo
                   // has the earlier state. A page without an action records a null one.
                   item.oldact =
                       DDActionIsValid(current) ? YuPDActionCopy(pd, current) : YuNullAction();
                   // A fresh copy for each page, so no two pages share an action.
                   const DDAction copy = YuPDActionCopy(pd, action);
                   // Inserting at the chain's length appends: with two actions the new one goes in
                   // at index 2. With none, the copy itself becomes the chain.
                   const int32_t n = DDActionIsValid(current) ? YuPDActionNum(current) : 0;
                   *next = n >= 1 ? YuPDActionInsert(current, n, copy) : copy;
                   return true;
                 });
  if (recorded)
    ShowThumbProperty(doc, false);
}

namespace {

// The trigger row goes above the body; its controls are made with it.
QHBoxLayout* triggerRow(QLabel** label, KeyboardNavigationComboBox** popup)
{
  *label = new QLabel(localized("page_property_seltrigger"));
  *popup = new KeyboardNavigationComboBox;
  (*popup)->setObjectName(QStringLiteral("popupTrigger"));
  (*popup)->addItem(localized("thumbnail_action_trigger_pageopen"));
  (*popup)->addItem(localized("thumbnail_action_trigger_pageclose"));
  (*popup)->setCurrentIndex(0);
  // The order of the items above matters: addClicked() takes index 0 for opening and the other for
  // closing.
  auto* row = new QHBoxLayout;
  row->addWidget(*label);
  row->addWidget(*popup, 1);
  return row;
}

} // namespace

YSPageActionController::YSPageActionController(QWidget* parent)
    : YSActionListEditor(QStringLiteral("YSPageActionController"), nullptr, parent)
{
  // The cast relies on the base class having installed a QVBoxLayout. Index 0 puts the row above
  // what is already there.
  static_cast<QVBoxLayout*>(layout())->insertLayout(0,
                                                    triggerRow(&labelSelTrigger_, &popupTrigger_));
  // Stays off until setAVDoc() finds selected pages.
  setEnabled(false);
}

YSPageActionController::~YSPageActionController() = default;

// Returns a copy, empty if there is no selection, so callers can keep the list while they change
// the document.
std::vector<int32_t> YSPageActionController::selectedPages() const
{
  const YSThumbSelectionData* pages = GetThumbSelection(doc_);
  return pages ? *pages : std::vector<int32_t>();
}

void YSPageActionController::setEnabled(bool enabled)
{
  enableControls(enabled, {labelSelTrigger_, popupTrigger_});
}

void YSPageActionController::setAVDoc(DVDoc doc)
{
  doc_ = doc;
  const std::vector<int32_t> pages = selectedPages();
  if (pages.empty()) {
    setEnabled(false);
    return;
  }
  // Enabling comes first because updateButtonState() returns at once while the editor is disabled,
  // and the tree comes before the buttons because they depend on its selected row.
  setEnabled(true);
  updateActionTree(pages);
  updateButtonState();
}

void YSPageActionController::updateActionTree(const std::vector<int32_t>& pages)
{
  if (pages.empty())
    return;
  // Both point into the tree that setRoot() is about to replace. They stay null for a trigger no
  // selected page uses.
  rootOpen = nullptr;
  rootClose = nullptr;
  const DDDoc pd = DVDocGetDDDoc(doc_);
  auto root = std::make_unique<YSActionBaseItem>();
  for (const bool open : {true, false}) {
    std::vector<DDAction> heads;
    bool any = false;
    for (int32_t page : pages) {
      heads.push_back(GetPageAction(pd, page, open ? 1 : 0));
      any = any || YuActionIsValid(heads.back());
    }
    // Stored before the skip below, so that a true from an earlier selection can't linger. Pages
    // without an action take part in the comparison too.
    const bool varies = YuIsActionsVaries(heads) != 0;
    (open ? bOpenVaries : bCloseVaries) = varies;
    if (!any)
      continue;
    auto header = std::make_unique<YSActionDescItem>(localized(
        open ? "thumbnail_action_trigger_pageopen" : "thumbnail_action_trigger_pageclose"));
    // Differing chains have no common list to show, so one placeholder row stands for them;
    // getSelectedAction() doesn't accept that row.
    if (varies) {
      header->addChild(std::make_unique<YSActionVariesItem>());
    } else {
      std::vector<DDAction> chain;
      // The chains don't differ here, so the first page's stands for all.
      CallInEngineFrame([&] { YuPDActionGetArray(heads.front(), chain); });
      // Detail lines only for a single page's actions.
      const DVDoc detailsDoc = pages.size() == 1 ? doc_ : nullptr;
      for (DDAction action : chain)
        header->addChild(std::make_unique<YSActionItem>(action, detailsDoc));
    }
    (open ? rootOpen : rootClose) = header.get();
    // The header's address is noted above, before this move leaves the local pointer empty. The
    // tree owns the header from here on.
    root->addChild(std::move(header));
  }
  model()->setRoot(std::move(root));
  outlineActions()->expandAll();
  if (model()->rowCount() > 0)
    outlineActions()->setCurrentIndex(model()->index(0, 0));
}

// Answers null, with the outputs untouched, unless exactly one usable row is selected. A header
// gives index -1; the second action under the close header gives open false and index 1.
YSActionBaseItem* YSPageActionController::getSelectedAction(bool* open, int32_t* index) const
{
  const QModelIndexList rows = outlineActions()->selectionModel()->selectedRows();
  if (rows.size() != 1)
    return nullptr;
  YSActionBaseItem* item = model()->itemAt(rows.front());
  if (!item)
    return nullptr;
  for (YSActionBaseItem* header : {rootOpen, rootClose}) {
    if (!header)
      continue;
    const bool isOpen = header == rootOpen;
    if (item == header) {
      *open = isOpen;
      *index = -1;
      return item;
    }
    // Only a header's direct children count as actions. Rows nested deeper and the placeholder
    // fall through to null.
    if (item->parentItem() == header && !dynamic_cast<YSActionVariesItem*>(item)) {
      *open = isOpen;
      *index = static_cast<int32_t>(header->indexOfChild(item));
      return item;
    }
  }
  return nullptr;
}

void YSPageActionController::updateButtonState()
{
  if (!isEnabled())
    return;
  bool open = true;
  int32_t index = -1;
  YSActionBaseItem* item = getSelectedAction(&open, &index);
  // Delete also works on a header, where it removes the whole chain; the other buttons need an
  // action.
  btnDel()->setEnabled(item != nullptr);
  const int64_t count = item && index >= 0 ? item->parentItem()->numberOfChildren() : 0;
  btnEdit()->setEnabled(item && index >= 0);
  // With three actions, index 0 can only go down, 2 only up, and 1 both ways.
  btnUp()->setEnabled(item && index > 0);
  btnDown()->setEnabled(item && index >= 0 && index < count - 1);
}

void YSPageActionController::selectAction(bool open, int32_t index)
{
  YSActionBaseItem* header = open ? rootOpen : rootClose;
  // A trigger without a header gives an invalid index, and the selection stays as it is.
  const QModelIndex row = header ? model()->indexOf(header->childAtIndex(index)) : QModelIndex();
  if (!row.isValid())
    return;
  outlineActions()->setCurrentIndex(row);
  outlineActions()->scrollTo(row);
}

void YSPageActionController::addClicked()
{
  const std::vector<int32_t> pages = selectedPages();
  const int chosen = popupActions()->currentIndex();
  if (pages.empty() || chosen < 0 || chosen >= types().size() || popupTrigger_->currentIndex() < 0)
    return;
  const bool open = popupTrigger_->currentIndex() == 0;
  // Refused when the pages' chains differ for this trigger.
  if (open ? bOpenVaries : bCloseVaries) {
    AVAlertNoteString(localized("action_add_forbidden"));
    return;
  }
  const QString type = types()[chosen];
  // An empty type stands for the go-to action, which is finished in pageGoToDone() and not here.
  if (type.isEmpty()) {
    if (DVDocIsExternal(doc_)) {
      AVAlertNoteString(localized("error_operation_not_permitted"));
      return;
    }
    // The context now belongs to the callback, which frees it. Trigger and pages are fixed at this
    // moment.
    DVDocCreateGoToAction(doc_, 1, &pageGoToDone, new GoToContext{open, pages});
    return;
  }
  std::vector<DDAction> actions{YuNullAction()};
  if (YuSetAction(doc_, &actions, DUAtomFromString(type.toLatin1().constData()), 1) &&
      YuActionIsValid(actions.front()))
    AddPageAction(doc_, actions.front(), open, pages);
  // The pages hold copies, so this one is destroyed here, also when YuSetAction() returned false
  // but left a valid action behind.
  if (YuActionIsValid(actions.front()))
    CallInEngineFrame([&] { DDActionDestroy(actions.front()); });
}

void YSPageActionController::delClicked()
{
  bool open = true;
  int32_t index = -1;
  const std::vector<int32_t> pages = selectedPages();
  if (pages.empty() || !getSelectedAction(&open, &index))
    return;
  const DDDoc pd = DVDocGetDDDoc(doc_);
  const bool recorded =
      changeEach(doc_, kPageHisActionDelete, open, pages,
                 [&](DDAction current, DDAction* next, YSPageHisDataItem_Action& item) {
                   // A header is selected, so the page loses its whole chain. This works for
                   // differing chains too, as each page records its own.
                   if (index < 0) {
                     // Nothing to remove on this page; false keeps it out of the undo record.
                     if (!DDActionIsValid(current))
                       return false;
                     // The chain leaves the page and stays with the record.
                     item.oldact = YuPDActionCopy(pd, current);
                     *next = YuNullAction();
                     return true;
                   }
                   // The copy has to precede the deletion, which works on the page's current
                   // chain.
                   item.oldact = YuPDActionCopy(pd, current);
                   *next = YuPDActionDelete(current, index);
                   return true;
                 });
  if (recorded)
    ShowThumbProperty(doc_, false);
}

void YSPageActionController::editClicked()
{
  bool open = true;
  int32_t index = -1;
  const std::vector<int32_t> pages = selectedPages();
  if (pages.empty() || !getSelectedAction(&open, &index) || index < 0)
    return;
  const DDDoc pd = DVDocGetDDDoc(doc_);
  std::vector<DDAction> actions{YuNullAction()};
  DUAtom subtype = 0;
  CallInEngineFrame([&] {
    // The first page can speak for all: an action row can be selected only when the chains don't
    // differ. Editing a copy leaves the pages untouched if the user gives up.
    const DDAction current = YuPDActionGetAt(GetPageAction(pd, pages.front(), open), index);
    actions.front() = YuPDActionCopy(pd, current);
    // S is the entry that names an action's type in PDF; it tells YuSetAction() what kind of
    // action to edit.
    subtype = DabNameValue(DabDictGet(DDActionGetDabObj(current), DUAtomFromString("S")));
  });
  if (YuActionIsValid(actions.front()) && YuSetAction(doc_, &actions, subtype, 1)) {
    const DDAction edited = actions.front();
    const bool recorded =
        changeEach(doc_, kPageHisActionEdit, open, pages,
                   [&](DDAction current, DDAction* next, YSPageHisDataItem_Action& item) {
                     item.oldact = YuPDActionCopy(pd, current);
                     // Replaces by deleting and inserting at the same index: with A, B, C and
                     // index 1, A, C remains and the edited copy goes back in between. If it was
                     // the only action, nothing valid remains and the copy becomes the chain.
                     const DDAction rest = YuPDActionDelete(current, index);
                     const DDAction copy = YuPDActionCopy(pd, edited);
                     *next = DDActionIsValid(rest) ? YuPDActionInsert(rest, index, copy) : copy;
                     return true;
                   });
    if (recorded)
      ShowThumbProperty(doc_, false);
  }
  // Reached after a successful edit and after an abandoned one; the pages got copies, so the
  // working action is destroyed either way.
  if (YuActionIsValid(actions.front()))
    CallInEngineFrame([&] { DDActionDestroy(actions.front()); });
}

void YSPageActionController::moveAction(bool up)
{
  bool open = true;
  int32_t index = -1;
  const std::vector<int32_t> pages = selectedPages();
  // Only a missing action is refused here. The ends of the chain are covered by
  // updateButtonState(), which turns off up on the first action and down on the last.
  if (pages.empty() || !getSelectedAction(&open, &index) || index < 0)
    return;
  const DDDoc pd = DVDocGetDDDoc(doc_);
  const bool recorded =
      changeEach(doc_, up ? kPageHisActionMoveUp : kPageHisActionMoveDown, open, pages,
                 [&](DDAction current, DDAction* next, YSPageHisDataItem_Action& item) {
                   item.oldact = YuPDActionCopy(pd, current);
                   *next = up ? YuPDActionUp(current, index) : YuPDActionDown(current, index);
                   return true;
                 });
  // Passes on the trigger and the action's new place: moving index 2 up gives 1, moving it down
  // gives 3.
  if (recorded)
    ShowThumbPropertyEx(doc_, false, open, up ? index - 1 : index + 1);
}
