// Printing in the started program: the command line's print request runs
// the settings dialog through the delegate, the frame and the document
// model and prints to a file every page; Ctrl+P on the page view and the
// File menu's Print open the same dialog, whose Cancel prints nothing.
#include "AppDelegate.h"
#include "AppInit/AppLaunchRequest.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVSelectionDoc.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "MemoryPrinters.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PageView/YSPageView.h"
#include "Print/CYPDFPrint.h"
#include "Print/CYPreviewWnd.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/PreviewView.h"
#include "Print/PrintBridge.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using started_app::settle;
using started_app::useMemoryPrinters;
using tessarin::test::ScriptedModalRunner;

// The page count qpdf reads from a file; -1 when it cannot.
int pagesOf(const QString& path)
{
  // Asks a separate program, so the printed file is not judged by the code that wrote it. qpdf has
  // to be installed and on the path.
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
  // waitForFinished is also false when the program could not be started, so that case gives -1 as
  // well.
  if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0)
    return -1;
  // The flag tells a real count of 0 from output that is not a number.
  bool ok = false;
  const int pages = QString::fromLatin1(qpdf.readAllStandardOutput()).trimmed().toInt(&ok);
  return ok ? pages : -1;
}

// Copies of what a dialog showed, kept because they are compared after the dialog has closed.
struct Seen {
  QString title;
  QString ranges;
};

// Builds a step that records the title and the custom range and then cancels. The step keeps the
// pointer and runs later, so the Seen object must outlive it.
ScriptedModalRunner::Step cancelDialog(Seen* seen)
{
  return {QStringLiteral("SettingWindowController"), [seen](QDialog& dialog) {
            seen->title = dialog.windowTitle();
            seen->ranges = dialog.findChild<QLineEdit*>(QStringLiteral("editRangeCustom"))->text();
            dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
          }};
}

} // namespace

TEST(PrintEndToEnd, TheCommandLinePrintsToAFileAndCtrlPOpensTheMenusDialog)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    QTemporaryDir files;
    const QString sample = files.filePath(QStringLiteral("sample.pdf"));
    tessarin::test::makePdf(sample.toStdString(), 12);
    useMemoryPrinters();
    // The choosing panel takes its answer from this global, so the path is set before anything
    // prints.
    test_panels::gChosenPath = files.filePath(QStringLiteral("out.pdf"));
    DVSetFilePanelFactories(nullptr, &test_panels::choosingPanel);

    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate, 900, 700);

    ScriptedModalRunner runner;
    QString printTitle;
    // Printing to a file brings up two dialogs in turn, the settings and then the save panel, so
    // two steps are queued before the request is handled.
    runner.steps.push_back(
        {QStringLiteral("SettingWindowController"), [&](QDialog& dialog) {
           printTitle = dialog.windowTitle();
           const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/output");
           QDir().mkpath(shots);
           EXPECT_TRUE(dialog.grab().save(shots + QStringLiteral("/print_dialog.png")));
           dialog.findChild<QCheckBox*>(QStringLiteral("chkPrintToFile"))->click();
           dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
         }});
    runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& d) { d.accept(); }});
    // The job count is compared with its value from before the request, so jobs counted earlier do
    // not matter.
    const uint64_t before = PrintedJobCount();
    delegate.handleLaunchRequest(
        AppLaunchRequest::fromArguments({QStringLiteral("--print"), sample}, files.path()));
    settle();
    EXPECT_EQ(runner.ran, 2);
    EXPECT_EQ(PrintedJobCount(), before + 1);
    EXPECT_EQ(pagesOf(test_panels::gChosenPath), 12);

    // Ctrl+P on the page view and the menu's Print: the same dialog.
    DVDoc doc = DVAppGetActiveDoc();
    ASSERT_NE(doc, nullptr);
    // The concrete view is needed because it is the widget that takes the focus and the key press.
    auto* pageView = dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(doc)));
    ASSERT_NE(pageView, nullptr);
    // Thumbnails selected as the thumbnail panel selects them: the document
    // owns the copy.
    ASSERT_TRUE(DVDocSetSelection(doc, DUAtomFromString("Thumbnail"),
                                  new std::vector<int32_t>{2, 3, 4, 7, 9, 10}, 1));
    Seen key, menu;
    // The runner's count keeps running through the test: two dialogs so far, then three after the
    // key and four after the menu command.
    runner.steps.push_back(cancelDialog(&key));
    pageView->setFocus();
    QTest::keyClick(pageView, Qt::Key_P, Qt::ControlModifier);
    settle();
    EXPECT_EQ(runner.ran, 3) << "Ctrl+P opens the dialog";
    runner.steps.push_back(cancelDialog(&menu));
    // The item is fetched by its name in the menu bar and executed directly, so no menu has to be
    // opened.
    _t_DVMenuItem print = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "Print");
    ASSERT_NE(print, nullptr);
    DVMenuItemExecute(print);
    settle();
    EXPECT_EQ(runner.ran, 4) << "the menu's Print opens the dialog";
    EXPECT_EQ(key.title, printTitle);
    EXPECT_EQ(menu.title, printTitle);
    // The selection counts pages from 0 and the field from 1: 2, 3, 4 become 3-5, 7 becomes 8, and
    // 9, 10 become 10-11. Neighbouring pages are joined into one range.
    EXPECT_EQ(key.ranges, "3-5,8,10-11");
    EXPECT_EQ(menu.ranges, key.ranges);
    // Still only the job of the command line request, after two cancelled dialogs.
    EXPECT_EQ(PrintedJobCount(), before + 1) << "Cancel prints nothing";
    EXPECT_TRUE(alerts.shown.empty());
  });
}

// Runs the command line request again, but switches the dialog to booklet mode before accepting
// it, so the output is counted in sheet sides and not in document pages.
TEST(PrintEndToEnd, ABookletThroughTheDialogPrintsItsSides)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    QTemporaryDir files;
    const QString sample = files.filePath(QStringLiteral("five.pdf"));
    tessarin::test::makePdf(sample.toStdString(), 5);
    useMemoryPrinters();
    test_panels::gChosenPath = files.filePath(QStringLiteral("booklet.pdf"));
    DVSetFilePanelFactories(nullptr, &test_panels::choosingPanel);

    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate, 900, 700);

    ScriptedModalRunner runner;
    runner.steps.push_back(
        {QStringLiteral("SettingWindowController"), [](QDialog& dialog) {
           dialog.findChild<QPushButton*>(QStringLiteral("btnBookletMode"))->click();
           dialog.findChild<QCheckBox*>(QStringLiteral("chkPrintToFile"))->click();
           dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
         }});
    runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& d) { d.accept(); }});
    delegate.handleLaunchRequest(
        AppLaunchRequest::fromArguments({QStringLiteral("--print"), sample}, files.path()));
    settle();
    EXPECT_EQ(runner.ran, 2);
    // Five pages padded to eight: two sheets, four sides.
    EXPECT_EQ(pagesOf(test_panels::gChosenPath), 4);
    EXPECT_TRUE(alerts.shown.empty());
  });
}

TEST(PrintEndToEnd, FourPagesPerSheetPreviewAndPrintTheSameSheets)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    QTemporaryDir files;
    const QString sample = files.filePath(QStringLiteral("ten.pdf"));
    tessarin::test::makePdf(sample.toStdString(), 10);
    useMemoryPrinters();
    test_panels::gChosenPath = files.filePath(QStringLiteral("four-up.pdf"));
    DVSetFilePanelFactories(nullptr, &test_panels::choosingPanel);

    AppDelegate delegate;
    started_app::showFrame(delegate, 900, 700);
    // Without the print switch the request only opens the document; printing starts later from the
    // menu.
    delegate.handleLaunchRequest(AppLaunchRequest::fromArguments({sample}, files.path()));
    settle();
    ASSERT_NE(DVAppGetActiveDoc(), nullptr);

    ScriptedModalRunner runner;
    QString title;
    // Starts at 0 so that a step that never ran fails the comparison below.
    int firstSheetPages = 0;
    runner.steps.push_back(
        {QStringLiteral("SettingWindowController"), [&](QDialog& dialog) {
           dialog.findChild<QPushButton*>(QStringLiteral("btnMultipleMode"))->click();
           auto* perSheet = dialog.findChild<QComboBox*>(QStringLiteral("listPagesPerSheet"));
           perSheet->setCurrentIndex(1);
           // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so
           // the signal is emitted by hand to reach whatever listens for one.
           emit perSheet->activated(1);
           auto* preview = dialog.findChild<PreviewView*>();
           ASSERT_NE(preview, nullptr);
           const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/output");
           QDir().mkpath(shots);
           // Grabbing renders the widget, so the preview has been painted before its drawn title
           // is read.
           EXPECT_TRUE(preview->grab().save(shots + QStringLiteral("/print_preview_4up.png")));
           // Title and page count are copied out while the dialog is still open, as the preview
           // belongs to it.
           title = preview->wnd()->drawn().title;
           preview->Invalidate();
           firstSheetPages = preview->wnd()->drawn().pagesRendered;
           dialog.findChild<QCheckBox*>(QStringLiteral("chkPrintToFile"))->click();
           dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
         }});
    runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& d) { d.accept(); }});
    _t_DVMenuItem print = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "Print");
    ASSERT_NE(print, nullptr);
    DVMenuItemExecute(print);
    settle();
    EXPECT_EQ(runner.ran, 2);
    // Ten pages at four to a sheet fill two sheets and leave two pages for a third, hence 3 sheets
    // in the title.
    EXPECT_EQ(title, QStringLiteral("Page 1 of 3 (1)"));
    EXPECT_EQ(firstSheetPages, 4);
    // The file holds one page for each sheet, so its count must agree with the preview's total.
    EXPECT_EQ(pagesOf(test_panels::gChosenPath), 3);
    EXPECT_TRUE(alerts.shown.empty());
  });
}
