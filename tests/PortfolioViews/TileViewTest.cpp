// The tile browser over a recording controller: selection both ways
// without echoes, stepping, entering folders and the file bars.
#include "Items/AttachCollectionView.h"
#include "Items/AttachItemModel.h"
#include "PortfolioViewsFakes.h"
#include "UIPortfolio/FileBarView.h"
#include "UIPortfolio/YSPortfolioHomeViewController.h"
#include "UIPortfolio/YSPortfolioNavViewController.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace portfolio_views;

namespace {

// Follows a selection, an opened node and a layout type from the package data to the tile
// browser's widgets, and a click the other way. The fixture builds a navigator over the shared
// tree and takes the home browser and its grid out of it. A counter registered with the data hears
// the selection changes, so an answer sent back by the grid would show up as a second event.
// Selected rows are read from the grid's own selection model, names from the data, and the two are
// compared.
struct SelectionCounter : PackageDataNotify {
  int heard = 0;
  void OnSelectedNodesChange() override { ++heard; }
};

} // namespace

class TileView : public Tree {
protected:
  void SetUp() override
  {
    Tree::SetUp();
    nav_ = YSPortfolioNavViewController::createWithDocument(nullptr, &controller_);
    home_ = dynamic_cast<YSPortfolioHomeViewController*>(nav_->homeView());
    ASSERT_NE(home_, nullptr);
    grid_ = home_->collectionView();
    nav_->view()->resize(800, 700);
    nav_->view()->show();
    data_->RegisterNotify(counter_);
  }
  void TearDown() override
  {
    // The views go before the data they listen to, which Tree::TearDown destroys.
    nav_.reset();
    Tree::TearDown();
  }
  // Sorted, because a selection model promises no order for its indexes.
  std::vector<int> gridRows() const
  {
    std::vector<int> rows;
    for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes())
      rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  QPoint centreOf(int row) const { return grid_->visualRect(grid_->tiles()->index(row)).center(); }

  std::unique_ptr<YSPortfolioNavViewController> nav_;
  YSPortfolioHomeViewController* home_ = nullptr;
  AttachCollectionView* grid_ = nullptr;
  std::shared_ptr<SelectionCounter> counter_ = std::make_shared<SelectionCounter>();
};

// Three selected nodes match the number of children in the root, yet C lies in F. Comparing counts
// alone would take this for a full selection and mark F too; the right rows are 0 and 2.
TEST_F(TileView, ModelSelectionShowsOnlyTheCurrentFoldersChildren)
{
  struct Case {
    const char* what;
    std::vector<Ptr> selected;
    std::vector<int> rows;
  } cases[] = {
      {"one member", {b_}, {2}},
      {"another folder's node", {c_}, {}},
      {"as many nodes as children, one elsewhere", {c_, a_, b_}, {0, 2}},
      {"every child", {b_, f_, a_}, {0, 1, 2}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data_->SetSelectedNodes(c.selected);
    EXPECT_EQ(gridRows(), c.rows);
  }
}

TEST_F(TileView, AClickSelectsInTheModelOnceWithoutEcho)
{
  // Setting up may already have changed the selection, so counting starts here. One click must be
  // heard exactly once, and it also opens the member.
  counter_->heard = 0;
  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, centreOf(2));
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"B.txt"});
  EXPECT_EQ(counter_->heard, 1);
  EXPECT_EQ(gridRows(), std::vector<int>{2});
  EXPECT_EQ(data_->GetCurrentOpenedNode(), b_);
}

// The rows are A, F and B. From no open node the first step opens A and the second passes over F
// to B, which leaves nothing further on. Entering F then replaces the tiles with its one child, C.
TEST_F(TileView, SteppingSkipsFoldersAndADoubleClickedFolderIsEntered)
{
  EXPECT_FALSE(nav_->CanOpenPrev());
  nav_->OpenNext();
  EXPECT_EQ(data_->GetCurrentOpenedNode(), a_);
  nav_->OpenNext();
  EXPECT_EQ(data_->GetCurrentOpenedNode(), b_);
  EXPECT_EQ(gridRows(), std::vector<int>{2});
  EXPECT_FALSE(nav_->CanOpenNext());
  EXPECT_TRUE(nav_->CanOpenPrev());

  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, centreOf(1));
  QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, centreOf(1));
  EXPECT_EQ(data_->GetCurrentFolder(), f_);
  ASSERT_EQ(grid_->tiles()->rowCount(), 1);
  EXPECT_EQ(grid_->tiles()->index(0).data().toString(), QStringLiteral("C.txt"));
}

// Type 2 uses the first bar and types 3 and 5 the second, each 32 high. An open folder or no open
// node closes both.
TEST_F(TileView, FileBarsFollowTheOpenMemberAndTheLayout)
{
  struct Case {
    Ptr open;
    int32_t type;
    int first, second;
  } cases[] = {
      {a_, 2, 32, 0}, {a_, 5, 0, 32}, {a_, 3, 0, 32}, {f_, 2, 0, 0}, {nullptr, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << RecordingController::nameOf(c.open) << " in " << c.type);
    // Set before the node is opened, because the opening is the event on which the bars are laid
    // out.
    controller_.layoutType = c.type;
    data_->SetCurrentOpenedNode(c.open, false);
    EXPECT_EQ(home_->filesView()->height(), c.first);
    EXPECT_EQ(home_->filesView2()->height(), c.second);
    if (c.first)
      EXPECT_EQ(home_->currentFile()->text(), QStringLiteral("A.txt"));
  }
  // Other layouts leave the bars as they were.
  controller_.layoutType = 1;
  data_->SetCurrentOpenedNode(b_, false);
  EXPECT_EQ(home_->filesView()->height(), 0);
}

TEST_F(TileView, TilesShowNamesDescriptionsAndEditOnlyWhenAllowed)
{
  for (const bool mayEdit : {true, false}) {
    SCOPED_TRACE(mayEdit);
    controller_.mayEdit = mayEdit;
    // Flipping mayEdit tells nobody, so the folder is announced as changed before the tiles are
    // asked for their flags. The index is taken afterwards, since a rebuilt model would make an
    // older one invalid.
    data_->NotifyFolderItemsChanged(data_->RootNode().get());
    const QModelIndex first = grid_->tiles()->index(0);
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), QStringLiteral("A.txt"));
    EXPECT_EQ(grid_->tiles()->item(0).desc(), QStringLiteral("about"));
    EXPECT_EQ(bool(grid_->tiles()->flags(first) & Qt::ItemIsEditable), mayEdit);
    data_->SetSelectedNodes({a_});
    EXPECT_EQ(grid_->editName(first), mayEdit);
    // Ends the edit begun in the first pass, so the second doesn't start with an editor still
    // open.
    grid_->closePersistentEditor(first);
  }
}
