/*
 * Shows the attachments of one document as a table and carries out the commands on the selected
 * rows. The table view turns keys and mouse buttons into signals, and the panel answers them by
 * asking the can... methods or opening the menu. Rows come from two directions: a full reload
 * reads them from the document, while annotation changes reported by the subscription add, drop or
 * refresh single rows. Commands work on copies of the rows, because a command can change the model
 * while it runs. After adding, removing or editing a description, the panel calls
 * ReloadAllAttachPanels for the same document.
 */
#include "BuildinPanel/Attachment/YSAttachmentPanel.h"

#include "BuildinPanel/Attachment/AttachAdd.h"
#include "BuildinPanel/Attachment/AttachFile.h"
#include "BuildinPanel/Attachment/AttachOpen.h"
#include "BuildinPanel/Attachment/AttachmentPanel.h"
#include "BuildinPanel/Attachment/YSAttachDescDlg.h"
#include "BuildinPanel/Attachment/YSAttachHistory.h"
#include "BuildinPanel/Attachment/YSAttachmentModel.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/YuFileDialog.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Object and operation passed to DVDocPermRequest before an annotation row counts as editable.
constexpr int32_t kPermObjAnnot = 6;
constexpr int32_t kPermModify = 4;
// A mask for the annotation's flags: 132 & 128 gives 128, so that annotation is locked, while 4 &
// 128 gives 0.
constexpr int32_t kAnnotLocked = 128;
constexpr int kColumnWidth = 150;
constexpr int kHeaderHeight = 30;
// Entry 2 of the annotation services table deletes an annotation and
// answers its undo data.
constexpr int kAnnotDeleteWithUndo = 2;
using DeleteWithUndoProc = void* (*)(DVDoc doc, int32_t page, DDAnnot annot);

// A link or file of that name in the folder, followed or not.
bool entryExists(const QString& path)
{
  const QFileInfo info(path);
  // exists() follows a link and answers false when the target is gone, so isSymLink() is needed to
  // catch a dangling link. Without it saveMany would take that name as free and export to it
  // without asking.
  return info.exists() || info.isSymLink();
}

} // namespace

// The page number is ignored. The result starts as false and stays so when the engine raises an
// error.
bool IsAnnotInSelection(DVDoc doc, DDAnnot annot, int32_t)
{
  bool inSelection = false;
  CallInEngineFrame([&] {
    // The type has to be checked before the cast below, since what the selection pointer refers to
    // depends on it.
    if (DVDocGetSelectionType(doc) != DUAtomFromString("Authoring"))
      return;
    auto chain = static_cast<DVAuthSelect>(DVDocGetSelection(doc));
    inSelection = chain && DVAuthSelectGetAuthObj(chain, annot);
  });
  return inSelection;
}

// Does nothing for an annotation that is not selected, so callers need not ask first.
void RemoveAnnotFromSelection(DVDoc doc, DDAnnot annot, int32_t pageNum)
{
  if (!IsAnnotInSelection(doc, annot, pageNum))
    return;
  CallInEngineFrame([&] {
    DVAuthSelect made = DVAuthSelectCreateFromAnnot(doc, annot, pageNum);
    // The object made for the call is destroyed here when the document refuses the removal; after
    // a successful one it is left alone.
    if (made && !DVDocRemoveFromSelection(doc, DUAtomFromString("Authoring"), made, 1))
      DVAuthSelectDestroy(made);
  });
}

// Both keys count as delete because the main delete key of a Mac keyboard arrives as Backspace.
// The event stops here and does not reach the table's own key handling.
void YSAttachmentTableView::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
    emit deletePressed();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void YSAttachmentTableView::mousePressEvent(QMouseEvent* event)
{
  // A right press inside the selection keeps it, so that the menu can act on several rows; on
  // another row it selects that row alone. Below the last row rowAt gives -1 and the selection
  // stays. The menu itself waits for the release.
  if (event->button() == Qt::RightButton) {
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0 && !selectionModel()->isRowSelected(row, {}))
      selectRow(row);
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
  // On macOS Qt reports the Control key as MetaModifier, so this is Control-click. The base class
  // runs first, so the selection is already updated when the menu is requested.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier))
    emit menuRequested(event->globalPosition().toPoint());
}

// The right button's release opens the menu at the place of release; the base class does not see
// it.
void YSAttachmentTableView::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() == Qt::RightButton) {
    emit menuRequested(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QTableView::mouseReleaseEvent(event);
}

// A null doc gives a null pdDoc_, and then no changes are observed. Model and table are children
// of the panel, which deletes them.
YSAttachmentPanel::YSAttachmentPanel(DVDoc doc, QWidget* parent)
    : QWidget(parent), dvDoc_(doc), pdDoc_(doc ? DVDocGetDDDoc(doc) : nullptr),
      model_(new YSAttachmentModel(this)), table_(new YSAttachmentTableView(this))
{
  setObjectName(QStringLiteral("AttachmentPanel"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The table takes the keyboard focus by a click and not by tabbing, so the delete keys reach it
  // after the user has clicked in it.
  table_->setFocusPolicy(Qt::ClickFocus);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setFixedHeight(kHeaderHeight);
  table_->horizontalHeader()->setSectionsClickable(true);
  table_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, model_,
          &YSAttachmentModel::clickColumn);
  connect(table_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { doubleClicked(index.row()); });
  connect(table_, &YSAttachmentTableView::deletePressed, this, [this] {
    // The permission test belongs here because remove() checks nothing but that rows are selected.
    // Any other caller of remove() has to ask canRemove() as well.
    if (canRemove())
      remove();
  });
  connect(table_, &YSAttachmentTableView::menuRequested, this,
          [](const QPoint& at) { PopUpAttachmentMenu(at); });
  reloadAttachments();
  // The callback uses this, so the subscription must not outlive the panel. It is the last member
  // declared and is therefore destroyed before the others.
  if (pdDoc_)
    changes_ = YSDocChanges::observe(
        pdDoc_, [this](const YSDocChange& change) { documentChanged(change); });
}

void YSAttachmentPanel::documentChanged(const YSDocChange& change)
{
  // Page changes can shift the page numbers stored in many rows, so these events reload
  // everything. They are tested first: a change that also carries the annotation flag is covered
  // by the reload and not applied twice.
  constexpr uint32_t kReload =
      kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved | kYSDocDidSave;
  if (change.flags & kReload)
    reloadAttachments();
  else if (change.flags & kYSDocAnnots)
    annotChanged(change);
}

// Only file attachments concern the rows; any other annotation leaves the
// rows, their selection and the scroll as they are.
void YSAttachmentPanel::annotChanged(const YSDocChange& change)
{
  CallInEngineFrame([&] {
    if (DDAnnotGetSubtype(change.annot) != DUAtomFromString("FileAttachment"))
      return;
    const DabObj annot = DDAnnotGetDabObj(change.annot);
    switch (change.annotEvent) {
    case kYSAnnotAdded: {
      DDPage page = DDDocAcquirePage(pdDoc_, change.firstPage);
      int32_t index = -1;
      // The inner frame keeps an engine error from skipping the release of the page below. In that
      // case index stays -1 and the row is still added.
      CallInEngineFrame([&] { index = DDPageGetAnnotIndex(page, change.annot); });
      DDPageRelease(page);
      addAnnotAttachment(annot, change.firstPage, index);
      break;
    }
    case kYSAnnotRemoved:
      removeAnnotAttachment(annot);
      break;
    default:
      // Of the changes to an existing annotation, only one to its Contents refreshes the row.
      if (change.annotKey == DUAtomFromString("Contents"))
        updateAnnotAttachment(annot);
      break;
    }
  });
}

// Replaces all rows, so row numbers and item pointers taken earlier must not be used afterwards.
void YSAttachmentPanel::reloadAttachments()
{
  model_->setAttachments(YSAttachmentModel::LoadAttachments(pdDoc_));
}

QList<int> YSAttachmentPanel::selectedRows() const
{
  QList<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    rows.append(index.row());
  // The selection model promises no order. Callers rely on the ascending one, for example to open
  // and save from top to bottom.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void YSAttachmentPanel::selectRows(const QList<int>& rows)
{
  table_->clearSelection();
  // Each row is added to the selection, which was cleared above; the Rows flag extends the index
  // in column 0 over the whole row.
  for (int row : rows)
    table_->selectionModel()->select(model_->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool YSAttachmentPanel::canOpen() const
{
  return selectedRows().size() == 1;
}

bool YSAttachmentPanel::canSave() const
{
  return !selectedRows().isEmpty();
}

bool YSAttachmentPanel::canAdd() const
{
  return AttachmentsAddable(dvDoc_);
}

// An embedded file is editable whenever files can be added. An annotation needs the modify
// permission and must not be locked.
bool YSAttachmentPanel::entryEditable(const YSAttachItem& item) const
{
  if (!item.isAnnot())
    return canAdd();
  if (!DVDocPermRequest(dvDoc_, kPermObjAnnot, kPermModify))
    return false;
  // Starts as true, so an annotation whose flags cannot be read counts as locked.
  bool locked = true;
  CallInEngineFrame(
      [&] { locked = (DDAnnotGetFlags(DDAnnotFromDabObj(item.annot())) & kAnnotLocked) != 0; });
  return !locked;
}

bool YSAttachmentPanel::canEditDesc() const
{
  const QList<int> rows = selectedRows();
  // The size test comes first, so front() is not reached on an empty list.
  return rows.size() == 1 && entryEditable(*model_->item(rows.front()));
}

// An external document, or an empty selection, allows no removal.
bool YSAttachmentPanel::canRemove() const
{
  if (!dvDoc_ || DVDocIsExternal(dvDoc_))
    return false;
  const QList<int> rows = selectedRows();
  if (rows.isEmpty())
    return false;
  // Every selected entry, not the first of each kind: remove takes them
  // all, and would delete a locked annotation selected after another.
  for (int row : rows) {
    if (!entryEditable(*model_->item(row)))
      return false;
  }
  return true;
}

void YSAttachmentPanel::doubleClicked(int row)
{
  if (const YSAttachItem* item = model_->item(row))
    open(*item);
}

// Asks for authorization on each call. The version for the selection asks once for the whole batch
// and then calls OpenAttachFile directly, so that several files do not ask several times.
void YSAttachmentPanel::open(const YSAttachItem& item)
{
  if (AttachmentDocAuthorized(pdDoc_))
    OpenAttachFile(dvDoc_, &item);
}

void YSAttachmentPanel::open()
{
  const QList<int> rows = selectedRows();
  if (rows.isEmpty() || !AttachmentDocAuthorized(pdDoc_))
    return;
  // Copies: opening may reload the rows.
  QList<YSAttachItem> items;
  for (int row : rows)
    items.append(*model_->item(row));
  for (const YSAttachItem& item : items)
    OpenAttachFile(dvDoc_, &item);
}

void YSAttachmentPanel::save()
{
  const QList<int> rows = selectedRows();
  if (rows.isEmpty() || !AttachmentDocAuthorized(pdDoc_))
    return;
  // A single row goes through SaveAttachFile; several rows share one chosen folder.
  if (rows.size() == 1) {
    const YSAttachItem item = *model_->item(rows.front());
    SaveAttachFile(pdDoc_, &item);
    return;
  }
  saveMany(rows);
}

void YSAttachmentPanel::saveMany(const QList<int>& rows)
{
  _t_DVOpenSaveDialogParams params{};
  params.size = sizeof(params);
  DUOwnedText title(
      ASTextFromString(LocalizedString::Lookup(QStringLiteral("title_destination_folder"))));
  // params holds the bare pointer, so title has to live until the dialog has returned.
  params.windowTitle = title.get();
  DUPathName chosen = nullptr;
  if (!DVAppChooseFolderDialog(&params, nullptr, &chosen) || !chosen)
    return;
  DUOwnedPath folderPath(chosen);
  const QString folder = NSStringFromASPath(nullptr, folderPath.get());
  // Links are resolved on both sides of the comparison below. With /tmp on macOS both become
  // /private/tmp, where the plain paths would differ.
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  QList<YSAttachItem> items;
  for (int row : rows)
    items.append(*model_->item(row));
  for (const YSAttachItem& item : items) {
    // One plain component, and it must land inside the folder.
    const QString target = QDir(folder).filePath(AttachSaveName(item.name()));
    // If a name still led into a subfolder, say sub/a.txt, its parent would not equal the chosen
    // folder and the entry would be skipped.
    if (QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath() != canonicalFolder)
      continue;
    DUPathName place = nullptr;
    // A name already taken asks for another place; Cancel skips this one.
    if (!entryExists(target))
      place = ASPathNameFromString(target);
    else if (!YuSaveFileDialog(QString(), QString(), target, &place, 1) || !place)
      continue;
    DUOwnedPath path(place);
    // A failed export shows a note and the loop goes on with the next entry.
    if (!ExportAttachToFile(item.fileSpec(), path.get()))
      AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("attachment_error_savefile_read")));
  }
}

void YSAttachmentPanel::add()
{
  ChooseAttachmentFiles(
      [this](const DUPathName* paths, uint16_t count) { addAttachment(paths, count); });
}

// Returns the number of files embedded, also when the run did not finish.
int YSAttachmentPanel::addAttachment(const DUPathName* paths, uint16_t count)
{
  bool finished = true;
  const QList<YSAttachItem> added = AddAttachmentFiles(dvDoc_, paths, count, &finished);
  // After an unfinished run the rows are read again from the document instead of being appended
  // from the returned list.
  if (!finished) {
    reloadAttachments();
    return int(added.size());
  }
  if (added.isEmpty())
    return 0;
  addAttachments(added);
  ReloadAllAttachPanels(pdDoc_, this);
  return int(added.size());
}

void YSAttachmentPanel::remove()
{
  QList<int> rows = selectedRows();
  if (rows.isEmpty())
    return;
  HFT services = GetAnnotServices();
  auto deleteWithUndo =
      services ? reinterpret_cast<DeleteWithUndoProc>(services[kAnnotDeleteWithUndo]) : nullptr;
  QList<YSAttachItem> removed;
  // Highest row first, so that a removal does not shift the rows still to come. With rows 1 and 4,
  // taking 4 leaves 1 in place; taking 1 first would move the other to 3. items is filled in the
  // same order, so items[i] belongs to rows[i].
  std::sort(rows.begin(), rows.end(), std::greater<>());
  // Copies first: deleting an annotation takes its row away.
  QList<YSAttachItem> items;
  for (int row : rows)
    items.append(*model_->item(row));
  for (qsizetype i = 0; i < items.size(); ++i) {
    const YSAttachItem& item = items[i];
    // Each entry has its own frame, so an engine error ends the work on that entry and the loop
    // continues.
    CallInEngineFrame([&] {
      if (!item.isAnnot()) {
        // The name tree is addressed by key, so an entry without one is left alone.
        if (item.key().isEmpty())
          return;
        DDNameTreeRemove(GetEFNameTree(pdDoc_, 0), item.key().constData(),
                         int32_t(item.key().size()));
        model_->removeRowAt(rows[i]);
        removed.append(item);
        return;
      }
      DDAnnot annot = DDAnnotFromDabObj(item.annot());
      // Must come before the deletion, or the selection would still refer to an annotation that is
      // gone.
      RemoveAnnotFromSelection(dvDoc_, annot, item.pageOfAnnot());
      if (deleteWithUndo) {
        // The undo data is wrapped as an item, so annotations and embedded files share one list.
        // The row is not removed here: the change notification does that through annotChanged.
        if (void* data = deleteWithUndo(dvDoc_, item.pageOfAnnot(), annot))
          removed.append(YSAttachItem(data));
        return;
      }
      DDPage page = DDDocAcquirePage(pdDoc_, item.pageOfAnnot());
      DDPageRemoveAnnot(page, DDPageGetAnnotIndex(page, annot));
      DDPageRelease(page);
    });
  }
  if (removed.isEmpty())
    return;
  // One record holds all the removed entries, not one record for each.
  RecordAttachUndo(dvDoc_, YSAttachHistory::kDelete, pdDoc_, removed);
  ReloadAllAttachPanels(pdDoc_, this);
}

void YSAttachmentPanel::editDesc()
{
  const QList<int> rows = selectedRows();
  if (rows.size() != 1)
    return;
  // Created on first use and then shared by all panels.
  static YSAttachDescDlg* dialog = new YSAttachDescDlg;
  YSAttachItem item = *model_->item(rows.front());
  // Any answer but 1 leaves the description as it was.
  if (dialog->runModal(item.description()) != 1)
    return;
  CallInEngineFrame([&] { item.SetDescription(dialog->getDescription(), DDDocGetDabDoc(pdDoc_)); });
  model_->refreshRow(rows.front());
  ReloadAllAttachPanels(pdDoc_, this);
}

void YSAttachmentPanel::updateAttachItemByFSObj(DabObj fileSpec)
{
  if (DabObjGetType(fileSpec) == DAB_T_NULL)
    return;
  for (int row = 0; row < model_->rowCount(); ++row) {
    bool same = false;
    // One frame for each row: an error in one comparison leaves same false and the search goes on.
    // There is no early exit, so each row with this file specification is refreshed.
    CallInEngineFrame([&] { same = DabObjEqual(model_->item(row)->fileSpec(), fileSpec); });
    if (same)
      model_->refreshRow(row);
  }
}

void YSAttachmentPanel::addAttachments(const QList<YSAttachItem>& items)
{
  model_->append(items);
}

void YSAttachmentPanel::addAttachment(const YSAttachItem& item)
{
  model_->append({item});
}

void YSAttachmentPanel::removeAttachment(qsizetype row)
{
  // A row at or past the end is ignored: with 3 rows, 2 removes the last and 3 does nothing. The
  // comparison comes before the value is narrowed to int.
  if (row < model_->rowCount())
    model_->removeRowAt(int(row));
}

void YSAttachmentPanel::addAnnotAttachment(DabObj annot, int32_t pageNum, int32_t index)
{
  addAttachment(YSAttachItem(annot, pageNum, index));
}

int YSAttachmentPanel::findAnnotAttachment(DabObj annot) const
{
  int found = -1;
  // A single frame surrounds the whole search, so an engine error ends it with -1.
  CallInEngineFrame([&] {
    for (int row = 0; row < model_->rowCount(); ++row) {
      if (DabObjEqual(model_->item(row)->annot(), annot)) {
        found = row;
        return;
      }
    }
  });
  return found;
}

void YSAttachmentPanel::removeAnnotAttachment(DabObj annot)
{
  // An annotation without a row gives -1 and is ignored, so a notice about one that is not listed
  // does no harm.
  const int row = findAnnotAttachment(annot);
  if (row >= 0)
    model_->removeRowAt(row);
}

void YSAttachmentPanel::updateAnnotAttachment(DabObj annot)
{
  const int row = findAnnotAttachment(annot);
  if (row >= 0)
    model_->refreshRow(row);
}
