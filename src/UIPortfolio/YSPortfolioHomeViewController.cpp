/*
 * Builds the tile browser's widgets once, in the constructor, then keeps them in line with the
 * package model that data() fetches from the delegate. Model events re-read the current folder and
 * refill the grid before the selection is put back, because selected nodes are mapped to row
 * numbers in that folder. User input runs the other way: the grid's selection signal writes the
 * model's selection and asks the delegate to open it. Both directions share the IsSetSelection_
 * flag, which keeps one from answering the other. The file bars are opened or collapsed from the
 * open node and the split direction type.
 */
#include "UIPortfolio/YSPortfolioHomeViewController.h"

#include "Document/YSDoc.h"
#include "Items/AttachCollectionView.h"
#include "Items/AttachItemModel.h"
#include "Package/Bars/PackageToolBar.h"
#include "Package/PackageData.h"
#include "Package/PackageInfo.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/FileBarView.h"
#include "UIPortfolio/FileBarViewContainer.h"
#include "UIPortfolio/FolderPathView.h"
#include "UIPortfolio/PortfolioFileStep.h"
#include "UIPortfolio/PortfolioNavDrag.h"
#include "UIToolbar/YSToolButtonView.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The browser's root: tells its owner when it comes on screen.
class HomeRoot : public QWidget {
public:
  std::function<void()> onShow;

protected:
  void showEvent(QShowEvent* event) override
  {
    QWidget::showEvent(event);
    if (onShow)
      onShow();
  }
};

// Painted with the tab colour of the current appearance at each paint.
class TabColoured : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter(this).fillRect(rect(), NavTabBackgroundColor());
  }
};

// Returns the bar and hands its label and buttons back through the out parameters, so the caller
// can keep pointers for later updates. The height starts at 0, which keeps the bar collapsed until
// showFileBar() gives it kFileBarHeight.
FileBarView* makeFileBar(QWidget* parent, QLabel** name, YSToolButtonView** prev,
                         YSToolButtonView** next)
{
  auto* bar = new FileBarView(parent);
  *prev = new YSToolButtonView(nullptr, bar);
  *name = new QLabel(bar);
  (*name)->setAlignment(Qt::AlignCenter);
  *next = new YSToolButtonView(nullptr, bar);
  bar->setBtnPrev(*prev);
  bar->setCurFile(*name);
  bar->setBtnNext(*next);
  bar->setFixedHeight(0);
  return bar;
}

} // namespace

std::unique_ptr<YSPortfolioHomeViewController>
YSPortfolioHomeViewController::createWithDocument(YSDoc* doc, PortfolioCmdDelegate* delegate)
{
  return std::unique_ptr<YSPortfolioHomeViewController>(
      new YSPortfolioHomeViewController(doc, delegate));
}

YSPortfolioHomeViewController::YSPortfolioHomeViewController(YSDoc* doc,
                                                             PortfolioCmdDelegate* delegate)
    : mDoc_(doc), mDelegate_(delegate)
{
  auto* root = new HomeRoot;
  root->setObjectName(QStringLiteral("PortfolioHomeView"));
  // The callback captures this, so the root must not outlive the browser; the destructor deletes
  // it.
  root->onShow = [this] { viewDidAppear(); };
  view_ = root;
  auto* column = new QVBoxLayout(root);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The tool bar row: the tool bar, then the second file bar after it.
  toolbarRow_ = new FileBarViewContainer(root);
  toolbarRow_->setObjectName(QStringLiteral("PortfolioToolBarRow"));
  toolbarRow_->setFixedHeight(kToolBarHeight);
  toolbarView_ = new QWidget(toolbarRow_);
  toolbarView_->setObjectName(QStringLiteral("PortfolioToolBar"));
  auto* buttons = new QHBoxLayout(toolbarView_);
  buttons->setContentsMargins(2, 2, 2, 2);
  // This call has to come before the size is taken and before the first two buttons are looked up,
  // since both read what it put into the layout.
  InitPackageToolBar(&toolBar_, buttons, doc, delegate, kContextMenuFromTile);
  toolbarView_->adjustSize();
  toolbarView_->setGeometry(0, 0, toolbarView_->sizeHint().width(), kToolBarHeight);
  // The tile and details buttons are recognised by position alone, so their order in the tool bar
  // matters. With fewer than two items both pointers stay null.
  if (buttons->count() > 1) {
    homeViewTileBtn_ = buttons->itemAt(0)->widget();
    homeViewDetailBtn_ = buttons->itemAt(1)->widget();
  }
  filesView2_ = makeFileBar(toolbarRow_, &currentFile2_, &prevFile2_, &nextFile2_);
  filesView2_->setObjectName(QStringLiteral("PortfolioFileBar2"));
  // Centres the open bar in the row: (49 - 32) / 2 leaves 8 pixels above it in integer division.
  // The bar is still 0 high here, so the offset is worked out from the constants.
  filesView2_->move(0, (kToolBarHeight - kFileBarHeight) / 2);
  toolbarRow_->setToolbar(toolbarView_);
  toolbarRow_->setFilebar(filesView2_);
  column->addWidget(toolbarRow_);

  auto* pathRow = new TabColoured(root);
  pathRow_ = pathRow;
  auto* pathLayout = new QHBoxLayout(pathRow);
  pathLayout->setContentsMargins(8, 0, 8, 0);
  folderPathView_ = new FolderPathView(pathRow);
  folderPathView_->setFixedHeight(28);
  folderPathView_->initialize(delegate);
  pathLayout->addWidget(folderPathView_);
  column->addWidget(pathRow);

  filesView_ = makeFileBar(root, &currentFile_, &prevFile_, &nextFile_);
  filesView_->setObjectName(QStringLiteral("PortfolioFileBar"));
  column->addWidget(filesView_);

  // The previous-member button goes into the second view passed.
  InitPackageFileBar(&fileBar_, nextFile_, prevFile_, delegate);
  InitPackageFileBar(&fileBar2_, nextFile2_, prevFile2_, delegate);

  collectionView_ = new AttachCollectionView(root);
  collectionView_->setDelegate(delegate);
  collectionView_->setController(this);
  collectionView_->setTileLayout(&layout_);
  collectionView_->tiles()->setSource(data(), delegate);
  column->addWidget(collectionView_, 1);
  collectionView_->createFocusRingWrapperView();
  // With the grid as context object, Qt drops the connection when the grid is destroyed. The
  // deselected part is ignored because the handler re-reads the whole selection.
  QObject::connect(collectionView_->selectionModel(), &QItemSelectionModel::selectionChanged,
                   collectionView_, [this](const QItemSelection& selected, const QItemSelection&) {
                     gridSelectionChanged(selected);
                   });
}

// Must run while the widget tree still exists: collectionView_ is a raw pointer and is used first,
// so the browser has to be destroyed before any parent widget that would delete view_.
YSPortfolioHomeViewController::~YSPortfolioHomeViewController()
{
  if (collectionView_)
    collectionView_->setController(nullptr);
  delete view_.data();
}

// Asked of the delegate at each use and not cached, so a replaced model is picked up at once. The
// result is null without a delegate.
PackageData* YSPortfolioHomeViewController::data() const
{
  return mDelegate_ ? mDelegate_->getPackageData() : nullptr;
}

// The navigator sends selection and open-node changes only to the browser on screen, so whatever
// was missed while hidden is read again here. The folder goes first because the selection is
// mapped to its children.
void YSPortfolioHomeViewController::viewDidAppear()
{
  HasShown_ = true;
  OnCurrentFolderChange();
  OnSelectedNodesChange();
  OnCurrentOpenNodeChange();
  if (auto* list = qobject_cast<YSToolButtonView*>(homeViewDetailBtn_))
    list->resetMouseIn();
}

// Sets the source again before each reload, so the tiles follow a replaced model. An expired
// folder is passed on as null. The sort, thumbnail and folder-item handlers call
// OnSelectedNodesChange() afterwards to put the selection back.
void YSPortfolioHomeViewController::reloadGrid()
{
  collectionView_->tiles()->setSource(data(), mDelegate_);
  collectionView_->tiles()->reload(mCurFolder_.lock());
  collectionView_->doItemsLayout();
}

// The folder must be stored before reloadGrid(), which takes it from mCurFolder_. The selection is
// left to a separate OnSelectedNodesChange() call, as in viewDidAppear().
void YSPortfolioHomeViewController::OnCurrentFolderChange()
{
  PackageData* model = data();
  mCurFolder_ = model ? model->GetCurrentFolder() : nullptr;
  reloadGrid();
  folderPathView_->initialize(mDelegate_);
  folderPathView_->updateView();
  OnCurrentOpenNodeChange();
}

// The parts are laid out again after every height change; a height of 0 collapses the bar without
// taking it out of its row.
void YSPortfolioHomeViewController::setFileBarHeight(FileBarView* bar, int height)
{
  bar->setFixedHeight(height);
  bar->layoutParts();
}

// The node must not be null; the caller has already returned for no open node and for folders. The
// buttons are validated each time because a new open node can change whether there is a previous
// or next member.
void YSPortfolioHomeViewController::showFileBar(FileBarView* bar, QLabel* name,
                                                const PackageNode::Ptr& node)
{
  bar->show();
  setFileBarHeight(bar, kFileBarHeight);
  name->setText(node->GetName());
  for (QWidget* button : {bar->btnPrev(), bar->btnNext()})
    if (auto* view = qobject_cast<YSToolButtonView*>(button))
      view->validate();
}

// For an open member, type 2 uses the bar above the grid, while 3, 5 and 6 use the one in the tool
// bar row. With type 5, for example, the path row and grid are hidden, filesView2_ becomes 32 high
// and filesView_ drops to 0.
void YSPortfolioHomeViewController::OnCurrentOpenNodeChange()
{
  PackageData* model = data();
  const PackageNode::Ptr open = model ? model->GetCurrentOpenedNode() : nullptr;
  const int32_t type = mDelegate_ ? mDelegate_->GetSplitDirectionType() : 0;
  // Over a shown member the navigator is a strip of its tool bar row alone
  // (with the member's name, previous and next): the folder path and the
  // grid below it have no room there.
  const bool strip = type == 5 || type == 6;
  pathRow_->setHidden(strip);
  collectionView_->setHidden(strip);
  // Comes after the hiding above, which depends on the type alone and so applies even when no
  // member is open.
  if (!open || open->IsFolder()) {
    setFileBarHeight(filesView_, 0);
    setFileBarHeight(filesView2_, 0);
    return;
  }
  if (type == 2) {
    showFileBar(filesView_, currentFile_, open);
    setFileBarHeight(filesView2_, 0);
  } else if (type == 3 || type == 5 || type == 6) {
    showFileBar(filesView2_, currentFile2_, open);
    // The second bar lies inside this row beside the tool bar, so the row has to place its two
    // parts again once the bar has its height.
    toolbarRow_->layoutParts();
    setFileBarHeight(filesView_, 0);
  }
}

// Copies the model's selection to the grid by turning nodes into rows. Nodes that are not direct
// children of the current folder get row -1 and are skipped.
void YSPortfolioHomeViewController::OnSelectedNodesChange()
{
  if (IsSetSelection_)
    return;
  PackageData* model = data();
  const PackageNode::Ptr folder = mCurFolder_.lock();
  std::vector<PackageNode::Ptr> selected;
  if (model)
    model->GetSelectedNodes(selected);
  // Changing the grid's selection emits selectionChanged at once, which would write the model
  // again and open a member. The flag holds gridSelectionChanged() back until the copy is done.
  IsSetSelection_ = true;
  // Everything only when every child is selected, not merely as many nodes:
  // nodes of another folder must not show as this folder's tiles selected.
  const bool all =
      folder && !selected.empty() && int(selected.size()) == folder->GetNumChildren() &&
      std::all_of(selected.begin(), selected.end(),
                  [&](const PackageNode::Ptr& node) { return folder->HasChild(node.get()); });
  // With 3 children and 3 selected nodes, one of them in another folder, the counts match but the
  // child test fails, so only the two tiles that belong here are selected.
  if (all) {
    collectionView_->selectAll();
  } else {
    QItemSelection rows;
    for (const PackageNode::Ptr& node : selected) {
      const int row = folder ? folder->IndexOfChild(node.get()) : -1;
      if (row >= 0) {
        const QModelIndex index = collectionView_->tiles()->index(row);
        rows.select(index, index);
      }
    }
    // Replaces the old selection in one step; when no row was found, this clears the grid.
    collectionView_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
  }
  IsSetSelection_ = false;
  collectionView_->viewport()->update();
}

void YSPortfolioHomeViewController::gridSelectionChanged(const QItemSelection& selected)
{
  if (IsSetSelection_)
    return;
  PackageData* model = data();
  if (!model)
    return;
  // Takes the full selection, not just the newly selected part, and sorts it because
  // selectedIndexes() promises no order.
  QModelIndexList rows = collectionView_->selectionModel()->selectedIndexes();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  const PackageNode::Ptr open = model->GetCurrentOpenedNode();
  std::vector<PackageNode::Ptr> nodes;
  for (const QModelIndex& row : rows) {
    PackageNode::Ptr node = collectionView_->nodeAt(row);
    if (!node)
      continue;
    // The open member goes to the front and the others keep row order: rows 1, 4 and 6 with row 4
    // open give 4, 1, 6.
    if (node == open)
      nodes.insert(nodes.begin(), node);
    else
      nodes.push_back(node);
  }
  // The model's change event can come straight back through the navigator; the flag makes
  // OnSelectedNodesChange() ignore it.
  IsSetSelection_ = true;
  model->SetSelectedNodes(nodes);
  IsSetSelection_ = false;
  // Opens only when something was newly selected; a change that merely deselects tiles stops after
  // updating the model.
  if (!selected.isEmpty() && mDelegate_)
    mDelegate_->OnOpenSelectedAttachFile(true, false);
}

void YSPortfolioHomeViewController::OnThumbnailReady(PackageNode* node)
{
  const PackageNode::Ptr folder = mCurFolder_.lock();
  if (!folder || !folder->HasChild(node))
    return;
  reloadGrid();
  OnSelectedNodesChange();
}

void YSPortfolioHomeViewController::OnSortTypeChange()
{
  reloadGrid();
  OnSelectedNodesChange();
}

// The null test has to come first: with an expired current folder lock().get() is null too, and
// the two would compare equal.
void YSPortfolioHomeViewController::OnFolderItemsChanged(PackageNode* folder)
{
  if (!folder || folder != mCurFolder_.lock().get())
    return;
  reloadGrid();
  OnSelectedNodesChange();
}

// Only the open node's name appears in the file bars, so other nodes are ignored. The grid is not
// reloaded here.
void YSPortfolioHomeViewController::OnNodePropertyChanged(PackageNode* node)
{
  PackageData* model = data();
  if (model && node && model->GetCurrentOpenedNode().get() == node)
    OnCurrentOpenNodeChange();
}

// Refreshes everything whichever node or key changed, including the folder path and the file bars.
void YSPortfolioHomeViewController::OnAttachInfoChanged(PackageNode*, const std::string&)
{
  OnCurrentFolderChange();
}

// Covers only the buttons of the main tool bar; those of the file bars are validated in
// showFileBar().
void YSPortfolioHomeViewController::OnValidateToolButton()
{
  for (YSToolButtonView* button : toolbarView_->findChildren<YSToolButtonView*>()) {
    button->validate();
    button->update();
  }
}

void YSPortfolioHomeViewController::UpdateMenu(int32_t, int32_t)
{
  if (mDelegate_)
    UpdatePackageOptionMenu(&toolBar_, mDelegate_, kContextMenuFromTile);
}

// The temporary from lock() lives until the full expression ends, so the folder stays alive during
// the call. The same holds for the next three methods.
bool YSPortfolioHomeViewController::CanOpenPrev()
{
  return CanOpenPrevIn(data(), mCurFolder_.lock().get());
}

bool YSPortfolioHomeViewController::CanOpenNext()
{
  return CanOpenNextIn(data(), mCurFolder_.lock().get());
}

void YSPortfolioHomeViewController::OpenPrev()
{
  scrollToNode(OpenPrevIn(data(), mCurFolder_.lock().get(), mDelegate_));
}

void YSPortfolioHomeViewController::OpenNext()
{
  scrollToNode(OpenNextIn(data(), mCurFolder_.lock().get(), mDelegate_));
}

// A tile that is already at least partly in view is left where it is, so stepping through visible
// members does not move the grid.
void YSPortfolioHomeViewController::scrollToNode(const PackageNode::Ptr& node)
{
  const PackageNode::Ptr folder = mCurFolder_.lock();
  if (!node || !folder || IsItemVisible(node.get()))
    return;
  const int row = folder->IndexOfChild(node.get());
  if (row >= 0)
    collectionView_->scrollTo(collectionView_->tiles()->index(row));
}

// Compares rectangles in viewport coordinates, so a tile showing by a few pixels counts as
// visible. The row is checked against the grid as well as the folder, since the grid may hold
// fewer rows until its next reload.
bool YSPortfolioHomeViewController::IsItemVisible(const PackageNode* node) const
{
  const PackageNode::Ptr folder = mCurFolder_.lock();
  const int row = folder && node ? folder->IndexOfChild(node) : -1;
  if (row < 0 || row >= collectionView_->tiles()->rowCount())
    return false;
  return collectionView_->visualRect(collectionView_->tiles()->index(row))
      .intersects(collectionView_->viewport()->rect());
}

void YSPortfolioHomeViewController::OnNavDoubleClick(const PackageNode::Ptr& node)
{
  if (node && mDelegate_)
    mDelegate_->OnOpenAttachFile(node, false, true);
}

bool YSPortfolioHomeViewController::validateTileDrop(const PackageNode::Ptr& target,
                                                     const QDropEvent* event)
{
  return target && ValidateNavigatorDrag(mDelegate_, target, event, collectionView_);
}

// Validates again at the drop itself, as the earlier answer was for another event. A refused drop
// never reaches DoDragingDrop().
bool YSPortfolioHomeViewController::acceptTileDrop(const PackageNode::Ptr& target,
                                                   const QDropEvent* event)
{
  return validateTileDrop(target, event) && mDelegate_->DoDragingDrop(target, event->mimeData());
}
