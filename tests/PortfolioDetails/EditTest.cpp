// Editing in place: a second click on a selected row starts an edit after
// the delay, a double click opens instead, nothing starts without the right
// to edit, names are cut to 255 and F2 edits a row selected alone.
#include "DetailsEnv.h"

#include "Package/PackageNode.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace tessarin::test;

namespace {

class InPlaceEdit : public DetailsTest {
protected:
  QLineEdit* editor() const { return details_->editor(); }
  bool editing() const { return table()->isEditing(); }
};

TEST_F(InPlaceEdit, SecondClickEditsAfterTheDelayDoubleClickOpens)
{
  openDetails();
  const int row = rowOf("b.txt");
  clickRow(row);
  EXPECT_FALSE(clock_->pending()) << "a first click only selects";
  clickRow(row);
  ASSERT_TRUE(clock_->pending());
  // The clock records the delay without waiting, so the test checks the 200 ms and then runs the
  // call itself with fire().
  EXPECT_EQ(clock_->delay, 200);
  clock_->fire();
  EXPECT_TRUE(editing());
  details_->CancelEdit();
  EXPECT_FALSE(editing());

  // Drops anything recorded by the single clicks, so the size of 1 below counts the double click
  // alone.
  relay_.opened.clear();
  // The row is still selected from the clicks above, which is the state where a further click
  // would schedule an edit. The double click must leave none pending.
  QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {},
                     table()->visualRect(details_->tableModel()->index(row, 1)).center());
  EXPECT_FALSE(clock_->pending());
  EXPECT_FALSE(editing());
  ASSERT_EQ(relay_.opened.size(), 1u);
  EXPECT_EQ(relay_.opened[0]->GetName(), "b.txt");
}

TEST_F(InPlaceEdit, NoEditWithoutTheRightToEdit)
{
  openDetails();
  // The right is withdrawn after the browser is built, so an answer remembered from creation would
  // fail here. Both ways into an edit are tried, the second click and F2.
  relay_.mayEdit = false;
  const int row = rowOf("a.txt");
  clickRow(row);
  clickRow(row);
  EXPECT_FALSE(clock_->pending());
  QTest::keyClick(table(), Qt::Key_F2);
  EXPECT_FALSE(editing());
}

TEST_F(InPlaceEdit, WhichColumnsEdit)
{
  openDetails();
  const int row = rowOf("a.txt");
  selectRows({row});
  const struct {
    const char* column;
    bool edits;
  } cases[] = {{"thumbnail", false},
               {"Name", true},
               {"Description", true},
               {"Modified", false},
               {"Size", false}};
  for (const auto& c : cases) {
    const int column = details_->GetColumnIndexByColIdentifier(QString::fromLatin1(c.column));
    // A missing column would also refuse to edit, and the cases that expect false would then pass
    // for the wrong reason.
    ASSERT_GE(column, 0) << c.column;
    details_->OnBeginEdit(row, column);
    EXPECT_EQ(editing(), c.edits) << c.column;
    // Closes the editor, so the next column does not find the previous one's edit still open.
    details_->CancelEdit();
  }
}

TEST_F(InPlaceEdit, PastedTextKeepsOneLineAndNamesKeep255)
{
  openDetails();
  alerts_.answers = {1, 1};
  // Line breaks are removed, not replaced: "one", "two" and "three" leave 3 + 3 + 5 = 11
  // characters. The 300 character description shows that the limit of 255 applies to names alone.
  const struct {
    const char* column;
    QString pasted;
    int kept;
  } cases[] = {
      {"Name", QString(300, QLatin1Char('n')), 255},
      {"Description", QString(300, QLatin1Char('d')), 300},
      {"Description", QStringLiteral("one\r\ntwo\nthree"), 11},
  };
  for (const auto& c : cases) {
    // The first case renames a.txt to 255 times n, so later cases find the row under that name. A
    // negative row means the name is gone.
    const int row = rowOf("a.txt") >= 0 ? rowOf("a.txt") : rowOf(QString(255, QLatin1Char('n')));
    selectRows({row});
    details_->OnBeginEdit(row, details_->GetColumnIndexByColIdentifier(c.column));
    QLineEdit* field = editor();
    ASSERT_TRUE(field) << c.column;
    // With all text selected, the insert replaces the old value as a paste would, and the old
    // characters do not count towards the kept length.
    field->selectAll();
    field->insert(c.pasted);
    EXPECT_EQ(field->text().size(), c.kept) << c.column;
    EXPECT_FALSE(field->text().contains(QLatin1Char('\n')));
    QTest::keyClick(field, Qt::Key_Return);
    // The editor hands its text over from the event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(editing());
    EXPECT_EQ(cell(row, QString::fromLatin1(c.column)).size(), c.kept) << c.column;
  }
  const PackageNode::Ptr renamed = node(QString(255, QLatin1Char('n')));
  ASSERT_TRUE(renamed);
  // The third case overwrote the description from the second, and both landed on the renamed
  // member.
  EXPECT_EQ(renamed->GetDescription(), QStringLiteral("onetwothree"));
}

TEST_F(InPlaceEdit, F2EditsARowSelectedAlone)
{
  openDetails();
  table()->setFocus();
  // F2 with two rows selected must do nothing, as it would be unclear which one to edit.
  const struct {
    std::vector<int> rows;
    bool edits;
  } cases[] = {{{rowOf("a.txt")}, true}, {{rowOf("a.txt"), rowOf("b.txt")}, false}};
  for (const auto& c : cases) {
    // The rows are known only at run time here, while selectRows takes an initializer list, so the
    // nodes are gathered by hand.
    std::vector<PackageNode::Ptr> nodes;
    for (int row : c.rows)
      nodes.push_back(tab_->getPackageData()->GetCurrentFolder()->GetChild(row));
    tab_->getPackageData()->SetSelectedNodes(nodes);
    QTest::keyClick(table(), Qt::Key_F2);
    EXPECT_EQ(editing(), c.edits) << c.rows.size();
    details_->CancelEdit();
  }
}

} // namespace
