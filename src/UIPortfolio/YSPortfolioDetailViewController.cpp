/*
 * Runs the list view of a portfolio: a table of the current folder's children below a tool bar, a
 * file bar and the folder path. Rows are read live from the folder, which is held weakly, and
 * columns come from the collection's schema. User actions go to the command delegate, which owns
 * the tree, and changes come back through the On... notifications, which reload the table and
 * restore its selection. The flags isSetSelection_ and isSetSort_ keep the view's own updates from
 * being taken for user input. A click can start editing after a delay, unless a double click, drag
 * or reload cancels it first.
 */
#include "UIPortfolio/YSPortfolioDetailViewController.h"

#include "Common/DragFiles.h"
#include "Document/YSDoc.h"
#include "Items/PortfolioTextFilter.h"
#include "Package/Bars/PackageToolBar.h"
#include "Package/PackageData.h"
#include "Package/PackageInfo.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/AttachTableView.h"
#include "UIPortfolio/FileBarView.h"
#include "UIPortfolio/FileBarViewContainer.h"
#include "UIPortfolio/FolderPathView.h"
#include "UIPortfolio/PortfolioDragSource.h"
#include "UIPortfolio/PortfolioFileStep.h"
#include "UIToolbar/YSToolButtonView.h"

#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The same 49 as the tab's kStripHeight: as a strip the navigator shows this row alone.
constexpr int kToolbarHeight = 49;
constexpr int kFileBarHeight = 32;
constexpr int kThumbnailWidth = 50;
// Indexed like the built-in key texts.
constexpr int kFieldWidth[6] = {200, 200, 150, 100, 150, 100};

// The thumbnail column is made here and has no schema field; the other two must match the schema's
// keys.
const QString kThumbnail = QStringLiteral("thumbnail");
const QString kName = QStringLiteral("Name");
const QString kDescription = QStringLiteral("Description");

// Indexes 2 to 5 are the dates and sizes in cellText, which are taken from the member and cannot
// be typed over. Name and description (0 and 1) and keys that are not built in give false.
bool isFixedColumn(const QString& identifier)
{
  const int index = FieldNameToIndex(identifier.toUtf8().constData());
  return index >= 2 && index <= 5;
}

// Holds at most one waiting call. Scheduling again replaces it and starts the wait afresh.
class TimerCall final : public PortfolioDelayedCall {
public:
  TimerCall()
  {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // The call is moved out before it runs, so it may schedule or cancel on this same object
      // without destroying the function being executed.
      if (auto call = std::exchange(call_, nullptr))
        call();
    });
  }
  void schedule(int milliseconds, std::function<void()> call) override
  {
    call_ = std::move(call);
    timer_.start(milliseconds);
  }
  void cancel() override
  {
    timer_.stop();
    call_ = nullptr;
  }
  bool pending() const override { return timer_.isActive(); }

private:
  QTimer timer_;
  std::function<void()> call_;
};

// Text cells edit in a one-line field; the view takes the text at the end.
class CellDelegate final : public QStyledItemDelegate {
public:
  CellDelegate(YSPortfolioDetailViewController* controller, QObject* parent)
      : QStyledItemDelegate(parent), controller_(controller)
  {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override
  {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const int columns = index.model()->columnCount();
    // Packs row and column into one number, because the editor comes back to EndEditing and
    // CancelEditing without its index. Both unpack it with the model's column count.
    editor->setProperty("tag", index.column() + index.row() * columns);
    const bool name = controller_->tableModel()->identifierAt(index.column()) == kName;
    PortfolioFilterLineEdit(editor, name ? kPortfolioMaxNameLength : -1);
    // Lets CancelEditing find the open editor; closeEditor clears it again.
    controller_->setEditor(editor);
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override
  {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }
  // The model is bypassed on purpose: the text goes through the controller to the delegate, which
  // can refuse a name.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
  {
    controller_->EndEditing(static_cast<QLineEdit*>(editor));
  }

private:
  YSPortfolioDetailViewController* controller_;
};

} // namespace

// Appearance and disappearance of the view.
class DetailViewEvents final : public QObject {
public:
  DetailViewEvents(YSPortfolioDetailViewController* controller, QObject* parent)
      : QObject(parent), controller_(controller)
  {}
  // Returns false in every case, so the view still handles the event itself. The background is
  // painted here because view_ is a plain QWidget without a paintEvent of its own, and looking the
  // colour up per paint follows appearance changes.
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show)
      controller_->appear();
    else if (event->type() == QEvent::Hide)
      controller_->CancelEditing(-1);
    else if (event->type() == QEvent::Paint) {
      QPainter painter(static_cast<QWidget*>(watched));
      painter.fillRect(static_cast<QWidget*>(watched)->rect(), NavTabBackgroundColor());
    }
    return false;
  }

private:
  YSPortfolioDetailViewController* controller_;
};

std::unique_ptr<YSPortfolioDetailViewController>
YSPortfolioDetailViewController::createWithDocument(YSDoc* doc, PortfolioCmdDelegate* delegate)
{
  return std::unique_ptr<YSPortfolioDetailViewController>(
      new YSPortfolioDetailViewController(doc, delegate));
}

// The steps depend on each other: InitializeToolBar creates the toolbarView_ and filesView_ handed
// to the row afterwards, and InitializeTableView needs the table to exist.
YSPortfolioDetailViewController::YSPortfolioDetailViewController(YSDoc* doc,
                                                                 PortfolioCmdDelegate* delegate)
    : mDoc(doc), mDelegate(delegate), view_(new QWidget), editClock_(std::make_unique<TimerCall>())
{
  view_->setObjectName(QStringLiteral("PortfolioDetailView"));
  auto* layout = new QVBoxLayout(view_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* row = new FileBarViewContainer(view_);
  row->setObjectName(QStringLiteral("PortfolioDetailToolBarRow"));
  row->setFixedHeight(kToolbarHeight);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(2, 2, 2, 2);
  rowLayout->setSpacing(0);
  layout->addWidget(row);
  InitializeToolBar(rowLayout);
  row->setToolbar(toolbarView_);
  row->setFilebar(filesView_);
  auto* pathRow = new QWidget(view_);
  pathRow_ = pathRow;
  auto* pathLayout = new QHBoxLayout(pathRow);
  pathLayout->setContentsMargins(8, 0, 8, 0);
  folderPathView_ = new FolderPathView(pathRow);
  folderPathView_->setFixedHeight(28);
  folderPathView_->initialize(mDelegate);
  pathLayout->addWidget(folderPathView_);
  layout->addWidget(pathRow);
  tableView_ = new AttachTableView(view_);
  layout->addWidget(tableView_, 1);
  view_->installEventFilter(new DetailViewEvents(this, view_));
  InitializeTableView();
}

// The timer is stopped first so no edit can start during teardown. The view is deleted here, while
// the members its callbacks and event filter reach through this are still alive; the QPointer is
// already null if a parent widget deleted it earlier.
YSPortfolioDetailViewController::~YSPortfolioDetailViewController()
{
  editClock_->cancel();
  delete view_.data();
}

void YSPortfolioDetailViewController::InitializeToolBar(QHBoxLayout* row)
{
  toolbarView_ = new QWidget(view_);
  toolbarView_->setObjectName(QStringLiteral("PortfolioDetailToolBar"));
  auto* buttons = new QHBoxLayout(toolbarView_);
  buttons->setContentsMargins(0, 0, 0, 0);
  InitPackageToolBar(&toolBar_, buttons, mDoc, mDelegate, kContextMenuFromDetail);
  row->addWidget(toolbarView_, 0, Qt::AlignLeading | Qt::AlignVCenter);
  row->addStretch(1);

  // A child of the row but not an item of its layout, so it can be placed freely beside the
  // buttons. It starts collapsed and hidden until a member is opened.
  filesView_ = new FileBarView(row->parentWidget());
  filesView_->setObjectName(QStringLiteral("PortfolioDetailFileBar"));
  prevFile_ = new YSToolButtonView(nullptr, filesView_);
  currentFile_ = new QLabel(filesView_);
  currentFile_->setObjectName(QStringLiteral("PortfolioDetailCurrentFile"));
  currentFile_->setAlignment(Qt::AlignCenter);
  nextFile_ = new YSToolButtonView(nullptr, filesView_);
  filesView_->setBtnPrev(prevFile_);
  filesView_->setCurFile(currentFile_);
  filesView_->setBtnNext(nextFile_);
  // The previous-member button goes into the second view.
  InitPackageFileBar(&fileBar_, nextFile_, prevFile_, mDelegate);
  filesView_->setFixedHeight(0);
  // Centres the bar in the row: (49 - 32) / 2 gives 8 points from the top.
  filesView_->move(0, (kToolbarHeight - kFileBarHeight) / 2);
  filesView_->hide();

  // Relies on the order in which InitPackageToolBar creates its button views: the first two are
  // taken as the tile and detail buttons. Nested widgets are left out of the count, and a missing
  // button leaves null.
  const QList<QWidget*> views = toolbarView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  detailViewTileBtn_ = views.size() > 0 ? views[0] : nullptr;
  detailViewDetailBtn_ = views.size() > 1 ? views[1] : nullptr;
}

void YSPortfolioDetailViewController::InitializeTableView()
{
  tableView_->setDelegate(mDelegate);
  tableView_->setController(this);
  // The callbacks read the tree on demand instead of copying it, so a change in the folder's
  // children needs a reload before the rows are right again. Without a tree or folder the table
  // has no rows.
  model_ = new AttachTableModel(
      {[this] { return data() && mCurFolder.lock() ? mCurFolder.lock()->GetNumChildren() : 0; },
       [this](int row, const QString& id) { return cellText(row, id); },
       [this](int row) {
         const PackageNode::Ptr node = nodeAt(row);
         return node ? node->GetTypeIcon() : QIcon();
       }},
      tableView_);
  tableView_->setModel(model_);
  auto* cells = new CellDelegate(this, tableView_);
  tableView_->setItemDelegate(cells);
  // Comes after both a finished and a cancelled edit, so the editing state is reset in either
  // case.
  QObject::connect(cells, &QAbstractItemDelegate::closeEditor, tableView_, [this] {
    model_->setEditingCell(-1, -1);
    editor_ = nullptr;
  });
  QHeaderView* header = tableView_->horizontalHeader();
  header->setMinimumSectionSize(kThumbnailWidth);
  QObject::connect(
      header, &QHeaderView::sortIndicatorChanged, tableView_,
      [this](int column, Qt::SortOrder order) { sortIndicatorChanged(column, order); });
  // A column never narrows below its own minimum.
  QObject::connect(header, &QHeaderView::sectionResized, tableView_,
                   [this, header](int column, int, int size) {
                     // Calling resizeSection here enters this handler again, but with the
                     // corrected size, so it stops there. A column with a minimum of 200 dragged
                     // to 120 springs back to 200.
                     const auto& columns = model_->columns();
                     if (column == 0 && size != kThumbnailWidth)
                       header->resizeSection(0, kThumbnailWidth);
                     else if (column > 0 && size_t(column) < columns.size() &&
                              size < columns[size_t(column)].minWidth)
                       header->resizeSection(column, columns[size_t(column)].minWidth);
                   });
  UpdateTableColumn();
  // Must follow setModel, which gives the table a new selection model; a connection made earlier
  // would listen to the old one.
  QObject::connect(tableView_->selectionModel(), &QItemSelectionModel::selectionChanged, tableView_,
                   [this] { tableViewSelectionDidChange(); });
  // With no tree loaded yet the folder stays empty; appear() fetches it when the view is shown.
  if (mDelegate && !data())
    return;
  mCurFolder = data() ? data()->GetCurrentFolder() : nullptr;
}

// Asked for at each use and not kept, because the delegate owns the tree and can replace it.
PackageData* YSPortfolioDetailViewController::data() const
{
  return mDelegate ? mDelegate->getPackageData() : nullptr;
}

// A row is just a position among the folder's children, so after a sort or a change the same
// number can mean another node.
PackageNode::Ptr YSPortfolioDetailViewController::nodeAt(int row) const
{
  const PackageNode::Ptr folder = mCurFolder.lock();
  return folder ? folder->GetChild(row) : nullptr;
}

const SCollectionField* YSPortfolioDetailViewController::fieldOf(const QString& identifier) const
{
  const SPackageInfo* info = mDelegate ? mDelegate->getPackageInfo() : nullptr;
  return info ? info->GetFieldByIdentifier(identifier.toStdString()) : nullptr;
}

QString YSPortfolioDetailViewController::cellText(int row, const QString& identifier) const
{
  const PackageNode::Ptr node = nodeAt(row);
  if (!node)
    return {};
  // The cases follow the same index order as kFieldWidth: index 3, the size, goes with a width of
  // 100. Keys that are not built in fall to the default and are looked up in the schema.
  switch (FieldNameToIndex(identifier.toUtf8().constData())) {
  case 0:
    return node->GetName();
  case 1:
    return PortfolioOneLine(node->GetDescription());
  case 2:
    return node->GetLastModifiedStr();
  case 3:
    return node->GetSizeStr();
  case 4:
    return node->GetCreatedStr();
  case 5:
    return node->GetCompressedSizeStr();
  default:
    return node->GetValueInString(fieldOf(identifier));
  }
}

int YSPortfolioDetailViewController::GetColumnIndexByColIdentifier(const QString& identifier) const
{
  return model_->columnOf(identifier);
}

// Rebuilds the columns from the visible schema fields, behind the thumbnail column. Columns that
// were already there keep the width the user gave them, found by key, so reordering the schema
// does not mix widths up.
void YSPortfolioDetailViewController::UpdateTableColumn()
{
  QHeaderView* header = tableView_->horizontalHeader();
  // A copy, since setColumns replaces the list. The header's old widths must also be read before
  // that call.
  const std::vector<AttachColumn> old = model_->columns();
  auto oldWidth = [&](const QString& id) -> std::optional<std::pair<int, int>> {
    for (size_t i = 0; i < old.size(); ++i)
      if (old[i].identifier == id)
        return std::make_pair(header->sectionSize(int(i)), old[i].minWidth);
    return std::nullopt;
  };
  std::vector<AttachColumn> columns{{kThumbnail, QString(), kThumbnailWidth, kThumbnailWidth}};
  // Becomes true when a column is new or when a shown field has turned invisible. Otherwise the
  // user's widths are left as they are.
  bool fit = false;
  if (const SPackageInfo* info = mDelegate ? mDelegate->getPackageInfo() : nullptr) {
    for (const SCollectionField& field : info->schema) {
      const QString id = QString::fromStdString(field.strKey);
      const auto kept = id.isEmpty() ? std::nullopt : oldWidth(id);
      if (id.isEmpty() || !field.bVisible) {
        fit = fit || kept.has_value();
        continue;
      }
      const int index = FieldNameToIndex(field.strKey.c_str());
      // A built-in field starts at its minimum width. Others start 150 wide and can be narrowed to
      // 100.
      AttachColumn column{id, QString::fromStdString(field.strName),
                          index >= 0 ? kFieldWidth[index] : 150,
                          index >= 0 ? kFieldWidth[index] : 100};
      if (kept) {
        column.width = kept->first;
        column.minWidth = kept->second;
      } else {
        fit = true;
      }
      columns.push_back(column);
    }
  }
  model_->setColumns(columns);
  for (size_t i = 0; i < columns.size(); ++i)
    header->resizeSection(int(i), columns[i].width);
  // Needs section 0 to exist, so it comes after setColumns.
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  // Kept for the next RefreshTableView, which does the fitting after its reload and clears the
  // flag.
  needFitTableSize_ = fit;
}

// Widens the last column so the columns fill the table when they are
// narrower than it.
void YSPortfolioDetailViewController::fitColumns()
{
  QHeaderView* header = tableView_->horizontalHeader();
  const int count = model_->columnCount();
  // With fewer than two columns there is at most the thumbnail, whose width is fixed.
  if (count < 2)
    return;
  int total = 0;
  for (int i = 0; i < count; ++i)
    total += header->sectionSize(i);
  // In a viewport 800 wide, columns of 50, 200, 200 and 150 leave 200, so the last grows from 150
  // to 350. Columns wider than the viewport are left alone.
  const int room = tableView_->viewport()->width() - total;
  if (room > 0)
    header->resizeSection(count - 1, header->sectionSize(count - 1) + room);
}

// Reloads the rows and gives up any edit, open or waiting, because both are tied to row numbers
// that the reload can change. The selection is not restored here; callers that need it call
// OnSelectedNodesChange afterwards.
void YSPortfolioDetailViewController::RefreshTableView()
{
  CancelEditing(-1);
  editClock_->cancel();
  // A reload can drop the table's selection, and without the flag that would empty the tree's
  // selection too. The previous value is put back, so a refresh inside a guarded step does not
  // lift the guard early.
  const bool wasSetting = std::exchange(isSetSelection_, true);
  model_->reload();
  isSetSelection_ = wasSetting;
  if (needFitTableSize_) {
    fitColumns();
    needFitTableSize_ = false;
  }
}

void YSPortfolioDetailViewController::UpdateTableSort()
{
  if (!mDelegate)
    return;
  // Setting the indicator emits the same signal as a click on the header; the flag keeps that from
  // starting a new sort.
  isSetSort_ = true;
  // When the sort field has no column this is -1, and the header then shows no indicator.
  const int column = model_->columnOf(QString::fromStdString(mDelegate->GetSortType()));
  tableView_->horizontalHeader()->setSortIndicator(
      column, mDelegate->GetSortAscend() ? Qt::AscendingOrder : Qt::DescendingOrder);
  isSetSort_ = false;
}

void YSPortfolioDetailViewController::sortIndicatorChanged(int column, Qt::SortOrder order)
{
  if (isSetSort_ || !mDelegate)
    return;
  const QString id = model_->identifierAt(column);
  // The thumbnail column does not sort.
  if (column <= 0 || id.isEmpty()) {
    // The header has already moved its arrow to the clicked column, so it is put back to the real
    // sort field.
    UpdateTableSort();
    return;
  }
  mDelegate->SetSort(id.toStdString(), order == Qt::AscendingOrder, false);
  RefreshTableView();
  // The model may have kept its order (same field and direction).
  UpdateTableSort();
}

// Passes the user's selection to the tree in row order, then asks for the selected member to be
// opened. When the opened member is part of the new selection nothing is opened, so extending the
// selection around it leaves it on show.
void YSPortfolioDetailViewController::tableViewSelectionDidChange()
{
  PackageData* model = data();
  if (isSetSelection_ || !model)
    return;
  std::vector<PackageNode::Ptr> nodes;
  QModelIndexList rows = tableView_->selectionModel()->selectedRows();
  // selectedRows() promises no order, so the rows are sorted to match the display.
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& row : rows)
    if (PackageNode::Ptr node = nodeAt(row.row()))
      nodes.push_back(node);
  const PackageNode::Ptr opened = model->GetCurrentOpenedNode();
  const auto at = std::find(nodes.begin(), nodes.end(), opened);
  const bool openedSelected = opened && at != nodes.end();
  if (openedSelected)
    std::rotate(nodes.begin(), at, at + 1);
  // The tree may report this change back through OnSelectedNodesChange, which must not touch the
  // table while the user is selecting.
  isSetSelection_ = true;
  model->SetSelectedNodes(nodes);
  isSetSelection_ = false;
  if (!openedSelected)
    mDelegate->OnOpenSelectedAttachFile(true, false);
}

// The opposite direction of tableViewSelectionDidChange: the tree's selected nodes become selected
// rows. Nodes outside the shown folder have no row and are skipped.
void YSPortfolioDetailViewController::OnSelectedNodesChange()
{
  PackageData* model = data();
  const PackageNode::Ptr folder = mCurFolder.lock();
  if (isSetSelection_ || !model || !folder)
    return;
  std::vector<PackageNode::Ptr> selected;
  model->GetSelectedNodes(selected);
  QItemSelection rows;
  int first = -1;
  int count = 0;
  const int lastColumn = model_->columnCount() - 1;
  // Marks rows already taken, so a node listed twice is counted once and count can be compared
  // with the number of children.
  std::vector<bool> chosen(size_t(folder->GetNumChildren()), false);
  for (const PackageNode::Ptr& node : selected) {
    const int row = folder->IndexOfChild(node.get());
    if (row < 0 || chosen[size_t(row)])
      continue;
    chosen[size_t(row)] = true;
    ++count;
    if (first < 0)
      first = row;
    rows.select(model_->index(row, 0), model_->index(row, std::max(lastColumn, 0)));
  }
  isSetSelection_ = true;
  QItemSelectionModel* selection = tableView_->selectionModel();
  // Every row only when every child is selected: nodes of another folder
  // must not show as this folder's rows selected.
  if (count > 0 && count == folder->GetNumChildren()) {
    tableView_->selectAll();
  } else {
    // An empty set of rows clears the table's selection.
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Scrolls to the first node in the tree's selection order, which need not be the topmost row.
    if (first >= 0)
      tableView_->scrollTo(model_->index(first, 0));
  }
  isSetSelection_ = false;
}

// Without a tree the old folder is kept, but the table is still reloaded and the path redrawn.
void YSPortfolioDetailViewController::OnCurrentFolderChange()
{
  if (PackageData* model = data())
    mCurFolder = model->GetCurrentFolder();
  RefreshTableView();
  folderPathView_->initialize(mDelegate);
  folderPathView_->updateView();
}

// Works everything out from the delegate's present state, which is why a layout change, a rename
// of the opened member and the view's appearance can all call it too.
void YSPortfolioDetailViewController::OnCurrentOpenNodeChange()
{
  PackageData* model = data();
  const PackageNode::Ptr opened = model ? model->GetCurrentOpenedNode() : nullptr;
  // Over a shown member the navigator is a strip of its tool bar row alone:
  // the folder path and the table squeezed in would lie over its buttons.
  const int32_t type = mDelegate ? mDelegate->GetSplitDirectionType() : 0;
  const bool strip = type == 5 || type == 6;
  pathRow_->setHidden(strip);
  tableView_->setHidden(strip);
  if (!opened || opened->IsFolder()) {
    filesView_->setFixedHeight(0);
    filesView_->hide();
    return;
  }
  if (!mDelegate || !DetailsFileBarShown(mDelegate->GetSplitDirectionType()))
    return;
  filesView_->setFixedHeight(kFileBarHeight);
  filesView_->show();
  currentFile_->setText(opened->GetName());
  prevFile_->validate();
  nextFile_->validate();
  filesView_->layoutParts();
}

// Both values are the bar's own settings, so the answer is right before a layout pass has run and
// while a parent is hidden; height() and isVisible() would not give that. setFixedHeight also sets
// the maximum read here.
int YSPortfolioDetailViewController::fileBarHeight() const
{
  return filesView_->isHidden() ? 0 : filesView_->maximumHeight();
}

// The whole table is reloaded, so the selection has to be put back afterwards. Nodes of other
// folders are ignored.
void YSPortfolioDetailViewController::OnThumbnailReady(PackageNode* node)
{
  const PackageNode::Ptr folder = mCurFolder.lock();
  if (!folder || !folder->HasChild(node))
    return;
  RefreshTableView();
  OnSelectedNodesChange();
}

void YSPortfolioDetailViewController::OnSortTypeChange()
{
  RefreshTableView();
  OnSelectedNodesChange();
  UpdateTableSort();
}

void YSPortfolioDetailViewController::OnFolderItemsChanged(PackageNode* folder)
{
  // The null test matters: when the current folder is gone its pointer is null too, and a null
  // argument would otherwise match it.
  if (!folder || folder != mCurFolder.lock().get())
    return;
  RefreshTableView();
  OnSelectedNodesChange();
  UpdateTableSort();
}

// Only the opened member matters here, since its name stands in the file bar. The pointer is
// compared and not followed.
void YSPortfolioDetailViewController::OnNodePropertyChanged(PackageNode* node)
{
  PackageData* model = data();
  if (model && node && model->GetCurrentOpenedNode().get() == node)
    OnCurrentOpenNodeChange();
}

void YSPortfolioDetailViewController::OnLayoutChange()
{
  OnCurrentOpenNodeChange();
}

void YSPortfolioDetailViewController::OnValidateToolButton()
{
  for (YSToolButtonView* button : toolbarView_->findChildren<YSToolButtonView*>()) {
    button->validate();
    button->update();
  }
}

// The columns come first, because they decide whether the refresh has to fit the widths.
void YSPortfolioDetailViewController::OnPackageSchemaChanged()
{
  UpdateTableColumn();
  RefreshTableView();
  OnSelectedNodesChange();
}

void YSPortfolioDetailViewController::OnAttachInfoChanged(PackageNode* node, const std::string& key)
{
  const PackageNode::Ptr folder = mCurFolder.lock();
  const int column = model_->columnOf(QString::fromStdString(key));
  // One cell is enough here, so selection and scrolling are left alone. A field without a column,
  // such as a hidden one, needs no update.
  if (folder && folder->HasChild(node) && column >= 0)
    model_->reloadCell(folder->IndexOfChild(node), column);
}

void YSPortfolioDetailViewController::UpdateMenu(int32_t, int32_t menuFrom)
{
  if (mDelegate)
    UpdatePackageOptionMenu(&toolBar_, mDelegate, ContextMenuFrom(menuFrom));
}

// This and the three methods below step within the folder the table shows. The locked pointer
// lives until the call returns, so the folder cannot vanish during a step.
bool YSPortfolioDetailViewController::CanOpenPrev()
{
  return CanOpenPrevIn(data(), mCurFolder.lock().get());
}

void YSPortfolioDetailViewController::OpenPrev()
{
  OpenPrevIn(data(), mCurFolder.lock().get(), mDelegate);
}

bool YSPortfolioDetailViewController::CanOpenNext()
{
  return CanOpenNextIn(data(), mCurFolder.lock().get());
}

void YSPortfolioDetailViewController::OpenNext()
{
  OpenNextIn(data(), mCurFolder.lock().get(), mDelegate);
}

// Catches up with the tree at each show. The folder comes first, because the selection is turned
// into rows of that folder and the reload may have dropped the old selection.
void YSPortfolioDetailViewController::appear()
{
  if (!hasShown_) {
    hasShown_ = true;
    if (auto* row = qobject_cast<FileBarViewContainer*>(toolbarView_->parentWidget()))
      row->layoutParts();
  }
  OnCurrentFolderChange();
  OnSelectedNodesChange();
  OnCurrentOpenNodeChange();
  UpdateTableSort();
  if (auto* first = qobject_cast<YSToolButtonView*>(detailViewTileBtn_))
    first->resetMouseIn();
}

void YSPortfolioDetailViewController::OnNavDoubleClick(int row)
{
  const PackageNode::Ptr folder = mCurFolder.lock();
  if (folder && mDelegate && row >= 0 && row < folder->GetNumChildren())
    mDelegate->OnOpenAttachFile(folder->GetChild(row), false, true);
  // The first click of the pair may have scheduled an edit, which must not open over the member
  // just opened. It is cancelled even when nothing could be opened.
  editClock_->cancel();
}

// A click on a selected row starts editing after a delay, which leaves time for a second click to
// open the member instead. Nothing is scheduled when the portfolio cannot be edited or the row is
// not selected.
void YSPortfolioDetailViewController::OnLeftClickItem(int row, int column)
{
  const PackageNode::Ptr folder = mCurFolder.lock();
  if (!folder || !mDelegate || !mDelegate->CanEditPortfolio())
    return;
  if (row < 0 || row >= folder->GetNumChildren() || column < 0 || column >= model_->columnCount())
    return;
  if (!tableView_->selectionModel()->isRowSelected(row, QModelIndex()))
    return;
  // The call keeps row and column numbers, not the node. RefreshTableView cancels it so that it
  // cannot hit a different member, and OnBeginEdit checks the ranges again when the time comes.
  editClock_->schedule(kEditDelayMs, [this, row, column] { OnBeginEdit(row, column); });
}

// Name and description can be edited in any case, the thumbnail, dates and sizes not at all, and
// other fields when the schema marks them editable.
void YSPortfolioDetailViewController::OnBeginEdit(int row, int column)
{
  const PackageNode::Ptr folder = mCurFolder.lock();
  if (!folder || row < 0 || row >= folder->GetNumChildren() || column < 0 ||
      column >= model_->columnCount())
    return;
  const QString id = model_->identifierAt(column);
  bool editable = false;
  if (id == kName || id == kDescription)
    editable = true;
  else if (id != kThumbnail && !isFixedColumn(id))
    editable = fieldOf(id) && fieldOf(id)->bEditable;
  if (!editable)
    return;
  const QModelIndex at = model_->index(row, column);
  model_->setEditingCell(row, column);
  tableView_->setCurrentIndex(at);
  tableView_->edit(at);
}

// Edits the cell chosen in the one selected row. If the current cell is the thumbnail or lies in
// another row, the name is edited instead; with no row or several rows selected nothing happens.
void YSPortfolioDetailViewController::EditCurrentCell()
{
  const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
  const QModelIndex current = tableView_->currentIndex();
  if (rows.size() != 1 || !mDelegate || !mDelegate->CanEditPortfolio())
    return;
  const int row = rows.front().row();
  // Without a text cell chosen, the name is edited.
  int column = current.isValid() && current.row() == row ? current.column() : 0;
  if (column <= 0)
    column = model_->columnOf(kName);
  // Keeps a waiting click from starting a second edit over this one.
  editClock_->cancel();
  OnBeginEdit(row, column);
}

// Stores the text through the delegate. The editing mark is removed first, so it also goes away
// when nothing can be stored.
void YSPortfolioDetailViewController::EndEditing(QLineEdit* editor)
{
  const int tag = editor ? editor->property("tag").toInt() : -1;
  const int columns = model_->columnCount();
  model_->setEditingCell(-1, -1);
  if (tag < 0 || columns <= 0 || !mDelegate)
    return;
  // With 6 columns, tag 13 gives row 2 and column 1, the cell whose editor was created with 1 + 2
  // * 6.
  const int row = tag / columns;
  const int column = tag % columns;
  const SCollectionField* field = fieldOf(model_->identifierAt(column));
  const PackageNode::Ptr node = nodeAt(row);
  if (!field || !node)
    return;
  // The field's rule once more, for text set without typing.
  const bool name = model_->identifierAt(column) == kName;
  const QString text = PortfolioOneLine(editor->text(), name ? kPortfolioMaxNameLength : -1);
  mDelegate->SetFieldValue(node, *field, text.toStdString(), false);
  // Reads the value back from the node, so a name the delegate refused gives way to the one still
  // in force.
  model_->reloadCell(row, column);
}

// A row of -1 drops the editor wherever it is; another value drops it only when it edits that row.
// The typed text is lost.
void YSPortfolioDetailViewController::CancelEditing(int row)
{
  QLineEdit* editor = editor_;
  if (!editor)
    return;
  const int columns = model_->columnCount();
  if (row >= 0 && columns > 0 && editor->property("tag").toInt() / columns != row)
    return;
  // Cleared before the signal below, so a call that comes back here while the editor closes finds
  // nothing left to cancel.
  editor_ = nullptr;
  model_->setEditingCell(-1, -1);
  // Emitting the delegate's signal makes the table remove the editor without setModelData being
  // called, so nothing is stored.
  emit static_cast<QAbstractItemDelegate*>(tableView_->itemDelegate())
      ->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Prepares the selection for a context menu. A row inside the selection keeps the whole selection,
// so the menu acts on several members; another row becomes the sole selected one, and empty space
// selects nothing.
void YSPortfolioDetailViewController::SelectForMenu(int row)
{
  PackageData* model = data();
  if (!model)
    return;
  const PackageNode::Ptr node = nodeAt(row);
  if (!node) {
    tableView_->clearSelection();
    // clearSelection() sends no signal when the table has no selected row, yet the tree may still
    // hold selected nodes of another folder, so the tree is cleared directly.
    model->SetSelectedNodes({});
    return;
  }
  std::vector<PackageNode::Ptr> selected;
  model->GetSelectedNodes(selected);
  if (std::find(selected.begin(), selected.end(), node) == selected.end())
    tableView_->selectRow(row);
}

// Drops an editor open in one of the dragged rows and a waiting edit, so neither gets in the way
// of the drag.
void YSPortfolioDetailViewController::WillStartDrag()
{
  for (const QModelIndex& row : tableView_->selectionModel()->selectedRows())
    CancelEditing(row.row());
  editClock_->cancel();
}

// Files from outside are copied and the row plays no part; rows dragged from this view are moved
// onto the node under the pointer if the delegate accepts it as a target.
Qt::DropAction YSPortfolioDetailViewController::ValidateDrop(const QDropEvent* event, int row)
{
  if (!event || !mDelegate)
    return Qt::IgnoreAction;
  const QMimeData* drag = event->mimeData();
  if (IsFileURL(drag))
    return mDelegate->HasPermToCreateAnnot() ? Qt::CopyAction : Qt::IgnoreAction;
  // Row indexes mean something only to drags of this view.
  if (!PortfolioDragFromNavigator(event, view_))
    return Qt::IgnoreAction;
  if (!mDelegate->ValidateDraging(nodeAt(row), drag))
    return Qt::IgnoreAction;
  // The row is now a drop target, so an editor open in it is closed.
  CancelEditing(row);
  editClock_->cancel();
  return Qt::MoveAction;
}

// Checks the permission and the source again instead of relying on an earlier ValidateDrop. For
// files, true means they were handed to the delegate one by one, not that each was added.
bool YSPortfolioDetailViewController::AcceptDrop(const QDropEvent* event, int row)
{
  if (!event || !mDelegate)
    return false;
  const QMimeData* drag = event->mimeData();
  if (IsFileURL(drag)) {
    if (!mDelegate->HasPermToCreateAnnot())
      return false;
    for (const QString& path : GetFilesURL(drag))
      mDelegate->AddFileOrDirectory(path, QFileInfo(path).isDir(), std::nullopt);
    return true;
  }
  if (!PortfolioDragFromNavigator(event, view_))
    return false;
  return mDelegate->DoDragingDrop(nodeAt(row), drag);
}

// The old clock is cancelled first so its waiting call cannot fire. The new one must not be null,
// because the edit methods and the destructor use it without a test.
void YSPortfolioDetailViewController::setEditClock(std::unique_ptr<PortfolioDelayedCall> clock)
{
  editClock_->cancel();
  editClock_ = std::move(clock);
}
