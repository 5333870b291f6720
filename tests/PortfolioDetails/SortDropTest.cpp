// Sorting from the header through the model (the stored sort untouched),
// the header following the model, selection both ways, and drops of rows
// and of files.
#include "DetailsEnv.h"

#include "UIPortfolio/PortfolioDragSource.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>
#include <QUrl>

using namespace tessarin::test;

namespace {

// Drives the details table with synthetic mouse and drag events and checks what arrives in the
// tab, the package data and the relay that records calls. Sorting and selection are tested in both
// directions, from widget to model and back. The drop tests share a fixture that sends a drag
// enter first and a drop after it if the enter was accepted, the order Qt itself keeps. Row drags
// also depend on a replaceable source check, which a test must install before it expects a move.
TEST_F(DetailsTest, HeaderClickSortsThroughTheModelOnly)
{
  openDetails();
  QHeaderView* header = table()->horizontalHeader();
  const int size = details_->GetColumnIndexByColIdentifier(QStringLiteral("Size"));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(size) + 10, header->height() / 2));
  EXPECT_EQ(tab_->GetSortType(), "Size");
  EXPECT_FALSE(tab_->GetSortAscend()) << "a column sorts descending first";
  QStringList members = rowNames();
  members.removeAll(QStringLiteral("F"));
  EXPECT_EQ(members, QStringList({"b.txt", "a.txt", "c.txt"}));
  EXPECT_EQ(storedSortKey(), "");
  EXPECT_EQ(header->sortIndicatorSection(), size);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

  // The indicator follows a sort set elsewhere.
  tab_->SetSort("Name", true, false);
  EXPECT_EQ(header->sortIndicatorSection(),
            details_->GetColumnIndexByColIdentifier(QStringLiteral("Name")));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  members = rowNames();
  members.removeAll(QStringLiteral("F"));
  EXPECT_EQ(members, QStringList({"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(storedSortKey(), "");
}

TEST_F(DetailsTest, SelectionGoesBothWays)
{
  // The extra member is not a child of the current folder, so it has no row in the table.
  openDetails([](PortfolioFixture& fx) { fx.addMember(1, "inner.txt"); });
  PackageData* data = tab_->getPackageData();
  // Table to model, in row order.
  table()->selectRow(rowOf("c.txt"));
  std::vector<PackageNode::Ptr> selected;
  data->GetSelectedNodes(selected);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0]->GetName(), "c.txt");
  EXPECT_EQ(relay_.openSelected, 1);

  // As many nodes as rows, one of them elsewhere: not every row.
  const PackageNode::Ptr folder = data->GetCurrentFolder();
  const PackageNode::Ptr inner = node(QStringLiteral("inner.txt"));
  std::vector<PackageNode::Ptr> mixed{inner};
  // Stops one child short, so that with inner.txt the count equals the number of rows. With four
  // children, mixed holds inner.txt and three of them, and three rows must be selected; comparing
  // counts alone would select all four.
  for (int i = 0; i + 1 < folder->GetNumChildren(); ++i)
    mixed.push_back(folder->GetChild(i));
  data->SetSelectedNodes(mixed);
  EXPECT_EQ(table()->selectionModel()->selectedRows().size(), folder->GetNumChildren() - 1);
  std::vector<PackageNode::Ptr> all = folder->GetChildren();
  data->SetSelectedNodes(all);
  EXPECT_EQ(table()->selectionModel()->selectedRows().size(), folder->GetNumChildren());
  EXPECT_EQ(relay_.openSelected, 1) << "the model's own change does not come back";
}

class Drops : public DetailsTest {
protected:
  void TearDown() override
  {
    // The check is set through a free function and not held by the fixture, so it would carry over
    // into later tests if it were not reset here.
    SetPortfolioDragSourceCheck(nullptr);
    DetailsTest::TearDown();
  }
  static void trustDrags()
  {
    // Accepts whatever drag it is asked about, because an event built by hand has no real source
    // widget to recognise.
    SetPortfolioDragSourceCheck([](const QDropEvent*, const QWidget*) { return true; });
  }
  QPoint at(int row) const
  {
    return table()->visualRect(details_->tableModel()->index(row, 1)).center();
  }
  // The action the table answers when a drag enters it at where.
  Qt::DropAction over(QMimeData& drag, const QPoint& where)
  {
    // Both actions are offered, so the answer shows which one the table chose: move for rows, copy
    // for files.
    QDragEnterEvent enter(where, Qt::MoveAction | Qt::CopyAction, &drag, Qt::LeftButton, {});
    QApplication::sendEvent(table()->viewport(), &enter);
    return enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
  }
  // A drop reaches the table only after an accepted drag enter.
  bool drop(QMimeData& drag, const QPoint& where)
  {
    // Stops here after a refused enter, as a real drag would, so false can mean a refusal at
    // either stage.
    if (over(drag, where) == Qt::IgnoreAction)
      return false;
    QDropEvent event(where, Qt::MoveAction | Qt::CopyAction, &drag, Qt::LeftButton, {});
    QApplication::sendEvent(table()->viewport(), &event);
    return event.isAccepted();
  }
};

TEST_F(Drops, RowsMoveOntoFolderRowsOnly)
{
  openDetails();
  trustDrags();
  QMimeData onMember;
  // A row drag carries its row numbers as plain text, one to a line.
  onMember.setText(QString::number(rowOf("a.txt")));
  EXPECT_EQ(over(onMember, at(rowOf("b.txt"))), Qt::IgnoreAction);
  EXPECT_FALSE(drop(onMember, at(rowOf("b.txt"))));

  // Just above the folder row is still that row.
  const QRect folderRow = table()->visualRect(details_->tableModel()->index(rowOf("F"), 1));
  QMimeData rows;
  // The numbers are read before the drop, since moving the members out of the folder changes the
  // rows.
  rows.setText(QStringLiteral("%1\n%2").arg(rowOf("a.txt")).arg(rowOf("c.txt")));
  EXPECT_EQ(over(rows, folderRow.topLeft() + QPoint(5, 1)), Qt::MoveAction);
  EXPECT_TRUE(drop(rows, at(rowOf("F"))));
  EXPECT_EQ(names(node(QStringLiteral("F"))), QStringList({"a.txt", "c.txt"}));
}

TEST_F(Drops, RowsFromElsewhereAreRefused)
{
  openDetails();
  // The same kind of payload onto the same folder row as in the accepted move, but without
  // trustDrags(), so the source check is what refuses it.
  QMimeData rows;
  rows.setText(QString::number(rowOf("a.txt")));
  EXPECT_EQ(over(rows, at(rowOf("F"))), Qt::IgnoreAction);
  EXPECT_FALSE(drop(rows, at(rowOf("F"))));
  EXPECT_TRUE(names(node(QStringLiteral("F"))).isEmpty());
}

TEST_F(Drops, FilesGoToTheCurrentFolderWithPermission)
{
  openDetails();
  const QString path = file(QStringLiteral("in/new.txt"));
  for (const bool may : {true, false}) {
    relay_.mayAdd = may;
    relay_.added.clear();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    // Folder row, member row and empty space must give the same answer, since files go to the
    // current folder wherever they land.
    for (const QPoint& where : {at(rowOf("F")), at(rowOf("a.txt")), QPoint(5, 390)}) {
      EXPECT_EQ(over(files, where), may ? Qt::CopyAction : Qt::IgnoreAction);
      EXPECT_EQ(drop(files, where), may);
    }
    // Refused at acceptance too, should a drop arrive anyway.
    QDropEvent late(at(rowOf("F")), Qt::CopyAction, &files, Qt::LeftButton, {});
    // Calls AcceptDrop directly, past the drag enter that would have stopped a refused drop.
    EXPECT_EQ(details_->AcceptDrop(&late, rowOf("F")), may);
    // With permission the path is recorded four times, three drops from the loop and the late one;
    // without it nothing is recorded.
    EXPECT_EQ(relay_.added, may ? QStringList({path, path, path, path}) : QStringList());
  }
}

} // namespace
