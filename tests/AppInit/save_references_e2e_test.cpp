// What other readers make of the references the started program saves:
// Initial View's page of a document whose pages live in object streams.
#include "AppDelegate.h"
#include "DocInfo/YDocInitialViewController.h"
#include "DocInfo/YDocPropViewController.h"
#include "Document/YSDoc.h"
#include "SaveFixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameProcs.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Sets page 3 as the opening page through the properties dialog, saves, and follows the saved
// references with qpdf. The walk goes from the trailer to the catalog, to its open action, to the
// destination and finally to a page reference. That reference must equal the one qpdf gives for
// page 3, so the check rests on the file on disk and not on the program's own reading of it.
TEST(SaveReferences, InitialViewOpensAtAPageInAnObjectStreamForOtherReaders)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path =
        tessarin::test::makePackedPdf(files.filePath("packed.pdf").toStdString(), 5);
    ASSERT_FALSE(path.empty());
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    {
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YDocPropViewController"), [](QDialog& window) {
                                auto* dialog = window.findChild<YDocPropViewController*>();
                                ASSERT_NE(dialog, nullptr);
                                dialog->tabView()->setCurrentIndex(2);
                                auto* initial = dynamic_cast<YDocInitialViewController*>(
                                    dialog->initialController());
                                ASSERT_NE(initial, nullptr);
                                initial->loadView();
                                initial->gotoPageField()->setText(QStringLiteral("3"));
                                dialog->okBtn()->click();
                              }});
      YSFrameHooks::showDocumentProperties(0);
      // A failed assertion inside the step leaves only the lambda; this count shows that the
      // dialog appeared and the step was run.
      EXPECT_EQ(runner.ran, 1);
    }
    // The save has to come first, since every qpdf call below reads the file at this path.
    ASSERT_TRUE(doc->save());
    started_app::settle();

    EXPECT_EQ(tessarin::test::runProgram({"qpdf", "--check", path}), 0);
    const std::string root = tessarin::test::qpdfReference(path, "trailer", "/Root");
    ASSERT_NE(root.find(" R"), std::string::npos) << root;
    // Keeps the object number alone: "12 0 R" becomes "12". The assertion above ensures there is a
    // space to cut at.
    const std::string catalog = root.substr(0, root.find(' '));
    // The open action, its destination and the destination's page, each
    // indirect or not, as qpdf resolves them.
    auto shown = [&](const std::string& ref) {
      return tessarin::test::programOutput(
          {"qpdf", "--show-object=" + ref.substr(0, ref.find(' ')), path});
    };
    std::string target = tessarin::test::qpdfReference(path, catalog, "/OpenAction");
    // An open action may be a destination itself or a GoTo action holding one under /D. Only the
    // second form needs this extra step.
    if (shown(target).find("/GoTo") != std::string::npos) {
      const std::string action = target;
      target = tessarin::test::qpdfReference(path, action.substr(0, action.find(' ')), "/D");
    }
    const std::string destination = shown(target);
    // For an array such as "[ 12 0 R /Fit ]", " R" is found at 6, so six characters from index 2
    // give "12 0 R", the page's reference.
    if (destination.rfind("[", 0) == 0)
      target = destination.substr(2, destination.find(" R") + 2 - 2);
    EXPECT_EQ(target, tessarin::test::qpdfPage(path, 3)) << destination;
  });
}
