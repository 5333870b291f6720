// The dialogs run by the portfolio tab over a model document: what the tab
// writes after their answers, read back from the engine.
#include "PortfolioEditEnv.h"

#include "Package/PackageData.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

using tessarin::test::PortfolioEditTest;
using tessarin::test::PortfolioFixture;
using tessarin::test::ScriptedModalRunner;

// Runs the properties and value dialogs through the portfolio tab on a real document and checks
// what the tab writes afterwards. Scripted steps press the buttons while the tab's call is blocked
// in its modal loop, so a step must be queued before the call that opens its dialog. The results
// are read from the document's collection dictionary and edit count, and through the tab's own
// field lookup, rather than from the dialogs.
DabObj collectionOf(DDDoc doc)
{
  return DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("Collection"));
}

void clickOK(QDialog& dialog, const char* name)
{
  dialog.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
}

class PortfolioDialogAnswers : public PortfolioEditTest {};

} // namespace

TEST_F(PortfolioDialogAnswers, OKWithoutASortChoiceSortsByTheFirstField)
{
  open([](PortfolioFixture& fx) {
    fx.addField("Project", "S", "Project", 0);
    fx.addField("Size", "Size", "Size", 1);
    fx.addMember(0, "a.pdf");
  });
  ASSERT_NE(tab_, nullptr);
  const DabObj collection = collectionOf(doc_->pdDoc());
  // Shows that the file starts without a sort, so the one found later was written by OK.
  ASSERT_FALSE(DabDictKnown(collection, DUAtomFromString("Sort")));
  ScriptedModalRunner runner;
  runner.steps.push_back(
      {QStringLiteral("YSPortfolioWindowController"), [](QDialog& d) { clickOK(d, "btnOK"); }});
  tab_->ShowPortfolioProperties();
  ASSERT_TRUE(DabDictKnown(collection, DUAtomFromString("Sort")));
  const DabObj first = DabDictGet(collection, DUAtomFromString("Sort"));
  EXPECT_STREQ(DUAtomGetString(DabNameValue(DabDictGet(first, DUAtomFromString("S")))), "Project");

  // A chosen sort is written under the field's key.
  runner.steps.push_back({QStringLiteral("YSPortfolioWindowController"), [](QDialog& d) {
                            auto* sortBy = d.findChild<QComboBox*>(QStringLiteral("sortbyValue"));
                            // Chosen by the item's data, which is the field's key, and not by its
                            // visible title.
                            sortBy->setCurrentIndex(sortBy->findData(QStringLiteral("Size")));
                            clickOK(d, "btnOK");
                          }});
  tab_->ShowPortfolioProperties();
  // Looked up again rather than reusing the earlier object, since the second OK may have put a new
  // one in its place.
  const DabObj sort = DabDictGet(collection, DUAtomFromString("Sort"));
  EXPECT_STREQ(DUAtomGetString(DabNameValue(DabDictGet(sort, DUAtomFromString("S")))), "Size");
}

TEST_F(PortfolioDialogAnswers, AValueWithLineBreaksIsNotRewrittenWhenOKIsPressedUnedited)
{
  open([](PortfolioFixture& fx) {
    fx.addField("Project", "S", "Project", 0);
    const DabObj spec = fx.addMember(0, "a.pdf");
    // The dialog's single line cannot show this break, so writing back the displayed text would
    // change the value.
    fx.setCI(spec, "Project", "two\nlines");
  });
  ASSERT_NE(tab_, nullptr);
  const PackageNode::Ptr a = node(QStringLiteral("a.pdf"));
  ASSERT_NE(a, nullptr);
  // The call below passes just the field; the member whose value is edited comes from the
  // selection.
  tab_->getPackageData()->SetSelectedNodes({a});
  const SCollectionField* project = tab_->getPackageInfo()->GetFieldByIdentifier("Project");
  ASSERT_NE(project, nullptr);
  // Taken after the setup, so the comparison covers the dialog alone. An equal count means nothing
  // was written, not even the same value again.
  const uint64_t edits = DDDocGetEditCount(doc_->pdDoc());
  ScriptedModalRunner runner;
  runner.steps.push_back({QStringLiteral("EditFieldValueWindowController"),
                          [](QDialog& d) { clickOK(d, "okButton"); }});
  tab_->ShowEditAttachValue(*project);
  EXPECT_EQ(DDDocGetEditCount(doc_->pdDoc()), edits);
  EXPECT_EQ(tab_->GetFieldValue(a, *project), QStringLiteral("two\nlines"));
}
