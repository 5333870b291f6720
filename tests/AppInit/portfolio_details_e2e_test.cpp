// In the started program: List shows the details table, a member that is not a PDF shows the member
// view with its buttons, and File Properties from the row menu writes a description that survives a
// save and a reopen.
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocState.h"
#include "Document/YSDoc.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Package/PackageData.h"
#include "PortfolioTabFixture.h"
#include "StartedApp.h"
#include "ToolBar/YSToolBar.h"
#include "UIPortfolio/AttachTableView.h"
#include "UIPortfolio/PortfolioViews.h"
#include "UIPortfolio/YSPortfolioAttachBaseViewController.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using portfolio_tab::member;
using tessarin::test::PortfolioFixture;

// Runs the item of the menu named name; false when there is none or it is
// disabled.
bool runMenuItem(_t_DVMenu menu, const char* name)
{
  // The flag ends the walk at the first match and is also the result, so a second item of the same
  // name is not run. A null menu skips the loop and gives false.
  bool ran = false;
  for (int32_t i = 0; menu && i < DVMenuGetNumMenuItems(menu) && !ran; ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    // Names are compared as atoms, not as text. A disabled match does not stop the walk, so a
    // later enabled item with the same name would still run.
    if (item && DVMenuItemGetName(item) == DUAtomFromString(name) && DVMenuItemIsEnabled(item)) {
      DVMenuItemExecute(item);
      ran = true;
    }
    // Each item acquired by index is given back here, whether or not it matched or ran.
    DVMenuItemRelease(item);
  }
  return ran;
}

// Builds a portfolio of two files and a folder, switches its tab to the details view and checks
// the table through the widget tree, without a click.
TEST(PortfolioDetailsE2E, ListShowsTheTable)
{
  portfolio_tab::runWithFrame(
      [](viewer_test::ScriptedAlerts&, QTemporaryDir& files, YSFrameController*) {
        const portfolio_tab::Opened opened =
            portfolio_tab::openPortfolio(files, [](PortfolioFixture& fx) {
              fx.addMember(0, "a.txt", "first");
              fx.addMember(0, "b.txt", "second");
              fx.addFolder(fx.root(), 1, "Folder");
            });
        ASSERT_NE(opened.tab, nullptr);
        opened.tab->ShowDetailsNav();
        started_app::settle();
        PortfolioNavigator* navigator = opened.tab->navigator();
        ASSERT_NE(navigator, nullptr);
        EXPECT_TRUE(navigator->IsDetailsViewShown());
        auto* table = navigator->view()->findChild<AttachTableView*>();
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->isVisible());
        // The folder takes a row just as the members do: a.txt, b.txt and Folder make 2 + 1 = 3
        // rows.
        EXPECT_EQ(table->model()->rowCount(), 3);
        // Saving an image does not create missing folders, so the output folder has to be made
        // before the grab is written.
        QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT));
        EXPECT_TRUE(navigator->view()->grab().save(
            QStringLiteral(TESSARIN_TEST_OUTPUT "/portfolio_details.png")));
        EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
      });
}

// Opens a plain text member through the tab and checks that the preview area holds the member view
// instead of a page view.
TEST(PortfolioDetailsE2E, NonPdfMemberShowsTheMemberView)
{
  portfolio_tab::runWithFrame(
      [](viewer_test::ScriptedAlerts&, QTemporaryDir& files, YSFrameController*) {
        const portfolio_tab::Opened opened = portfolio_tab::openPortfolio(
            files, [](PortfolioFixture& fx) { fx.addMemberContent(0, "notes.txt", "hello"); });
        ASSERT_NE(opened.tab, nullptr);
        const PackageNode::Ptr notes = member(opened.tab, QStringLiteral("notes.txt"));
        ASSERT_NE(notes, nullptr);
        opened.tab->OnOpenAttachFile(notes, false, false);
        started_app::settle();
        // The cast gives null for a preview of another class, so the next assertion checks the
        // kind of view as well as its presence.
        auto* view = dynamic_cast<YSPortfolioAttachBaseViewController*>(opened.tab->previewView());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->nameField()->text(), "notes.txt");
        EXPECT_EQ(view->toolBar()->getNumButtons(), 3);
        EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
      });
}

// The description is checked twice: in the open document right after the dialog, and again in the
// file written by Save As, which shows that it reached the disk.
TEST(PortfolioDetailsE2E, FilePropertiesFromTheRowMenuSurviveSaveAndReopen)
{
  portfolio_tab::runWithFrame([](viewer_test::ScriptedAlerts&, QTemporaryDir& files,
                                 YSFrameController*) {
    const portfolio_tab::Opened opened = portfolio_tab::openPortfolio(
        files, [](PortfolioFixture& fx) { fx.addMember(0, "notes.txt", "old"); });
    ASSERT_NE(opened.tab, nullptr);
    // The selection is set on the package data, not by clicking a row, and has to be in place
    // before the menu is asked for and its command runs.
    opened.tab->getPackageData()->SetSelectedNodes(
        {member(opened.tab, QStringLiteral("notes.txt"))});
    {
      // The steps are queued before the command runs, because a modal dialog holds up the call
      // that opens it. The block ends this runner before the one for the save panel starts.
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSPortfolioFileInfoWindowController"),
                              [](QDialog& dialog) {
                                auto* field = dialog.findChild<QLineEdit*>("descValue");
                                // A fatal assertion in a lambda leaves only the lambda, so the
                                // rest of the test still runs after a failure here.
                                ASSERT_NE(field, nullptr);
                                field->setText(QStringLiteral("new description"));
                                // The step does not accept the dialog itself; Return in the field
                                // has to do it, as it would for a user.
                                QTest::keyClick(field, Qt::Key_Return);
                              },
                              0});
      // The caller owns this menu and releases it below. A null menu makes runMenuItem give false,
      // so the expectation reports it.
      _t_DVMenu menu = opened.tab->GetMenu(kContextMenuRButton, kContextMenuFromDetail);
      EXPECT_TRUE(runMenuItem(menu, "PackageNavMenu::attachinfo"));
      if (menu)
        DVMenuRelease(menu);
    }
    EXPECT_EQ(member(opened.tab, QStringLiteral("notes.txt"))->GetDescription(), "new description");

    const QString saved = files.filePath(QStringLiteral("saved.pdf"));
    {
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSSavePanel"), [&](QDialog& d) {
                                // The cast is unchecked and relies on the save panel being a
                                // QFileDialog. The file name reaches saveAs only through this
                                // step.
                                static_cast<QFileDialog&>(d).selectFile(saved);
                                d.accept();
                              }});
      EXPECT_EQ(opened.doc->saveAs(false, nullptr, false, false), 1);
    }
    // The first document is closed before saved.pdf is opened, so the description read next comes
    // from the file.
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
    YSDoc* reopened = started_app::openDocument(saved.toStdString());
    ASSERT_NE(reopened, nullptr);
    YSDocPortfolioViewController* again = portfolio_tab::tabOf(reopened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(member(again, QStringLiteral("notes.txt"))->GetDescription(), "new description");
    EXPECT_TRUE(DVDocClose(reopened->dvDoc(), 1));
  });
}

} // namespace
