// The portfolio properties dialog alone: the initial view read from the
// catalog, the field buttons, moving, hiding, adding and deleting columns,
// the sort choice by key and the initial-document check box.
#include "Common/LocalizedString.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/YSPortfolioWindowController.h"
#include "common/PortfolioFixture.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using tessarin::test::PortfolioFixture;
using tessarin::test::ScriptedModalRunner;

// Tests the portfolio properties dialog without a real tab. A small delegate supplies the fields,
// the sort and the permissions; the dialog edits its own copy, and the tests read the result
// through its getters. Most tests call the click handlers directly, and the modal runner is used
// where a nested dialog or the keys matter. The initial view is tested apart from the dialog, on
// PDF files written for each case. Fields are identified by key throughout, because two columns
// may have the same title.
SCollectionField field(const char* key, const char* name, bool visible = true,
                       bool removable = true)
{
  SCollectionField out;
  out.asKey = DUAtomFromString(key);
  out.strKey = key;
  out.strName = name;
  out.bVisible = visible ? 1 : 0;
  out.bRemovable = removable ? 1 : 0;
  return out;
}

// Takes the tab's place with answers a test can set. By default both rights are granted, so a test
// names just the right it takes away.
struct FakeTab final : PortfolioCmdDelegate {
  SPackageInfo info;
  bool mayAnnotate = true;
  bool mayEdit = true;
  // Hands out the address of the member, so a change to info is seen by the next dialog built on
  // the same tab.
  const SPackageInfo* getPackageInfo() override { return &info; }
  bool HasPermToCreateAnnot() override { return mayAnnotate; }
  bool CanEditPortfolio() override { return mayEdit; }
};

// FileName (fixed), Size (hidden, fixed), Project.
FakeTab threeFields()
{
  FakeTab tab;
  // The three fields differ in what the buttons may do with them: FileName can be hidden but not
  // deleted, Size can be shown but not deleted, and Project can be hidden and deleted.
  tab.info.schema = {field("FileName", "Name", true, false), field("Size", "Size", false, false),
                     field("Project", "Project")};
  return tab;
}

// Finds a widget by object name and type. A wrong name or type gives null, which the callers do
// not check, so the names must match the dialog's.
template <class T> T* child(const YSPortfolioWindowController& dialog, const char* name)
{
  return dialog.panel()->findChild<T*>(QString::fromLatin1(name));
}

QAbstractButton* buttonOf(const YSPortfolioWindowController& dialog, const char* name)
{
  return child<QAbstractButton>(dialog, name);
}

void selectRow(YSPortfolioWindowController& dialog, int row)
{
  // A negative row stands for no selection.
  if (row < 0)
    dialog.fieldList()->clearSelection();
  else
    dialog.fieldList()->setCurrentRow(row);
}

// Reduces the fields to their keys, so an order can be compared in one line.
std::vector<std::string> keysOf(const std::vector<SCollectionField>& fields)
{
  std::vector<std::string> out;
  for (const SCollectionField& f : fields)
    out.push_back(f.strKey);
  return out;
}

// A one-page PDF whose catalog gets what edit adds, opened.
DDDoc writtenDoc(const QTemporaryDir& dir, const std::function<void(PortfolioFixture&)>& edit)
{
  // The path is the same for each call with the same directory, so the caller must close one
  // document before asking for the next.
  const std::string path = dir.filePath(QStringLiteral("view.pdf")).toStdString();
  tessarin::test::makePdf(path, 1);
  DDDoc doc = tessarin::test::openDoc(path);
  // The edit is made on the open document and not saved. A null document is passed back for the
  // caller to check; one that opened is the caller's to close.
  if (doc && edit) {
    PortfolioFixture fx(doc);
    edit(fx);
  }
  return doc;
}

void putName(PortfolioFixture& fx, DabObj dict, const char* key, const char* value)
{
  DabDictPut(dict, DUAtomFromString(key), DabNewName(fx.dab(), false, DUAtomFromString(value)));
}

} // namespace

TEST(PortfolioPropertiesDialog, TheInitialViewFollowsTheCollectionsViewAndSplit)
{
  // view: the /View name or null; split: the /Split /Direction name, "" for
  // a /Split without one, null for no /Split.
  const struct {
    bool collection;
    const char* view;
    const char* split;
    // "T" is the one view here that depends on the split: "H" or "N" gives 3, the same as "C",
    // while "V", a split without a direction and no split at all give 1. An unknown view such as
    // "X" falls back to 0, like a missing one.
    int32_t expected;
  } cases[] = {
      {false, nullptr, nullptr, 0}, {true, nullptr, nullptr, 0}, {true, "D", nullptr, 0},
      {true, "T", "H", 3},          {true, "T", "N", 3},         {true, "T", "V", 1},
      {true, "T", "", 1},           {true, "T", nullptr, 1},     {true, "H", nullptr, 2},
      {true, "C", nullptr, 3},      {true, "X", nullptr, 0},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    DDDoc doc = writtenDoc(dir, [&](PortfolioFixture& fx) {
      // Leaves the catalog as makePdf() wrote it.
      if (!c.collection)
        return;
      const DabObj collection = fx.collection();
      if (c.view)
        putName(fx, collection, "View", c.view);
      if (c.split) {
        const DabObj split = DabNewDict(fx.dab(), false, 1);
        if (*c.split)
          putName(fx, split, "Direction", c.split);
        DabDictPut(collection, DUAtomFromString("Split"), split);
      }
    });
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ReadPortfolioInitialView(doc), c.expected)
        << (c.view ? c.view : "-") << ' ' << (c.split ? c.split : "-");
    // Closed in each round, because the next one writes the same file again.
    DDDocClose(doc);
  }
  // A document the engine does not know raises inside the frame.
  EXPECT_EQ(ReadPortfolioInitialView(nullptr), 0);
}

TEST(PortfolioPropertiesDialog, TheFieldButtonsFollowTheSelectionAndThePermission)
{
  const struct {
    int row;
    bool permitted;
    bool up, down, show, hide, add, remove;
  } cases[] = {
      {0, true, false, true, false, true, true, false},    // first, visible, fixed
      {1, true, true, true, true, false, true, false},     // hidden, fixed
      {2, true, true, false, false, true, true, true},     // last, removable
      {-1, true, false, false, false, false, true, false}, // no row
      {1, false, false, false, false, false, false, false},
      {-1, false, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    FakeTab tab = threeFields();
    // Set before the dialog is built, so the buttons are right from the start and not just after a
    // later change.
    tab.mayAnnotate = c.permitted;
    YSPortfolioWindowController dialog(nullptr, &tab, 0);
    selectRow(dialog, c.row);
    SCOPED_TRACE(testing::Message() << "row " << c.row << " permitted " << c.permitted);
    EXPECT_EQ(buttonOf(dialog, "btnUp")->isEnabled(), c.up);
    EXPECT_EQ(buttonOf(dialog, "btnDown")->isEnabled(), c.down);
    EXPECT_EQ(buttonOf(dialog, "btnShow")->isEnabled(), c.show);
    EXPECT_EQ(buttonOf(dialog, "btnHide")->isEnabled(), c.hide);
    // Adding needs the permission but no row, unlike the other five buttons.
    EXPECT_EQ(buttonOf(dialog, "btnAdd")->isEnabled(), c.add);
    EXPECT_EQ(buttonOf(dialog, "btnDelete")->isEnabled(), c.remove);
    // The boxes in the rows depend on the permission alone: row 1's box is enabled even when no
    // row is selected.
    EXPECT_EQ(dialog.rowCheckBox(1)->isEnabled(), c.permitted);
  }
}

TEST(PortfolioPropertiesDialog, MovingShowingAndDeletingWorkOnTheCopyAndKeepTheSelection)
{
  FakeTab tab = threeFields();
  YSPortfolioWindowController dialog(nullptr, &tab, 0);
  selectRow(dialog, 2);
  dialog.OnClickUp();
  // Project went from row 2 to row 1 and Size took its place. The selection moves with the field,
  // so a second click would move Project again.
  EXPECT_EQ(keysOf(dialog.getFields()), (std::vector<std::string>{"FileName", "Project", "Size"}));
  EXPECT_EQ(dialog.fieldList()->currentRow(), 1);
  EXPECT_EQ(dialog.rowCheckBox(1)->text(), QStringLiteral("Project"));
  // Boxes are found by row, so after the move row 2's box is Size's.
  EXPECT_FALSE(dialog.rowCheckBox(2)->isChecked()) << "Size moved down still hidden";
  // Puts Project back in row 2, which makes row 1 Size again for the steps below.
  dialog.OnClickDown();
  EXPECT_EQ(dialog.fieldList()->currentRow(), 2);

  // The row box shows a hidden column and selects its row.
  dialog.rowCheckBox(1)->click();
  EXPECT_EQ(dialog.getFields()[1].bVisible, 1);
  EXPECT_EQ(dialog.fieldList()->currentRow(), 1);
  dialog.OnClickHide();
  EXPECT_EQ(dialog.getFields()[1].bVisible, 0);
  EXPECT_FALSE(dialog.rowCheckBox(1)->isChecked());
  EXPECT_EQ(tab.info.schema[1].bVisible, 0) << "the tab's own fields stay as read";

  // A fixed column stays; deleting row 2 selects row 1, row 1 selects row 0.
  dialog.OnClickDelete();
  // The selected row is Size, which is not removable, so calling the handler directly changes
  // nothing even though the button would be disabled.
  EXPECT_EQ(dialog.getFields().size(), 3u);
  // The order is now FileName, Client, Size, Project. A second dialog is built because the first
  // one keeps working on the copy it already has.
  tab.info.schema.insert(tab.info.schema.begin() + 1, field("Client", "Client"));
  YSPortfolioWindowController four(nullptr, &tab, 0);
  selectRow(four, 1);
  four.OnClickDelete();
  EXPECT_EQ(keysOf(four.getFields()), (std::vector<std::string>{"FileName", "Size", "Project"}));
  EXPECT_EQ(four.fieldList()->currentRow(), 0);
  // After Client is gone row 2 is Project, the last row, so the selection has to move up to row 1.
  selectRow(four, 2);
  four.OnClickDelete();
  EXPECT_EQ(four.fieldList()->currentRow(), 1);
  EXPECT_EQ(four.getFields().size(), 2u) << "the fixed columns stay";
}

TEST(PortfolioPropertiesDialog, TheSortChoiceMapsToAFieldByKey)
{
  FakeTab tab;
  // Two columns share a title, so a choice matched by its text would find A where B is meant.
  tab.info.schema = {field("FileName", "Name", true, false), field("A", "Same"),
                     field("B", "Same")};
  {
    // No /Sort: nothing chosen, ascending; OK then sorts by the first field.
    YSPortfolioWindowController dialog(nullptr, &tab, 0);
    EXPECT_EQ(child<QComboBox>(dialog, "sortbyValue")->currentIndex(), -1);
    // With nothing chosen in the box the index falls back to 0, so OK always has a field to sort
    // by.
    EXPECT_EQ(dialog.getSortByFieldIndex(), 0);
    EXPECT_TRUE(dialog.getSortAscending());
  }
  // The second value is the direction, and 0 reads back as descending.
  tab.info.sortInfo = {{DUAtomFromString("B"), 0}};
  YSPortfolioWindowController dialog(nullptr, &tab, 0);
  auto* sortBy = child<QComboBox>(dialog, "sortbyValue");
  EXPECT_EQ(sortBy->currentIndex(), 2) << "the second of two equal titles";
  EXPECT_FALSE(dialog.getSortAscending());
  // Moved up one row, the choice still names B.
  selectRow(dialog, 2);
  dialog.OnClickUp();
  // The fields are now FileName, B, A. The choice is still B, whose index has gone from 2 to 1.
  EXPECT_EQ(dialog.getSortByFieldIndex(), 1);
  // Deleting A takes A's item away, not the first "Same".
  selectRow(dialog, 2);
  dialog.OnClickDelete();
  ASSERT_EQ(sortBy->count(), 2);
  // Each item carries its field's key as data; the titles could not show which of the two was
  // removed.
  EXPECT_EQ(sortBy->itemData(1).toString(), QStringLiteral("B"));
  EXPECT_EQ(dialog.getSortByFieldIndex(), 1);
  // Deleting the sort field itself leaves no choice: the first field sorts.
  selectRow(dialog, 1);
  dialog.OnClickDelete();
  // Removing the chosen item must not let the box slip to a neighbour, which would silently sort
  // by another field.
  EXPECT_EQ(sortBy->currentIndex(), -1);
  EXPECT_EQ(dialog.getSortByFieldIndex(), 0);
}

TEST(PortfolioPropertiesDialog, AnAddedColumnIsAppendedSelectedAndSortable)
{
  FakeTab tab = threeFields();
  YSPortfolioWindowController dialog(nullptr, &tab, 0);
  ScriptedModalRunner runner;
  runner.steps.push_back(
      {QStringLiteral("NewFieldNameWindowController"), [](QDialog& d) {
         d.findChild<QLineEdit*>(QStringLiteral("nameValue"))->setText(QStringLiteral("Client"));
         d.findChild<QAbstractButton*>(QStringLiteral("okButton"))->click();
       }});
  // Without an action and with the answer 0 this step cancels, so two calls of OnClickAdd() add
  // one column: three fields become four.
  runner.steps.push_back({QStringLiteral("NewFieldNameWindowController"), nullptr, 0});
  dialog.OnClickAdd();
  dialog.OnClickAdd();
  ASSERT_EQ(dialog.getFields().size(), 4u);
  const SCollectionField& added = dialog.getFields()[3];
  // The typed name becomes both key and title, which is why the name check refuses a match with
  // either.
  EXPECT_EQ(added.strKey, "Client");
  EXPECT_STREQ(DUAtomGetString(added.asKey), "Client");
  EXPECT_STREQ(DUAtomGetString(added.asSubtype), "S");
  EXPECT_EQ(added.strName, "Client");
  // The order number continues from the existing fields, 0 to 2, and equals the new row's index.
  EXPECT_EQ(added.nOrder, 3);
  EXPECT_TRUE(added.bVisible && added.bEditable && added.bRemovable);
  EXPECT_EQ(dialog.fieldList()->currentRow(), 3);
  auto* sortBy = child<QComboBox>(dialog, "sortbyValue");
  // The new column's sort item is the last one, so choosing it must lead to field 3.
  sortBy->setCurrentIndex(sortBy->count() - 1);
  EXPECT_EQ(dialog.getSortByFieldIndex(), 3);
}

TEST(PortfolioPropertiesDialog, TheCheckBoxFollowsItsStateBitsAndTheInitialView)
{
  // state, checked, enabled, member wording.
  const struct {
    uint32_t state;
    // Bit 0 is the check mark, bit 1 selects the member wording and bit 2 disables the box. State
    // 6 is 4 + 2: unchecked, disabled, member wording. State 5 is 4 + 1: checked, disabled, other
    // wording.
    bool checked, enabled, member;
  } cases[] = {
      {6, false, false, true}, {3, true, true, true},   {2, false, true, true},
      {5, true, false, false}, {0, false, true, false},
  };
  for (const auto& c : cases) {
    FakeTab tab = threeFields();
    YSPortfolioWindowController dialog(nullptr, &tab, c.state);
    auto* check = child<QCheckBox>(dialog, "chkShowCoverWhenOpen");
    auto* view = child<QComboBox>(dialog, "initialViewValue");
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    EXPECT_EQ(check->isChecked(), c.checked);
    EXPECT_EQ(check->isEnabled(), c.enabled);
    EXPECT_EQ(check->text() == LocalizedString::Lookup(
                                   QStringLiteral("portfolio_prop_show_currentdoc_when_open")),
              c.member);
    // The custom view disables the box whatever the state says.
    view->setCurrentIndex(3);
    EXPECT_FALSE(check->isEnabled()) << "custom view";
    view->setCurrentIndex(1);
    // Leaving the custom view brings back what the state allows instead of simply enabling the
    // box: states 5 and 6 stay disabled.
    EXPECT_EQ(check->isEnabled(), c.enabled);
  }

  // OK flips bit 0 only and reports the view change.
  FakeTab tab = threeFields();
  YSPortfolioWindowController dialog(nullptr, &tab, 2);
  child<QCheckBox>(dialog, "chkShowCoverWhenOpen")->setChecked(true);
  child<QComboBox>(dialog, "initialViewValue")->setCurrentIndex(2);
  // Reorders the fields so that the renumbering on OK has something to do.
  selectRow(dialog, 2);
  dialog.OnClickUp();
  dialog.OnClickOK();
  // State 2 with the box checked gives 2 + 1 = 3; the wording bit is passed through unchanged.
  EXPECT_EQ(dialog.getAsDefaultDoc(), 3u);
  EXPECT_EQ(dialog.getInitialView(), 2);
  EXPECT_TRUE(dialog.getInitialViewChanged());
  // After OK the order numbers must equal the positions, whatever was moved before.
  for (size_t i = 0; i < dialog.getFields().size(); ++i)
    EXPECT_EQ(dialog.getFields()[i].nOrder, int32_t(i));
}

TEST(PortfolioPropertiesDialog, WithoutTheRightToEditOnlyCancelIsLeft)
{
  FakeTab tab = threeFields();
  tab.mayEdit = false;
  // State 3 would leave the check box enabled, so its being disabled below comes from the missing
  // right to edit.
  YSPortfolioWindowController dialog(nullptr, &tab, 3);
  for (const char* name :
       {"fieldList", "btnUp", "btnDown", "btnShow", "btnHide", "btnAdd", "btnDelete", "sortbyValue",
        "sortorderValue", "initialViewValue", "chkShowCoverWhenOpen", "btnOK"})
    EXPECT_FALSE(child<QWidget>(dialog, name)->isEnabled()) << name;
  EXPECT_TRUE(buttonOf(dialog, "btnCancel")->isEnabled());
  ScriptedModalRunner runner;
  // Return finds OK disabled; Escape still cancels.
  runner.steps.push_back({QStringLiteral("YSPortfolioWindowController"), [](QDialog& d) {
                            // Falls back to the dialog, since no child may hold the focus when
                            // most widgets are disabled.
                            QWidget* focused = d.focusWidget() ? d.focusWidget() : &d;
                            QTest::keyClick(focused, Qt::Key_Return);
                            EXPECT_TRUE(d.isVisible());
                            QTest::keyClick(focused, Qt::Key_Escape);
                            EXPECT_FALSE(d.isVisible());
                          }});
  EXPECT_EQ(dialog.runModal(), 0);
}
