// Saving in the started program when a write goes beyond the process's
// file-size limit: the program stays up and says the save failed.
#include "AppDelegate.h"
#include "DVAPI/DVAppDialogs.h"
#include "Document/YSDoc.h"
#include "SaveFixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>

namespace {

using tessarin::test::readFileBytes;

} // namespace

TEST(SaveLimits, ASaveBeyondTheFileSizeLimitSaysSoAndLosesNothing)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    started_app::showFrame(delegate);
    DVSetFilePanelFactories(nullptr, &test_panels::choosingPanel);
    QTemporaryDir files;
    const std::string path =
        tessarin::test::makeIncompressiblePdf(files.filePath("doc.pdf").toStdString(), 40);
    const std::string before = readFileBytes(path);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    DDDocSetInfo(doc->getPDDoc(), "Title", "Edited", 6);
    ASSERT_TRUE(doc->isModified());
    alerts.shown.clear();

    // Below the file's size: the write stops part-way.
    const rlimit limit{before.size() / 2, before.size() / 2};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    tessarin::test::ScriptedModalRunner runner;
    // Save As is offered after the message; the user cancels it.
    runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& d) { d.reject(); }});
    EXPECT_FALSE(doc->save());
    ASSERT_GE(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message,
              QStringLiteral("The file could not be saved because it would be larger than this "
                             "system allows."));
    EXPECT_TRUE(doc->isModified()) << "the edit is kept";
    EXPECT_EQ(readFileBytes(path), before);
    EXPECT_FALSE(!tessarin::test::tempFilesIn(files.path().toStdString()).empty());
    DVSetFilePanelFactories(nullptr, nullptr);
    doc->close(true);
    started_app::settle();
  });
}
