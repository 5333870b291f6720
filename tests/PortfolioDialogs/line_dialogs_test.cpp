// The one-line dialogs: the new column's name check, the typing filters,
// the value handed back and the keys.
#include "Common/LocalizedString.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "UIPortfolio/EditFieldValueWindowController.h"
#include "UIPortfolio/NewFieldNameWindowController.h"
#include "UIPortfolio/NewFolderNameWindowController.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/du.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using tessarin::test::ScriptedModalRunner;

// Tests the dialogs that ask for a single line of text: a new column's name, a new folder's name
// and a field's value. The name rule is first checked as a plain function, then through the
// dialogs. Modal tests queue a step on the scripted runner before calling runModal(); the step
// acts on the open dialog, and the return value tells OK (1) from cancel (0). Other tests work on
// the line directly without running the dialog.
SCollectionField field(const char* key, const char* name)
{
  SCollectionField out;
  out.asKey = DUAtomFromString(key);
  out.strKey = key;
  out.strName = name;
  return out;
}

// Expected texts come from the same lookup table as the program's, so the tests do not depend on
// the language in use.
QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

QString longLine(int units)
{
  return QString(units, QLatin1Char('x'));
}

} // namespace

TEST(PortfolioLineDialogs, NewColumnNamesAreRefusedWhenEmptyOrTakenAsTextOrKey)
{
  // The second field's key differs from its title, so the cases can tell the two matches apart:
  // "Project" hits the title and "Proj" the key. "project" is accepted because case counts, and
  // three spaces are accepted because the name is not trimmed before the empty check.
  const std::vector<SCollectionField> fields = {field("Size", "Size"), field("Proj", "Project")};
  const struct {
    const char* name;
    const char* refusal;
  } cases[] = {
      {"", "portfolio_filed_name_is_empty"},
      {"   ", nullptr},
      {"Size", "portfolio_field_name_exist"},
      {"Project", "portfolio_field_name_exist"},
      {"project", nullptr},
      {"SIZE", nullptr},
      // Would land under the same schema key as the Project column.
      {"Proj", "portfolio_field_name_exist"},
      {"Client", nullptr},
  };
  for (const auto& c : cases) {
    // The answer is the lookup key of the refusal note, or null when the name may be used.
    const char* refusal = NewFieldNameRefusal(fields, QString::fromUtf8(c.name));
    if (c.refusal)
      EXPECT_STREQ(refusal, c.refusal) << '"' << c.name << '"';
    else
      EXPECT_EQ(refusal, nullptr) << '"' << c.name << '"' << " refused as " << refusal;
  }
}

TEST(PortfolioLineDialogs, ARefusedNameKeepsTheDialogOpenAfterItsNote)
{
  viewer_test::ScriptedAlerts alerts;
  const std::vector<SCollectionField> fields = {field("Proj", "Project")};
  // The dialog is given the address of the list, so the list is declared first and outlives it.
  NewFieldNameWindowController dialog(&fields);
  EXPECT_EQ(dialog.panel()->windowTitle(), localized("portfolio_add_field_title"));
  EXPECT_EQ(dialog.nameLabel()->text(), localized("portfolio_add_field_label"));
  ScriptedModalRunner runner;
  // The first click is refused and must leave the dialog open; the second, with a free name, ends
  // it with 1. Both happen in one step because runModal() does not return in between.
  runner.steps.push_back({QStringLiteral("NewFieldNameWindowController"), [&](QDialog& d) {
                            auto* ok = d.findChild<QAbstractButton*>(QStringLiteral("okButton"));
                            dialog.nameValue()->setText(QStringLiteral("Proj"));
                            ok->click();
                            EXPECT_TRUE(d.isVisible());
                            dialog.nameValue()->setText(QStringLiteral("Client"));
                            ok->click();
                          }});
  EXPECT_EQ(dialog.runModal(), 1);
  EXPECT_EQ(dialog.getName(), QStringLiteral("Client"));
  // One note in total: the accepted second click must not add another.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, localized("portfolio_field_name_exist"));
}

TEST(PortfolioLineDialogs, AnEmptyFolderNameIsRefusedWithItsNote)
{
  viewer_test::ScriptedAlerts alerts;
  NewFolderNameWindowController dialog;
  ScriptedModalRunner runner;
  runner.steps.push_back({QStringLiteral("NewFolderNameWindowController"), [&](QDialog& d) {
                            d.findChild<QAbstractButton*>(QStringLiteral("okButton"))->click();
                            EXPECT_TRUE(d.isVisible());
                          }});
  // The step leaves the dialog open after the refusal, so the answer is 0 and not OK's 1.
  EXPECT_EQ(dialog.runModal(), 0);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, localized("portfolio_new_folder_name_is_empty"));
}

TEST(PortfolioLineDialogs, PastedLinesBecomeOneLineAndLimitsHoldWhereTheyApply)
{
  // Holds both kinds of line break; a filtering line drops them without putting a space in their
  // place.
  const QString pasted = QStringLiteral("one\r\ntwo\nthree");
  const struct {
    const char* what;
    // A factory for each case, so the dialog is built when its turn comes and the different
    // classes share one table through their base.
    std::function<std::unique_ptr<PortfolioLineWindowController>()> make;
    bool filters;
    // A negative limit means the line takes more than 255 characters.
    qsizetype limit;
  } cases[] = {
      {"folder name", [] { return std::make_unique<NewFolderNameWindowController>(); }, true, 255},
      {"Name value",
       [] {
         return std::make_unique<EditFieldValueWindowController>(QStringLiteral("Name"), QString());
       },
       true, 255},
      {"other value",
       [] {
         return std::make_unique<EditFieldValueWindowController>(QStringLiteral("Project"),
                                                                 QString());
       },
       true, -1},
      {"new column", [] { return std::make_unique<NewFieldNameWindowController>(nullptr); }, false,
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<PortfolioLineWindowController> dialog = c.make();
    KeyboardNavigationTextField* line = dialog->nameValue();
    line->insert(pasted);
    EXPECT_EQ(line->text(), c.filters ? QStringLiteral("onetwothree") : pasted);
    line->clear();
    // Exactly 255 must fit in all four cases; the limit shows with the next character.
    line->insert(longLine(255));
    EXPECT_EQ(line->text().size(), 255);
    // Moves the cursor to the end without selecting, so the key adds a character instead of
    // replacing text.
    line->end(false);
    QTest::keyClick(line, Qt::Key_Y);
    // Without a limit the typed character makes 256; with one it is dropped and the length stays
    // 255.
    EXPECT_EQ(line->text().size(), c.limit < 0 ? 256 : c.limit);
  }
}

TEST(PortfolioLineDialogs, AValueComesBackAsGivenUnlessEdited)
{
  const QString given = QStringLiteral("first\nsecond");
  EditFieldValueWindowController dialog(QStringLiteral("Project"), given);
  EXPECT_EQ(dialog.panel()->windowTitle(),
            localized("portfolio_edit_value_title") + QStringLiteral(" Project"));
  EXPECT_EQ(dialog.nameLabel()->text(), QStringLiteral("Project:"));
  // The line cannot show the break, so its text already differs from the given value before
  // anything is typed. getValue() must therefore go by whether the line was edited, not by
  // comparing texts.
  EXPECT_EQ(dialog.nameValue()->text(), QStringLiteral("firstsecond"));
  EXPECT_EQ(dialog.getValue(), given) << "not edited";
  // One edit makes the line's text the value, and the line break is lost with it.
  dialog.nameValue()->insert(QStringLiteral("!"));
  EXPECT_EQ(dialog.getValue(), QStringLiteral("firstsecond!"));
}

TEST(PortfolioLineDialogs, ReturnIsOKAndEscapeIsCancelOnTheFocusedLine)
{
  const struct {
    Qt::Key key;
    int64_t answer;
  } cases[] = {{Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_Escape, 0}};
  for (const auto& c : cases) {
    EditFieldValueWindowController dialog(QStringLiteral("Project"), QStringLiteral("v"));
    ScriptedModalRunner runner;
    runner.steps.push_back({QStringLiteral("EditFieldValueWindowController"), [&](QDialog& d) {
                              dialog.nameValue()->setFocus();
                              // The key goes to the widget that has the focus, as a real one
                              // would; the line itself is the fallback when the application
                              // reports none.
                              QWidget* focused = QApplication::focusWidget();
                              QTest::keyClick(focused ? focused : dialog.nameValue(), c.key);
                              // Checked inside the step, so it is the key that closed the dialog
                              // and not the end of the script.
                              EXPECT_FALSE(d.isVisible());
                            }});
    EXPECT_EQ(dialog.runModal(), c.answer) << c.key;
  }
}
