// Save As as the user makes it: the file comes out laid out for reading
// page by page (linearized), and other readers agree.
#include "AppDelegate.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "PageView/YSPageView.h"
#include "StartedApp.h"
#include "UIStartView/YSaveAsViewController.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a Save As from the keyboard and lets outside programs judge the copy. The test opens a
// twelve-page file, edits it with Ctrl+B, then answers both dialogs from a script queued before
// Ctrl+Shift+S is sent. Once the copy is written, qpdf, pdfinfo and gs read it through one helper
// that returns exit code and text together.
struct ToolRun {
  // Stays at -1 when the tool gives no result, so a comparison with 0 fails instead of passing by
  // default.
  int exitCode = -1;
  QString output;
};

ToolRun runTool(const QString& program, const QStringList& args)
{
  QProcess process;
  // Error output joins standard output, so the search for warnings below covers both streams.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  // False when the program cannot be started as well as after 30 seconds; both end in the default
  // result.
  if (!process.waitForFinished(30000))
    return {};
  return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

} // namespace

TEST(SaveLayoutE2E, SaveAsWritesAFileOtherReadersSeeLinearizedAndWhole)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("manual.pdf").toStdString();
    tessarin::test::makePdf(path, 12);
    const QString copy = files.filePath("copy.pdf");
    started_app::showFrame(delegate, 900, 700);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    const DVPageView view = DVDocGetPageView(doc->dvDoc());
    DVPageViewGoTo(view, 4);
    started_app::settle();
    auto* pageView = dynamic_cast<YSPageView*>(DVPageViewToImpl(view));
    ASSERT_NE(pageView, nullptr);
    pageView->setFocus();
    QTest::keyClick(pageView, Qt::Key_B, Qt::ControlModifier);
    started_app::settle();
    // Without a pending change here, the unmodified state expected after the save would prove
    // nothing.
    ASSERT_TRUE(doc->isModified());
    {
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSaveAsViewController"), [](QDialog& d) {
                                auto& sheet = static_cast<YSaveAsViewController&>(d);
                                sheet.selectRow(0);
                                sheet.saveButton()->click();
                              }});
      runner.steps.push_back({QStringLiteral("YSSavePanel"), [&copy](QDialog& d) {
                                static_cast<QFileDialog&>(d).selectFile(copy);
                                d.accept();
                              }});
      QTest::keyClick(pageView, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      started_app::settle();
      // Both steps must have run: a dialog that never appeared would leave the count below 2.
      EXPECT_EQ(runner.ran, 2);
    }
    EXPECT_FALSE(doc->isModified());
    EXPECT_TRUE(alerts.shown.empty());

    const ToolRun linear = runTool("qpdf", {"--check-linearization", copy});
    EXPECT_EQ(linear.exitCode, 0) << linear.output.toStdString();
    EXPECT_TRUE(linear.output.contains("no linearization errors")) << linear.output.toStdString();
    // A warning fails the test even if the text also reports no linearization errors.
    EXPECT_FALSE(linear.output.contains("WARNING", Qt::CaseInsensitive))
        << linear.output.toStdString();
    EXPECT_EQ(runTool("qpdf", {"--check", copy}).exitCode, 0);
    const ToolRun info = runTool("pdfinfo", {copy});
    // pdfinfo pads its columns, so the pattern accepts one or more spaces before the value.
    EXPECT_TRUE(info.output.contains(QRegularExpression("Optimized: +yes")))
        << info.output.toStdString();
    EXPECT_TRUE(info.output.contains(QRegularExpression("Pages: +12")))
        << info.output.toStdString();
    EXPECT_EQ(runTool("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", copy}).exitCode, 0);
  });
}
