// Adding, deleting and saving portfolio items in the started program: files
// chosen in the open panel, deletion with the opened member, Edit > Undo,
// and the whole portfolio saved out to a folder.
#include "AppDelegate.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocState.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "MenuCommand.h"
#include "Package/PackageData.h"
#include "PortfolioTabFixture.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "UIPortfolio/PortfolioTabs.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "ViewerTestSupport.h"
#include "common/ChoosingSavePanel.h"
#include "common/FolderTree.h"
#include "common/PortfolioFixture.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using tessarin::test::PortfolioFixture;

// Answer queued for the alert that DeleteSelectedItems raises; with it the deletion goes through.
constexpr int16_t kYes = 1;

// The parent folders are made first, because QFile does not create them and names such as
// in/one.txt carry one. The file is closed when out goes out of scope, so the content is on disk
// before the caller uses the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
  const QString path = dir.filePath(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile out(path);
  out.open(QIODevice::WriteOnly);
  out.write(content);
  return path;
}

// A portfolio with folder F (holding f.txt) and the member old.txt.
YSDoc* openFixture(const QTemporaryDir& files)
{
  const std::string path = files.filePath(QStringLiteral("p.pdf")).toStdString();
  tessarin::test::makePdf(path, 1);
  DDDoc made = tessarin::test::openDoc(path);
  {
    // The block ends the fixture before the save and the close, so it can't outlive the document
    // it was built on.
    PortfolioFixture fx(made);
    // The number 3 ties folder and member together: F is added as 3 and f.txt goes into 3, while 0
    // puts old.txt in the root.
    fx.addFolder(fx.root(4), 3, "F");
    fx.addMemberContent(3, "f.txt", "f");
    fx.addMemberContent(0, "old.txt", "old");
  }
  DDDocSave(made, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(made);
  return started_app::openDocument(path);
}

} // namespace

TEST(PortfolioEdit, AddDeleteUndoAndSaveAllGiveTheExpectedFolder)
{
  portfolio_tab::runWithFrame(
      [](viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files, YSFrameController*) {
        YSDoc* doc = openFixture(files);
        ASSERT_NE(doc, nullptr);
        YSDocPortfolioViewController* tab = PortfolioTabs::shared().tabOf(doc);
        ASSERT_NE(tab, nullptr);
        PackageData* data = tab->getPackageData();

        // Two files chosen in the open panel.
        tessarin::test::ScriptedModalRunner runner;
        test_panels::gChosenPaths = {writeFile(files, QStringLiteral("in/one.txt"), "1"),
                                     writeFile(files, QStringLiteral("in/two.txt"), "2")};
        // The scripted open panel is in place for AddFiles only. Both factories are set back to
        // nullptr right after it, before the save further down asks for a folder.
        DVSetFilePanelFactories(&test_panels::choosingOpenPanel, nullptr);
        runner.steps.push_back({QStringLiteral("openPanel"), nullptr, QDialog::Accepted});
        tab->AddFiles(nullptr);
        DVSetFilePanelFactories(nullptr, nullptr);
        const PackageNode::Ptr one =
            data->RootNode()->FindChildByName(QStringLiteral("one.txt"), false);
        ASSERT_NE(one, nullptr);
        ASSERT_NE(data->RootNode()->FindChildByName(QStringLiteral("two.txt"), false), nullptr);

        // Deleting the opened member shows the cover.
        tab->OpenAttachment(one, false);
        ASSERT_EQ(data->GetCurrentOpenedNode(), one);
        // DeleteSelectedItems works on the selection, not on the opened member, so the node has to
        // be selected as well. The answer must be queued before the call, as the alert comes up
        // inside it.
        data->SetSelectedNodes({one});
        alerts.answers = {kYes};
        tab->DeleteSelectedItems();
        started_app::settle();
        // The test's own pointer keeps the node object alive after the deletion, so only a new
        // lookup by name shows that it left the tree.
        EXPECT_EQ(data->RootNode()->FindChildByName(QStringLiteral("one.txt"), false), nullptr);
        EXPECT_TRUE(tab->IsCoverPageShown());
        EXPECT_EQ(data->GetCurrentOpenedNode(), nullptr);

        started_app::runCommand("Undo");
        // The tab is rebuilt from the document once the change is saved or the
        // list is refreshed.
        tab->ReloadPackageItem();
        ASSERT_NE(data->RootNode()->FindChildByName(QStringLiteral("one.txt"), false), nullptr);

        const QString out = files.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        // The step waits in the runner until SaveSelectedItems opens the dialog, and it captures
        // out by reference, so out has to live until then. The cast relies on the step's class
        // name having matched.
        runner.steps.push_back({QStringLiteral("QFileDialog"),
                                [&](QDialog& d) {
                                  auto& panel = static_cast<QFileDialog&>(d);
                                  panel.setDirectory(out);
                                  panel.selectFile(out);
                                },
                                QDialog::Accepted});
        tab->SelectAll();
        tab->SaveSelectedItems();
        // Folders are listed with a trailing slash and files as name=content. The entry one.txt=1
        // shows that Undo brought back the member's bytes and not just its name.
        EXPECT_EQ(tessarin::test::folderTreeOf(out),
                  (QStringList{"F/", "F/f.txt=f", "old.txt=old", "one.txt=1", "two.txt=2"}));
        EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));
        started_app::settle();
      });
}
