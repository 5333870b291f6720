// Printing in the started program with the annotation services bundle: a
// link that has the keyboard focus loses it when printing starts, and the
// printed page is the page printed without any focus.
#include "AnnotsBundle.h"

#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVPageViewFocus.h"
#include "Fixtures.h"
#include "MemoryPrinters.h"
#include "MenuCommand.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace annots_test;

std::string writeLinked(const QString& path)
{
  tessarin::test::PageSpec page;
  page.extra = "/Annots [<< /Type /Annot /Subtype /Link /Rect [100 600 300 650] /Border [0 0 1] "
               "/A << /S /URI /URI (http://example.com/) >> >>]";
  return tessarin::test::makePdf(path.toStdString(), std::vector<tessarin::test::PageSpec>{page});
}

// Printers in memory for the test's life.
struct MemoryPrinters {
  MemoryPrinters() : previous(started_app::useMemoryPrinters()) {}
  ~MemoryPrinters() { SetPrintBridgeSources(previous); }
  PrintBridgeSources* previous;
};

// File > Print to a PDF file at path.
void printTo(const QString& path)
{
  test_panels::gChosenPath = path;
  tessarin::test::ScriptedModalRunner runner;
  runner.steps.push_back({QStringLiteral("SettingWindowController"), [](QDialog& dialog) {
                            // The dialog keeps the last job's choice.
                            auto* toFile =
                                dialog.findChild<QCheckBox*>(QStringLiteral("chkPrintToFile"));
                            if (!toFile->isChecked())
                              toFile->click();
                            dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                          }});
  runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& d) { d.accept(); }});
  started_app::runCommand("Print");
  EXPECT_EQ(runner.ran, 2);
}

// The printed page as another reader draws it.
QByteArray drawn(const QString& pdf)
{
  QProcess tool;
  tool.start(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"), pdf});
  if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
    return {};
  return tool.readAllStandardOutput();
}

class PrintFocusEndToEnd : public BundleTest {};

TEST_F(PrintFocusEndToEnd, AFocusedLinkPrintsAsThePageWithoutFocus)
{
  started_app::run([] {
    MemoryPrinters printers;
    QTemporaryDir files;
    Shown s;
    show(s, writeLinked(files.filePath(QStringLiteral("linked.pdf"))));
    ASSERT_FALSE(HasFailure());
    DVSetFilePanelFactories(nullptr, &test_panels::choosingPanel);

    const QString plain = files.filePath(QStringLiteral("plain.pdf"));
    printTo(plain);

    const DDAnnot link = annotAt(s.doc->getPDDoc(), 0, 0);
    ASSERT_TRUE(DVPageViewSetFocusAnnot(s.view, link, nullptr));
    ASSERT_TRUE(DVPageViewIsFocusAnnot(s.view, link));
    const QString focused = files.filePath(QStringLiteral("focused.pdf"));
    printTo(focused);
    EXPECT_FALSE(DVPageViewIsFocusAnnot(s.view, link)) << "printing clears the focus";

    const QByteArray withoutFocus = drawn(plain);
    ASSERT_FALSE(withoutFocus.isEmpty());
    EXPECT_EQ(drawn(focused), withoutFocus);
    DVSetFilePanelFactories(nullptr, nullptr);
    YSDocumentController::shared().closeAll();
  });
}

} // namespace
