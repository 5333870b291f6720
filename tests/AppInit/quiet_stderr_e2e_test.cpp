// A plain session writes nothing on standard error: timing and trace lines
// wait until they are asked for.
#include "StartedApp.h"

#include "AppDelegate.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "PageView/YSPageView.h"
#include "ViewerTestSupport.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Standard error goes to a file from before the start-up until taken back.
struct StderrToFile {
  std::string path;
  int saved = -1;

  void begin(const std::string& file)
  {
    path = file;
    std::fflush(stderr);
    saved = ::dup(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  std::string end()
  {
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
};

TEST(QuietStderr, StartOpenScrollAndCloseWriteNothing)
{
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  const std::string log = files.filePath("stderr.txt").toStdString();
  const std::string pdf = files.filePath("pages.pdf").toStdString();
  tessarin::test::makePdf(pdf, 40);
  StderrToFile capture;
  started_app::runWith(
      [&] {
        // Only what a user's session has: no trace asked for.
        qunsetenv("TESSARIN_STARTUP_TRACE");
        qunsetenv("QT_LOGGING_RULES");
        capture.begin(log);
      },
      [&] {
        {
          viewer_test::ScriptedAlerts alerts;
          AppDelegate delegate;
          started_app::showFrame(delegate);
          YSDoc* doc = started_app::openDocument(pdf);
          ASSERT_NE(doc, nullptr);
          auto* view = dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(doc->dvDoc())));
          ASSERT_NE(view, nullptr);
          view->setFocus();
          for (int i = 0; i < 30; ++i) {
            QTest::keyClick(view, Qt::Key_PageDown);
            view->viewport()->repaint();
            started_app::settle();
          }
          DVPageViewGoTo(DVDocGetPageView(doc->dvDoc()), 39);
          view->viewport()->repaint();
          YSDocumentController::shared().closeAll();
          started_app::settle();
        }
        // The test platform's own notes on what it cannot do are not ours.
        std::string written;
        for (const QString& line : QString::fromStdString(capture.end()).split(QLatin1Char('\n')))
          if (!line.isEmpty() && !line.startsWith(QLatin1String("This plugin does not support")))
            written += line.toStdString() + "\n";
        EXPECT_EQ(written, "");
      });
}

} // namespace
