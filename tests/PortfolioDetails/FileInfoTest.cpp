// The file properties window: what it shows, the one-line description, the
// keys, and what the tab writes back (read through the engine).
#include "PortfolioEditEnv.h"

#include "Package/PackageData.h"
#include "UIPortfolio/YSPortfolioFileInfoWindowController.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dab.h>
#include <folvane/du.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace tessarin::test;

namespace {

class FileInfo : public PortfolioEditTest {
protected:
  void SetUp() override
  {
    // The description holds a line break that a one-line field cannot show, so the stored text
    // reveals whether the field's version was written back.
    open([](PortfolioFixture& fx) {
      fx.addMember(0, "a.txt", "first\r\nsecond");
      fx.addFolder(fx.root(), 1, "Folder");
    });
  }
  // The member's /Desc as the engine holds it.
  QString storedDescription() const
  {
    const DabObj spec = node("a.txt")->GetAttach()->GetFilespecCosObject();
    const DabObj desc = DabDictGet(spec, DUAtomFromString("Desc"));
    if (DabObjGetType(desc) != DAB_T_STRING)
      return {};
    int32_t length = 0;
    const char* bytes = DabStringValue(desc, &length);
    // Turns each byte into one character, which is enough for the plain ASCII descriptions used
    // here. The explicit length means the bytes need no terminator.
    return QString::fromLatin1(bytes, length);
  }
};

// A folder has no bytes of its own, so both size fields are expected blank rather than showing a
// zero.
TEST_F(FileInfo, FolderShowsEmptySizes)
{
  const auto dialog =
      YSPortfolioFileInfoWindowController::createWithPackageNode(node("Folder"), true);
  EXPECT_EQ(dialog->nameValue()->text(), "Folder");
  EXPECT_TRUE(dialog->sizeValue()->text().isEmpty());
  EXPECT_TRUE(dialog->compressSizeValue()->text().isEmpty());
  EXPECT_TRUE(dialog->window()->windowTitle().size() > 0);
}

TEST_F(FileInfo, DescriptionStaysOnOneLineAndReadOnlyWithoutPermission)
{
  for (const bool may : {true, false}) {
    const auto dialog =
        YSPortfolioFileInfoWindowController::createWithPackageNode(node("a.txt"), may);
    EXPECT_EQ(dialog->descValue()->text(), "firstsecond");
    EXPECT_EQ(dialog->descValue()->isReadOnly(), !may);
    // Read-only stops the user's typing but not insert() from code, so the same text goes in on
    // both rounds. The breaks around "third" are dropped.
    dialog->descValue()->insert(QStringLiteral("\nthird\r"));
    EXPECT_EQ(dialog->descValue()->text(), "firstsecondthird");
  }
}

TEST_F(FileInfo, WhatTheTabWritesBack)
{
  // The untouched case matters most: the field shows "firstsecond", yet OK must keep the stored
  // line break. Writing the field back unconditionally would lose it.
  const struct {
    const char* name;
    std::function<void(QLineEdit&)> edit;
    Qt::Key key;
    QString stored;
  } cases[] = {
      {"OK untouched", nullptr, Qt::Key_Return, QStringLiteral("first\r\nsecond")},
      {"OK edited", [](QLineEdit& f) { f.setText(QStringLiteral("new")); }, Qt::Key_Return,
       QStringLiteral("new")},
      {"Cancel", [](QLineEdit& f) { f.setText(QStringLiteral("dropped")); }, Qt::Key_Escape,
       QStringLiteral("first\r\nsecond")},
  };
  for (const auto& c : cases) {
    // Restores the description for each case, since "OK edited" leaves "new" behind.
    node("a.txt")->SetDescription("first\r\nsecond", doc_->pdDoc());
    tab_->getPackageData()->SetSelectedNodes({node("a.txt")});
    ScriptedModalRunner runner;
    // The step must be queued before ShowFileProperties, which runs the dialog. It finds the field
    // by object name, applies the edit if there is one, and presses the key that ends the dialog.
    runner.steps.push_back({QStringLiteral("YSPortfolioFileInfoWindowController"),
                            [&](QDialog& dialog) {
                              auto* field = dialog.findChild<QLineEdit*>("descValue");
                              ASSERT_TRUE(field);
                              if (c.edit)
                                c.edit(*field);
                              QTest::keyClick(field, c.key);
                            },
                            0});
    tab_->ShowFileProperties();
    EXPECT_EQ(storedDescription(), c.stored) << c.name;
  }
}

} // namespace
