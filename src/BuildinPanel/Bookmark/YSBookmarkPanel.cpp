/*
 * Shows the bookmark tree of one document view and turns clicks, keys and title edits into engine
 * calls. An edited title goes to the engine, and the row changes only when the model is told of
 * it. Opening or closing a row by hand writes that state to the engine under the model's
 * notification lock. Changes that can affect the column width only raise a flag, which a timer
 * that runs while the panel is shown turns into one measuring pass. A removal is prepared in
 * noteRemoval and finished in the rowsRemoved handler, which selects a row again.
 */
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBmItemDelegate.h"
#include "BuildinPanel/Bookmark/YSBmScrollBar.h"
#include "BuildinPanel/Bookmark/YSBmSelectionModel.h"
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkHooks.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/YuErrorMessage.h"
#include "DocCore/BookmarkAccess.h"
#include "DocCore/BookmarkHistory.h"
#include "DocCore/YSBmHisData.h"
#include "DocCore/YSDocBookmarkOps.h"
#include "JavaScript/ESHFT.h"
#include "Menu/DVMenuPopUp.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

constexpr int kIndentation = 18;
// However many changes fall between two ticks, the rows are measured at most once per 200 ms.
constexpr int kTimerMs = 200;

// Runs one step of performing a bookmark; an engine error shows its message
// and ends only that step.
template <class Step> void performStep(Step step)
{
  DURING
  step();
  HANDLER
  YuShowErrorMessage();
  END_HANDLER
}

// The latest panel made for each document view.
std::map<DVDoc, YSBookmarkPanel*>& panels()
{
  // Never freed, so the map is still there for a panel destroyed while the program exits.
  static auto* map = new std::map<DVDoc, YSBookmarkPanel*>;
  return *map;
}

} // namespace

YSBookmarkPanel* YSBookmarkPanel::ofDocument(DVDoc doc)
{
  const auto found = panels().find(doc);
  return found != panels().end() ? found->second : nullptr;
}

// model_ is built from pdDoc_, and C++ initialises members in the order the class declares them,
// so pdDoc_ has to stay declared ahead of model_.
YSBookmarkPanel::YSBookmarkPanel(DVDoc doc, QWidget* parent)
    : QWidget(parent), doc_(doc), pdDoc_(doc ? DVDocGetDDDoc(doc) : nullptr),
      untitledName_(UntitledBookmarkName()), model_(new YSBmTreeModel(pdDoc_, this)),
      tree_(new YSBookmarkTree(this))
{
  initialize();
  if (doc_)
    panels()[doc_] = this;
}

YSBookmarkPanel::~YSBookmarkPanel()
{
  // A newer panel for the same document may have taken over the entry, which must then stay. A
  // panel without a document was never entered.
  if (const auto found = panels().find(doc_); found != panels().end() && found->second == this)
    panels().erase(found);
  killTimer();
  // A title being edited is committed while the panel is still whole; what
  // the tree and model report while the children go reaches no one.
  if (QWidget* focus = QApplication::focusWidget(); focus && tree_->isAncestorOf(focus))
    focus->clearFocus();
  // This has to follow the commit above, since titleEdited reaches the panel over the first of
  // these connections.
  disconnect(model_, nullptr, this, nullptr);
  disconnect(tree_, nullptr, this, nullptr);
  if (tree_->selectionModel())
    disconnect(tree_->selectionModel(), nullptr, this, nullptr);
}

DVDoc YSBookmarkPanel::getAVDoc() const
{
  return model_->getAVDoc();
}

YSBmItem* YSBookmarkPanel::root() const
{
  return model_->root();
}

YSBmItem* YSBookmarkPanel::lookup(DDBookmark bookmark)
{
  return model_->lookup(bookmark);
}

YSBmItem* YSBookmarkPanel::find(DDBookmark bookmark)
{
  return model_->find(bookmark);
}

void YSBookmarkPanel::initialize()
{
  tree_->setModel(model_);
  // setModel gives the tree a selection model of its own, and setSelectionModel does not delete
  // the one it replaces. So the order is setModel, replace, delete, and only then connect to
  // selectionChanged.
  QItemSelectionModel* previous = tree_->selectionModel();
  tree_->setSelectionModel(new YSBmSelectionModel(model_, tree_));
  delete previous;
  tree_->setItemDelegate(new YSBmItemDelegate(tree_));
  tree_->setHeaderHidden(true);
  // A stretched last section would override the width that updateColumnWidth sets.
  tree_->header()->setStretchLastSection(false);
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Qt opens no editor by itself; editing starts only where renameBookmark calls edit, after the
  // callers' permission checks.
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setIndentation(kIndentation);
  // Qt then takes one row's height for all of them, so the delegate must not give rows different
  // heights.
  tree_->setUniformRowHeights(true);
  tree_->setAttribute(Qt::WA_MacShowFocusRect, false);
  tree_->setHorizontalScrollBar(new YSBmScrollBar(Qt::Horizontal, tree_));
  tree_->setVerticalScrollBar(new YSBmScrollBar(Qt::Vertical, tree_));
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Only the title is highlighted, by the delegate.
  QPalette palette = tree_->palette();
  palette.setColor(QPalette::Highlight, Qt::transparent);
  tree_->setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree_);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  connect(tree_, &QTreeView::clicked, this, &YSBookmarkPanel::singleClicked);
  connect(tree_, &QTreeView::doubleClicked, this, &YSBookmarkPanel::doubleClicked);
  connect(tree_, &QTreeView::expanded, this, &YSBookmarkPanel::itemDidExpand);
  connect(tree_, &QTreeView::collapsed, this, &YSBookmarkPanel::itemDidCollapse);
  // Each change of selection refreshes the property sheet's data but passes false for showing it.
  connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { properties(false); });
  connect(model_, &YSBmTreeModel::expandRequested, this, &YSBookmarkPanel::applyExpand);
  // cutItems_ holds plain node pointers, and the nodes of the former tree may be gone by now.
  connect(model_, &YSBmTreeModel::rootReplaced, this, [this] {
    cutItems_.clear();
    expandTopLevel();
  });
  connect(model_, &YSBmTreeModel::nodeAboutToBeRemoved, this, &YSBookmarkPanel::noteRemoval);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
    bNeedUpdate_ = true;
    // The noted row is used once and cleared before selecting. If the selected row 3 was removed,
    // the row that moved up to 3 is selected, or the last one if there are fewer.
    const int row = removedFocusRow_;
    removedFocusRow_ = -1;
    if (row >= 0)
      selectRow(row);
  });
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { bNeedUpdate_ = true; });
  connect(model_, &YSBmTreeModel::nodeUpdated, this, [this] { bNeedUpdate_ = true; });
  connect(model_, &YSBmTreeModel::titleEdited, this, &YSBookmarkPanel::controlTextDidEndEditing);
  connect(&timer_, &QTimer::timeout, this, &YSBookmarkPanel::updateTimerMethod);

  // Comes after the connections: every expansion must reach itemDidExpand, which opens the deeper
  // levels.
  expandTopLevel();
}

void YSBookmarkPanel::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  // A width change flagged while the panel was hidden is handled at the first tick after this.
  startTimer();
}

void YSBookmarkPanel::hideEvent(QHideEvent* event)
{
  QWidget::hideEvent(event);
  killTimer();
}

void YSBookmarkPanel::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  bNeedUpdate_ = true;
}

void YSBookmarkPanel::startTimer()
{
  timer_.start(kTimerMs);
}

void YSBookmarkPanel::killTimer()
{
  timer_.stop();
}

void YSBookmarkPanel::updateTimerMethod()
{
  if (!bNeedUpdate_)
    return;
  updateColumnWidth();
  bNeedUpdate_ = false;
}

// Starts from the viewport width less 5 and grows to the widest row on screen, counted from its
// indented left edge. With a viewport of 200 the start is 195; a row at 36 that needs 180 makes
// the column 216, and the horizontal scroll bar appears. A negative result, as without a viewport,
// becomes 0.
void YSBookmarkPanel::updateColumnWidth()
{
  QWidget* viewport = tree_->viewport();
  int width = viewport ? viewport->width() - 5 : -5;
  // Only the rows on screen are measured.
  const int bottom = viewport ? viewport->height() : 0;
  QStyleOptionViewItem option;
  option.font = tree_->font();
  // Starts at the row at the top edge and ends after the last row or at the first one below the
  // viewport.
  for (QModelIndex row = tree_->indexAt(QPoint(0, 0)); row.isValid();
       row = tree_->indexBelow(row)) {
    const QRect rect = tree_->visualRect(row);
    if (rect.top() > bottom)
      break;
    option.rect = rect;
    width = std::max(width, rect.left() + tree_->itemDelegate()->sizeHint(option, row).width());
  }
  tree_->setColumnWidth(0, std::max(width, 0));
}

// Invalid for no row and also for several, so the commands built on it work on exactly one
// bookmark.
QModelIndex YSBookmarkPanel::selectedIndex() const
{
  const QModelIndexList rows = tree_->selectionModel()->selectedRows();
  return rows.size() == 1 ? rows.first() : QModelIndex();
}

QList<DDBookmark> YSBookmarkPanel::selectedBookmarks() const
{
  QList<DDBookmark> bookmarks;
  for (const YSBmItem* node : selectedItems())
    bookmarks.append(node->pdBookmark());
  return bookmarks;
}

QList<YSBmItem*> YSBookmarkPanel::selectedItems() const
{
  // Qt does not promise selected rows in the order shown, so several are sorted by their place on
  // screen. A row that is not shown has place -1 and sorts first. Each comparison searches the
  // list, which is slow for large selections.
  QModelIndexList rows = tree_->selectionModel()->selectedRows();
  if (rows.size() > 1) {
    const QModelIndexList shown = tree_->shownRows();
    std::sort(rows.begin(), rows.end(), [&](const QModelIndex& a, const QModelIndex& b) {
      return shown.indexOf(a) < shown.indexOf(b);
    });
  }
  QList<YSBmItem*> items;
  for (const QModelIndex& row : rows)
    if (YSBmItem* node = model_->itemOf(row))
      items.append(node);
  return items;
}

// Returns the topmost selected row, counted over the rows shown, or -1 if none is. The number
// holds only until a row opens, closes, comes or goes.
int YSBookmarkPanel::getFocusItem() const
{
  const QModelIndexList rows = tree_->selectionModel()->selectedRows();
  if (rows.isEmpty())
    return -1;
  const QModelIndexList shown = tree_->shownRows();
  int first = -1;
  for (const QModelIndex& row : rows) {
    const int at = static_cast<int>(shown.indexOf(row));
    if (at >= 0 && (first < 0 || at < first))
      first = at;
  }
  return first;
}

void YSBookmarkPanel::RestoreFocusItem(int row)
{
  selectRow(row);
}

void YSBookmarkPanel::selectRow(int row)
{
  const QModelIndexList shown = tree_->shownRows();
  if (row < 0 || shown.isEmpty())
    return;
  // A row past the end becomes the last one: row 7 with five rows shown selects row 4.
  const QModelIndex index = shown.at(std::min<qsizetype>(row, shown.size() - 1));
  tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

bool YSBookmarkPanel::canGotoBookmark() const
{
  return selectedIndex().isValid();
}

void YSBookmarkPanel::gotoBookmark()
{
  // Without a single selected row the item is null, which performAction ignores.
  performAction(model_->itemOf(selectedIndex()));
}

bool YSBookmarkPanel::canRenameBookmark() const
{
  const DVDoc doc = getAVDoc();
  return doc && !DVDocIsReadOnly(doc) &&
         DVDocPermRequest(doc, DD_PERM_OBJ_BOOKMARK, DD_PERM_OPR_MODIFY) &&
         selectedIndex().isValid();
}

void YSBookmarkPanel::renameBookmark()
{
  const QModelIndex index = selectedIndex();
  // A widget on the row means its editor is already open, and a second edit is not started.
  if (!index.isValid() || tree_->indexWidget(index))
    return;
  tree_->scrollTo(index);
  tree_->edit(index);
}

void YSBookmarkPanel::selectAll()
{
  tree_->selectAll();
}

bool YSBookmarkPanel::canDeselectAll() const
{
  return tree_->selectionModel()->hasSelection();
}

void YSBookmarkPanel::deselectAll()
{
  tree_->clearSelection();
}

bool YSBookmarkPanel::canExpandTopLevel() const
{
  const int count = model_->rowCount();
  for (int i = 0; i < count; ++i)
    if (model_->rowCount(model_->index(i, 0)) > 0)
      return true;
  return false;
}

bool YSBookmarkPanel::someTopLevelExpanded() const
{
  const int count = model_->rowCount();
  for (int i = 0; i < count; ++i)
    if (tree_->isExpanded(model_->index(i, 0)))
      return true;
  return false;
}

void YSBookmarkPanel::expandTopLevel(bool expand)
{
  const int count = model_->rowCount();
  for (int i = 0; i < count; ++i)
    applyExpand(model_->index(i, 0), expand);
}

// Follows each item's own open state, unlike the overload above, which forces one state on all
// top-level rows.
void YSBookmarkPanel::expandTopLevel()
{
  const int count = model_->rowCount();
  for (int i = 0; i < count; ++i) {
    const QModelIndex index = model_->index(i, 0);
    if (YSBmItem* node = model_->itemOf(index))
      applyExpand(index, node->isOpen());
  }
}

void YSBookmarkPanel::applyExpand(const QModelIndex& index, bool expand)
{
  if (!index.isValid())
    return;
  if (expand)
    tree_->expand(index);
  else if (tree_->isExpanded(index))
    tree_->collapse(index);
}

namespace {

// How many levels open items expand by themselves: the depth to which the
// engine follows nested document structure.
constexpr int kMaxOpenDepth = 200;

} // namespace

void YSBookmarkPanel::itemDidExpand(const QModelIndex& index)
{
  YSBmItem* node = model_->itemOf(index);
  if (!node)
    return;
  // When the engine asked for the expansion, the item is already open and nothing is written back.
  // Otherwise the lock is up just for the write, marking the resulting notification as the panel's
  // own doing.
  if (!node->isOpen()) {
    model_->lockNotification(1);
    OpenBookmarkWhileReading(pdDoc_, node->pdBookmark(), true);
    model_->lockNotification(0);
    node->forgetOpenState();
  }
  // The open part of the subtree shows again, from the children's own
  // engine states. Each expansion reports itself here at once: the levels
  // are worked through from a list, not by recursion, down to the
  // structure depth limit, and an item that is its own ancestor (a file's
  // outline may loop back up) is not expanded by itself.
  pendingExpansions_.append(QPersistentModelIndex(index));
  // applyExpand below makes the tree emit expanded, which calls this method again. The inner call
  // only adds its row to the list and leaves the work to the outer loop.
  if (expandingOpenItems_)
    return;
  expandingOpenItems_ = true;
  while (!pendingExpansions_.isEmpty()) {
    // The stored index is persistent, so it turns invalid if its row goes away before its turn,
    // and the entry is skipped.
    const QModelIndex parent = pendingExpansions_.takeFirst();
    YSBmItem* parentNode = parent.isValid() ? model_->itemOf(parent) : nullptr;
    if (!parentNode)
      continue;
    // Counts the item and all its ancestors including the root: a top-level row has depth 2. Open
    // children are expanded for depths up to 199; under an item at 200 they stay closed.
    int depth = 0;
    for (const YSBmItem* up = parentNode; up; up = up->parent())
      ++depth;
    const int count = parentNode->numberOfChildren();
    for (int i = 0; i < count; ++i) {
      const QModelIndex child = model_->index(i, 0, parent);
      YSBmItem* childNode = model_->itemOf(child);
      if (!childNode)
        continue;
      // Compares the child with its parent and every ancestor above, since a looping outline gives
      // new nodes for the same bookmark.
      bool loops = false;
      for (const YSBmItem* up = parentNode; up && !loops; up = up->parent())
        loops = DDBookmarkEqual(up->pdBookmark(), childNode->pdBookmark());
      applyExpand(child, childNode->isOpen() && !loops && depth < kMaxOpenDepth);
    }
  }
  expandingOpenItems_ = false;
}

void YSBookmarkPanel::itemDidCollapse(const QModelIndex& index)
{
  // Qt tells of a collapse only afterwards: an edit of the single selected
  // row is applied here.
  if (tree_->isEditing())
    completeEditingTitle(true);
  YSBmItem* node = model_->itemOf(index);
  // Nothing is written when the engine already has the item closed, as after a collapse it asked
  // for.
  if (!node || !node->isOpen())
    return;
  model_->lockNotification(1);
  OpenBookmarkWhileReading(pdDoc_, node->pdBookmark(), false);
  model_->lockNotification(0);
  node->forgetOpenState();
}

bool YSBookmarkPanel::canProperties() const
{
  const DVDoc doc = getAVDoc();
  return doc && DVDocPermRequest(doc, DD_PERM_OBJ_BOOKMARK, DD_PERM_OPR_MODIFY) &&
         tree_->selectionModel()->hasSelection();
}

void YSBookmarkPanel::properties(bool show)
{
  const DVDoc doc = getAVDoc();
  if (!doc)
    return;
  // With nothing selected or no right to modify, the sheet is disabled, so it does not go on
  // offering the former bookmarks.
  if (!canProperties()) {
    DVDocDisableProperty(doc);
    return;
  }
  auto* state = static_cast<YSBmPropertyState*>(DVDocGetDVProperty(doc, kBookmarkPropertyType));
  if (!state)
    return;
  QList<DDBookmark> bookmarks;
  for (YSBmItem* node : selectedItems())
    bookmarks.append(node->pdBookmark());
  // Either page may be missing. Both receive the whole selection in the order shown.
  for (YSBmPropertyPage* page : {state->apPage(), state->actionPage()}) {
    if (!page)
      continue;
    page->setEnabled(true);
    page->setData(doc, bookmarks);
  }
  DVDocShowProperty(doc, kBookmarkPropertyType, show);
}

bool YSBookmarkPanel::canSetDefaultAP() const
{
  return tree_->selectionModel()->hasSelection();
}

void YSBookmarkPanel::setDefaultAP()
{
  const QList<YSBmItem*> items = selectedItems();
  if (items.isEmpty())
    return;
  // With several rows selected, the topmost one supplies the defaults.
  YSBmItem* node = items.first();
  DVAppSetPrefNSColor("Bookmark", "TextColor", node->color());
  DVAppSetPrefBool("Bookmark", "BoldText", node->isBold());
  DVAppSetPrefBool("Bookmark", "ItalicText", node->isItalic());
}

// Performs the bookmark's action between a begin and an end event for scripts. Each stage is a
// separate step, so an engine error in one is shown to the user and the later ones still run.
void YSBookmarkPanel::performAction(YSBmItem* node)
{
  if (!node)
    return;
  // Only the handle is used from here on, because a script or the action itself may change the
  // outline and destroy the node.
  const DDBookmark bookmark = node->pdBookmark();
  DDAction action{};
  bool valid = false;
  performStep([&] {
    action = DDBookmarkGetAction(bookmark);
    valid = DDBookmarkIsValid(bookmark) && DDActionIsValid(action);
  });
  if (!valid)
    return;
  // Once the action has run, only local values are read, not the panel's members.
  const DDDoc pd = pdDoc_;
  const HFT scripts = gESHFT;
  const auto begin = ESHFTEntry<ESBeginEventProc>(scripts, kESBeginEvent);
  const auto end = ESHFTEntry<ESEndEventProc>(scripts, kESEndEvent);
  ESEventRec event{};
  event.size = sizeof event;
  event.type = ASTextFromString(QStringLiteral("Bookmark"));
  event.name = ASTextFromString(QStringLiteral("MouseUp"));
  // Stays false if the scripting entry is missing or the begin call fails, so no end is sent
  // without its begin. The action runs either way.
  bool begun = false;
  if (begin)
    performStep([&] {
      begin(pd, &event);
      begun = true;
    });
  YSBmActionContext context{};
  context.size = sizeof context;
  performStep([&] {
    context.object = DDBookmarkGetDabObj(bookmark);
    context.type = DUAtomFromString("Bookmark");
    context.name = DUAtomFromString("Mouse Up");
    DVDocPerformActionEx(getAVDoc(), action, &context);
  });
  // An event that was begun is always ended, also after a failed action.
  if (begun && end)
    performStep([&] { end(pd); });
  // The method owns both texts. They must last until the end event has been sent, and an error
  // caught in a step does not skip this.
  DUTextDestroy(event.type);
  DUTextDestroy(event.name);
}

void YSBookmarkPanel::renameBookmark(YSBmItem* node, const QString& title)
{
  if (!node)
    return;
  RenameBookmark(getAVDoc(), node->pdBookmark(), title);
}

void YSBookmarkPanel::controlTextDidEndEditing(YSBmItem* node, const QString& text)
{
  // An emptied or unchanged title causes no rename, so it leaves no change in the document.
  if (!node || text.isEmpty() || text == node->title())
    return;
  renameBookmark(node, text);
}

// Takes the editor to be on the single selected row; with none or several selected it does
// nothing. The overload below finds the row from the node instead.
void YSBookmarkPanel::completeEditingTitle(bool commit)
{
  if (selectedIndex().isValid())
    completeEditing(getFocusItem(), commit);
}

void YSBookmarkPanel::completeEditingTitle(YSBmItem* node, bool commit)
{
  // Finding the row walks every shown row: only worth it while editing.
  if (tree_->isEditing())
    completeEditing(tree_->rowOf(model_->indexOf(node)), commit);
}

void YSBookmarkPanel::completeEditing(int row, bool commit)
{
  if (row < 0 || !tree_->isEditing())
    return;
  const QModelIndexList shown = tree_->shownRows();
  if (row >= shown.size())
    return;
  // Only the row that holds the editor has a widget, so any other row number ends here without
  // effect.
  QWidget* editor = tree_->indexWidget(shown.at(row));
  if (!editor)
    return;
  QAbstractItemDelegate* delegate = tree_->itemDelegate();
  // The view listens to these two delegate signals. The text must be committed first, since
  // closing releases the editor that holds it; without the commit the edit is discarded.
  if (commit)
    emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void YSBookmarkPanel::selectBookmark(DDBookmark bookmark)
{
  YSBmItem* node = lookup(bookmark);
  if (!node || node == root())
    return;
  // Collected from the bookmark upwards but opened from the top down: for C in B in A, first A,
  // then B. Only then does the row have a place to scroll to. The root has no row and is left out.
  QList<YSBmItem*> ancestors;
  for (YSBmItem* up = node->parent(); up && up != root(); up = up->parent())
    ancestors.prepend(up);
  for (YSBmItem* up : ancestors)
    tree_->expand(model_->indexOf(up));
  const QModelIndex index = model_->indexOf(node);
  if (!index.isValid())
    return;
  tree_->scrollTo(index);
  tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

void YSBookmarkPanel::resetCutBookmark(YSBmItem* node)
{
  if (!node)
    return;
  node->setCut(false);
  // In a removal the whole subtree goes with the node, so the list must lose the pointers to its
  // descendants too.
  cutItems_.removeIf([node](YSBmItem* item) { return item == node || node->isAncestorOf(item); });
}

// Runs while the node is still in the tree. The editor is closed first, without a commit, so no
// title is sent for a bookmark that is going away. The selected row is noted last, for the
// rowsRemoved handler.
void YSBookmarkPanel::noteRemoval(YSBmItem* node)
{
  completeEditingTitle(node, false);
  resetCutBookmark(node);
  removedFocusRow_ = getFocusItem();
}

void* YSBookmarkPanel::popupMenu() const
{
  const YSBookmarkHooks& hooks = BookmarkHooks();
  // The menu's commands work on the selection, so without one there is no menu, just as when no
  // hook is installed.
  if (!hooks.popupMenu || !tree_->selectionModel()->hasSelection())
    return nullptr;
  return hooks.popupMenu();
}

void YSBookmarkPanel::popUpMenu(const QPoint& globalPos)
{
  if (void* menu = popupMenu())
    DVMenuDoPopUp(static_cast<_t_DVMenu>(menu), static_cast<int16_t>(globalPos.x()),
                  static_cast<int16_t>(globalPos.y()), 0, 0);
}

// A click on a newly selected row follows the bookmark; a click on the row that was already the
// only one selected edits its title. With B selected, a first click on A goes to A and a second
// one renames it. If renaming is not allowed, the second click does nothing. A click that leaves
// several rows selected is ignored.
void YSBookmarkPanel::singleClicked(const QModelIndex& index)
{
  if (tree_->isActionSuppressed())
    return;
  const QModelIndex clicked = index.siblingAtColumn(0);
  if (selectedIndex() != clicked || !clicked.isValid())
    return;
  const QModelIndexList& old = tree_->oldSelectedRowIndexes();
  if (old.size() == 1 && old.first() == clicked) {
    if (canRenameBookmark())
      renameBookmark();
  } else {
    gotoBookmark();
  }
}

void YSBookmarkPanel::doubleClicked(const QModelIndex& index)
{
  // The click before it may have opened the editor already; renameBookmark then returns at once.
  if (selectedIndex() == index.siblingAtColumn(0) && canRenameBookmark())
    renameBookmark();
}

void YSBookmarkPanel::rightMouseDown(const QModelIndex& index)
{
  // A press inside the selection keeps it, so the menu applies to all its rows. A press on another
  // row selects just that row.
  if (index.isValid() && !tree_->selectionModel()->isSelected(index))
    tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
}

void YSBookmarkPanel::keyDown(QKeyEvent* event)
{
  // Keys belong to the editor while a title is edited; otherwise Backspace in the text could
  // delete the bookmark.
  if (tree_->isEditing())
    return;
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Keys do not pass through a menu that could be greyed out, so each command checks here
    // whether it is allowed.
    if (canGotoBookmark())
      gotoBookmark();
    break;
  case Qt::Key_Delete:
  case Qt::Key_Backspace:
    if (canDelBookmark())
      delBookmark();
    break;
  case Qt::Key_F2:
    if (canRenameBookmark())
      renameBookmark();
    break;
  default:
    break;
  }
}
