// The portfolio's own dialogs in the started program, driven by keys sent to
// the focused widget: columns added, moved and hidden in Portfolio
// Properties and kept through Save and reopening, and a new folder whose
// name the folder already holds.
#include "AppDelegate.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVDocState.h"
#include "Document/YSDoc.h"
#include "Package/PackageData.h"
#include "PortfolioTabFixture.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "ViewerTestSupport.h"
#include "common/PortfolioFixture.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace portfolio_tab;
using tessarin::test::ScriptedModalRunner;

// Looks the button up by its object name and gives null when there is none. The steps click the
// result directly, so the names passed have to match those the dialog sets.
QAbstractButton* buttonOf(QDialog& dialog, const char* name)
{
  return dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// Types text into the dialog's focused widget and presses Return there.
void typeAndReturn(QDialog& dialog, const QString& text)
{
  // Keys go to whatever widget has the focus, so the helper also checks that the dialog opens with
  // its name field ready for typing.
  QWidget* focused = dialog.focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->objectName(), QStringLiteral("nameValue"));
  QTest::keyClicks(focused, text);
  QTest::keyClick(focused, Qt::Key_Return);
}

using Columns = std::vector<std::pair<QString, bool>>;

// The rows' titles with their visibility.
Columns rowsOf(const QListWidget* list)
{
  Columns out;
  for (int row = 0; row < list->count(); ++row) {
    // Title and state are read from the check box placed on the row, not from the list item. The
    // cast is unchecked, so every row has to carry a QCheckBox.
    const auto* check = static_cast<QCheckBox*>(list->itemWidget(list->item(row)));
    out.emplace_back(check->text(), check->isChecked());
  }
  return out;
}

int rowNamed(const QListWidget* list, const QString& title)
{
  // Finds the first row with exactly this title, or gives -1. The steps search again after each
  // change, since moving a column changes the row numbers.
  const Columns rows = rowsOf(list);
  for (size_t row = 0; row < rows.size(); ++row)
    if (rows[row].first == title)
      return int(row);
  return -1;
}

// The /Collection /Schema display texts in /O order, with /V.
Columns schemaByOrder(DDDoc doc)
{
  // Reads the dictionaries directly instead of going through the package classes, so the check
  // does not lean on the code that wrote them.
  const DabObj schema =
      DabDictGet(DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("Collection")),
                 DUAtomFromString("Schema"));
  struct Entry {
    int order;
    QString name;
    bool visible;
  };
  std::vector<Entry> entries;
  DabObjEnum(
      schema,
      [](DabObj, DabObj value, void* data) -> DUBool {
        // A schema dictionary may also hold entries that are not fields, such as its /Type name.
        // They are skipped, and returning true keeps the enumeration going.
        if (DabObjGetType(value) != DAB_T_DICT)
          return true;
        int32_t length = 0;
        const char* bytes = DabStringValue(DabDictGet(value, DUAtomFromString("N")), &length);
        static_cast<std::vector<Entry>*>(data)->push_back(
            {DabIntegerValue(DabDictGet(value, DUAtomFromString("O"))),
             QString::fromUtf8(bytes, length),
             DabBooleanValue(DabDictGet(value, DUAtomFromString("V"))) != 0});
        return true;
      },
      &entries);
  // The order in which a dictionary gives its entries says nothing about the columns, so /O
  // decides: entries with /O 2, 0, 1 come out as 0, 1, 2.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.order < b.order; });
  Columns out;
  for (const Entry& e : entries)
    out.emplace_back(e.name, e.visible);
  return out;
}

} // namespace

// Changes the columns in the dialog, works out the expected list from the rows seen before the
// change, and compares it with the schema of the reopened file.
TEST(PortfolioDialogs, PropertiesAddMoveAndHideColumnsThatSurviveSavingAndReopening)
{
  runWithFrame([](viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files, YSFrameController*) {
    const Opened opened = openPortfolio(files, [](PortfolioFixture& fx) {
      fx.addField("Project", "S", "Project", 0);
      fx.addField("Size", "Size", "Size", 1);
      fx.addMember(0, "a.pdf");
    });
    ASSERT_NE(opened.tab, nullptr);

    Columns before;
    ScriptedModalRunner runner;
    // This step runs inside ShowPortfolioProperties and fills before by reference, so the list is
    // ready once that call returns.
    runner.steps.push_back({QStringLiteral("YSPortfolioWindowController"), [&](QDialog& d) {
                              auto* list = d.findChild<QListWidget*>(QStringLiteral("fieldList"));
                              // The rows are recorded before the first click, because the expected
                              // result is built from them.
                              before = rowsOf(list);
                              // This click opens the name dialog, which the second step answers
                              // with Client, so the new row is there when the click returns.
                              buttonOf(d, "btnAdd")->click();
                              // The new column has to be the selected last row, because the next
                              // click moves the selected row up by one.
                              ASSERT_EQ(list->currentRow(), list->count() - 1);
                              buttonOf(d, "btnUp")->click();
                              list->setCurrentRow(rowNamed(list, QStringLiteral("Size")));
                              buttonOf(d, "btnHide")->click();
                              started_app::keepGrab(&d, "portfolio_properties.png");
                              // The focus may be nowhere after the button clicks; Return then goes
                              // to the dialog itself.
                              QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d,
                                              Qt::Key_Return);
                            }});
    runner.steps.push_back({QStringLiteral("NewFieldNameWindowController"),
                            [](QDialog& d) { typeAndReturn(d, QStringLiteral("Client")); }});
    opened.tab->ShowPortfolioProperties();
    EXPECT_TRUE(alerts.shown.empty());
    // Client lands above the last column; Size is hidden.
    ASSERT_GE(before.size(), 2u);
    // Inserting before the last element mirrors adding at the end and moving up once: Project,
    // Size becomes Project, Client, Size. The size check above keeps the position valid.
    before.insert(before.end() - 1, {QStringLiteral("Client"), true});
    for (auto& [name, visible] : before)
      if (name == QStringLiteral("Size"))
        visible = false;

    ASSERT_TRUE(opened.doc->save());
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
    YSDoc* reopened = started_app::openDocument(opened.path);
    ASSERT_NE(reopened, nullptr);
    // Compares titles, order and visibility in one step, so an extra, lost or swapped column fails
    // as well.
    EXPECT_EQ(schemaByOrder(reopened->pdDoc()), before);
    EXPECT_TRUE(DVDocClose(reopened->dvDoc(), 1));
  });
}

// Types the name of an existing folder into the new folder dialog and expects one alert and an
// unchanged root.
TEST(PortfolioDialogs, ANewFolderNamedAsAnExistingOneShowsTheNoteAndAddsNothing)
{
  runWithFrame([](viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files, YSFrameController*) {
    const Opened opened = openPortfolio(files, [](PortfolioFixture& fx) {
      fx.addFolder(fx.root(2), 1, "Reports");
      fx.addMember(0, "a.pdf");
    });
    ASSERT_NE(opened.tab, nullptr);
    const PackageNode::Ptr root = opened.tab->getPackageData()->RootNode();
    // Counted before the command, so the later comparison needs no fixed number for what the root
    // holds.
    const int children = root->GetNumChildren();

    ScriptedModalRunner runner;
    runner.steps.push_back({QStringLiteral("NewFolderNameWindowController"),
                            [](QDialog& d) { typeAndReturn(d, QStringLiteral("Reports")); }});
    opened.tab->CreateFolder();
    // This has to be fatal, because the next check reads the first alert and an empty list has
    // none.
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message,
              YSLocalizedFormat("IDS_PORTFOLIO_FOLDER_EXIST_ALERT", {QStringLiteral("Reports")}));
    EXPECT_EQ(root->GetNumChildren(), children);
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}
