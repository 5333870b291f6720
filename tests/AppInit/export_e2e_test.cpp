// Export in the started program: start-up loads a plug-in with conversion
// handlers; the plug-in's save through "ZodeDiva" 262 with the RTF filter
// goes through the save panel to its handler, which writes the file from a
// copy with the words and the layer states the user sees while the open
// document stays as it was; File > Export To > RTF
// opens the same panel with the same filter chosen.
#include "AppDelegate.h"
#include "CommandUI/YSMainMenu.h"
#include "DVAPI/DVAppDialogs.h"
#include "Document/YSDoc.h"
#include "ExportProbe/ExportProbeState.h"
#include "Fixtures.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using test_panels::gChosenPath;
using test_panels::gShownFilter;

// A file that cannot be opened gives the same empty array as an empty one, so a match with
// non-empty bytes also shows that the file was written.
QByteArray bytesOf(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ExportEndToEnd, APlugInsSaveThroughTheRtfFilterAndTheExportMenuShareThePanel)
{
  QTemporaryDir plugins;
  // The plug-in has to be in the folder before the program starts: the first callback below only
  // names the folder, and start-up loads what it finds there.
  const QString probe = viewer_test::InstallTestPlugin(plugins.path(), "ExportProbe");
  started_app::runWith(
      [&] { AppSetPluginsFolder(plugins.path()); },
      [&] {
        // Looked up in the copy that start-up mapped, so the counts read through it are those of
        // the running plug-in. The cast checks nothing: the types must match what the plug-in
        // exports.
        const auto state = reinterpret_cast<ExportProbeGetStateProc>(
            viewer_test::MappedPluginSymbol(probe, "ExportProbeGetState"));
        const auto saveAs = reinterpret_cast<ExportProbeSaveAsProc>(
            viewer_test::MappedPluginSymbol(probe, "ExportProbeSaveAs"));
        ASSERT_TRUE(state && saveAs) << "start-up loads the plug-in";
        ASSERT_TRUE(state()->tablesFound);
        viewer_test::ScriptedAlerts alerts;
        AppDelegate delegate;
        QTemporaryDir files;
        YSFrameController* frame = started_app::showFrame(delegate);
        const QString source = QString::fromStdString(
            tessarin::test::makePdf(files.filePath("two.pdf").toStdString(), 2));
        // The layer goes into the file itself, which is closed again before its bytes are taken
        // below. Those bytes therefore already hold the layer, and a later difference could only
        // come from the export.
        DDDoc layered = tessarin::test::openDoc(source.toStdString());
        ASSERT_NE(layered, nullptr);
        tessarin::test::addLayer(DDDocGetDabDoc(layered), DabDocGetRoot(DDDocGetDabDoc(layered)));
        DDDocSave(layered, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
        DDDocClose(layered);
        const QByteArray sourceBytes = bytesOf(source);
        YSDoc* doc = started_app::openDocument(source.toStdString());
        ASSERT_NE(doc, nullptr);
        // The layer hidden on screen.
        DabObj* groups = DDDocGetOCGs(doc->getPDDoc());
        // The file has one layer, so the first entry is the one that counts; 0 turns it off. This
        // changes the state of the open document only, not the file.
        const DUBool hidden[] = {0, 0};
        DDOCContextSetOCGStates(DDDocGetOCContext(doc->getPDDoc()), groups, hidden);
        // The array of groups belongs to the caller and is freed once the states are set.
        DUfree(groups);
        DVSetFilePanelFactories(nullptr, &test_panels::choosingTypedPanel);

        gChosenPath = files.filePath(QStringLiteral("two.rtf"));
        {
          // The runner accepts one save panel and lives only in this block, so the export from the
          // menu below starts with a script of its own.
          tessarin::test::ScriptedModalRunner runner;
          runner.steps.push_back({QStringLiteral("savePanel"), nullptr, QDialog::Accepted});
          EXPECT_EQ(saveAs(doc->dvDoc(), "com.ynok.quarnel.rtf"), 1);
        }
        EXPECT_EQ(state()->conversions, 1);
        EXPECT_STREQ(state()->lastHandler, "com.ynok.quarnel.rtf");
        EXPECT_EQ(state()->lastPages, 2);
        EXPECT_STREQ(state()->lastWords, "Page 1");
        EXPECT_EQ(state()->lastLayerCount, 1);
        EXPECT_EQ(state()->lastLayers[0], 0) << "hidden in the copy as on screen";
        // The handler writes its own name as the file's content, so these bytes tell which handler
        // ran and that it wrote to the chosen path.
        EXPECT_EQ(bytesOf(gChosenPath), QByteArray("com.ynok.quarnel.rtf"));
        // Neither the hidden layer nor the save marks the document as changed, and its path stays
        // two.pdf rather than moving to two.rtf as a plain "save as" would have it.
        EXPECT_FALSE(doc->isModified());
        EXPECT_EQ(doc->getFilePath(), source);
        EXPECT_EQ(bytesOf(source), sourceBytes);
        const int16_t viaTable = gShownFilter;

        YSMainMenu* menu = YSMainMenu::ofWindow(frame->window());
        ASSERT_NE(menu, nullptr);
        QAction* rtf = menu->actionNamed(QStringLiteral("doExportToRTF:"));
        ASSERT_NE(rtf, nullptr);
        ASSERT_TRUE(menu->validateMenuItem(rtf));
        gChosenPath = files.filePath(QStringLiteral("menu.rtf"));
        // Without this reset the filter left by the first save would still be there, and the
        // comparison below would pass even if the menu showed no panel.
        gShownFilter = -1;
        {
          tessarin::test::ScriptedModalRunner runner;
          runner.steps.push_back({QStringLiteral("savePanel"), nullptr, QDialog::Accepted});
          EXPECT_TRUE(menu->perform(rtf));
        }
        EXPECT_EQ(gShownFilter, viaTable) << "the same filter is chosen";
        // The count runs on over the whole test: one conversion from the plug-in's save and one
        // from the menu.
        EXPECT_EQ(state()->conversions, 2);
        EXPECT_EQ(bytesOf(gChosenPath), QByteArray("com.ynok.quarnel.rtf"));
        EXPECT_FALSE(doc->isModified());
        DVSetFilePanelFactories(nullptr, nullptr);
      });
}
