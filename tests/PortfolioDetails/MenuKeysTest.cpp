// The row menu's selection rule and the table's keys.
#include "DetailsEnv.h"

#include "Menu/DVMenu.h"

#include <QTest>

using namespace tessarin::test;

namespace {

// Checks how opening the row menu changes the selection and what the keys do in the table. The
// fixture asks the table for a menu at a point, releases it unshown, and reads the selection back
// from the package data rather than from the widget. Both tests set the selection through the
// package data at the start of a case, so no case depends on what the previous one left.
class MenuKeys : public DetailsTest {
protected:
  std::vector<QString> selectedNames() const
  {
    std::vector<PackageNode::Ptr> nodes;
    tab_->getPackageData()->GetSelectedNodes(nodes);
    std::vector<QString> out;
    for (const PackageNode::Ptr& n : nodes)
      out.push_back(n->GetName());
    // Sorted so the comparison ignores the order of selection; expected lists must therefore be in
    // alphabetical order.
    std::sort(out.begin(), out.end());
    return out;
  }
  void menuAt(const QPoint& where)
  {
    // A null menu is skipped, and a menu that is returned belongs to the caller, who releases it.
    if (_t_DVMenu menu = table()->menuForEvent(where))
      DVMenuRelease(menu);
  }
  QPoint at(int row) const
  {
    return table()->visualRect(details_->tableModel()->index(row, 1)).center();
  }
};

TEST_F(MenuKeys, RightClickSelection)
{
  openDetails();
  const struct {
    std::vector<const char*> before;
    const char* clicked; // null: empty space
    std::vector<QString> after;
  } cases[] = {
      {{"a.txt", "b.txt"}, nullptr, {}},
      {{"a.txt", "b.txt"}, "c.txt", {"c.txt"}},
      {{"a.txt", "b.txt"}, "b.txt", {"a.txt", "b.txt"}},
  };
  for (const auto& c : cases) {
    std::vector<PackageNode::Ptr> nodes;
    for (const char* name : c.before)
      nodes.push_back(node(QString::fromLatin1(name)));
    tab_->getPackageData()->SetSelectedNodes(nodes);
    menuAt(c.clicked ? at(rowOf(QString::fromLatin1(c.clicked))) : QPoint(5, 390));
    EXPECT_EQ(selectedNames(), c.after) << (c.clicked ? c.clicked : "(none)");
    // The table's own selection must match the package data, here by row count.
    EXPECT_EQ(table()->selectionModel()->selectedRows().size(), int(c.after.size()));
  }
}

TEST_F(MenuKeys, Keys)
{
  openDetails();
  int menus = 0;
  // The runner counts instead of showing a menu, so no popup blocks the test.
  table()->setMenuRunner([&](_t_DVMenu, const QPoint&) { ++menus; });
  table()->setFocus();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int deletes, opened, menus;
  } cases[] = {
      {Qt::Key_Delete, {}, 1, 0, 0},
      {Qt::Key_Backspace, {}, 1, 0, 0},
      {Qt::Key_Return, {}, 0, 1, 0},
      {Qt::Key_Enter, {}, 0, 1, 0},
      {Qt::Key_F10, Qt::ShiftModifier, 0, 0, 1},
      {Qt::Key_Menu, {}, 0, 0, 1},
      {Qt::Key_F10, {}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    tab_->getPackageData()->SetSelectedNodes({node(QStringLiteral("b.txt"))});
    // The relay and the counter outlive the loop, so leftovers would add to the next case's
    // numbers.
    relay_.deletes = 0;
    relay_.opened.clear();
    menus = 0;
    QTest::keyClick(table(), c.key, c.modifiers);
    EXPECT_EQ(relay_.deletes, c.deletes) << c.key;
    EXPECT_EQ(int(relay_.opened.size()), c.opened) << c.key;
    if (c.opened)
      EXPECT_EQ(relay_.opened[0]->GetName(), "b.txt");
    EXPECT_EQ(menus, c.menus) << c.key;
    EXPECT_EQ(selectedNames(), std::vector<QString>{"b.txt"}) << c.key;
  }
}

} // namespace
