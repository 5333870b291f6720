// The real start-up in a fresh child process per test: it runs once a
// process, and its windows go with the child.
#pragma once

#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "DVAPI/DVAlertSink.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "UIFrame/YSFrameController.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace started_app {

inline int32_t engineInit(const char* resources, const char* reserved, const char* temp)
{
  // The suite's engine is running already; the engine answers -1.
  return CoreLibInitMac(resources, reserved, temp);
}

inline void engineFin() {}

// Lets queued work run.
inline void settle()
{
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
}

// Runs the event loop until done or the time is up; answers done.
inline bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// A shown, active frame window, as the program has after launching.
inline YSFrameController* showFrame(AppDelegate& delegate, int width = 1000, int height = 700)
{
  YSFrameController* frame = YSFrameController::create();
  frame->window()->resize(width, height);
  frame->showWindow();
  QApplication::setActiveWindow(frame->window());
  delegate.applicationDidFinishLaunching();
  return frame;
}

// Opens the file through the document controller, as the open command does.
inline YSDoc* openDocument(const std::string& file)
{
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  YSDoc* doc = YSDocumentController::shared().openDocumentAt(path, fileSys);
  DUFileSysReleasePath(fileSys, path);
  settle();
  return doc;
}

// Ctrl+W to the focused widget, as a keyboard sends it.
inline void pressCtrlW()
{
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_W, QStringLiteral("\x17"), Qt::ControlModifier);
  if (QWidget* now = QApplication::focusWidget())
    QTest::sendKeyEvent(QTest::Release, now, Qt::Key_W, QStringLiteral("\x17"),
                        Qt::ControlModifier);
  settle();
}

// A grab of the widget kept in the build's test output for review, never
// compared.
inline void keepGrab(QWidget* widget, const char* file)
{
  const QImage shot = widget->grab().toImage();
  ASSERT_FALSE(shot.isNull()) << file;
  QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT));
  EXPECT_TRUE(shot.save(QStringLiteral(TESSARIN_TEST_OUTPUT "/") + QLatin1String(file))) << file;
}

// Runs child in a fresh child process, whose failures the parent shows.
template <class Child> void inChild(Child child)
{
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AppSetEngineProcs(&engineInit, &engineFin);
        // The child prints no results of its own: its failures are
        // collected and written where the parent shows them.
        testing::TestPartResultArray results;
        {
          testing::ScopedFakeTestPartResultReporter collect(
              testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
          child();
        }
        int failures = 0;
        for (int i = 0; i < results.size(); ++i) {
          const testing::TestPartResult& result = results.GetTestPartResult(i);
          if (!result.failed())
            continue;
          ++failures;
          std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                       result.line_number(), result.message());
        }
        _exit(failures ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

// before runs in the child ahead of the start-up, as main's own set-up does.
template <class Before, class Body> void runWith(Before before, Body body)
{
  inChild([&] {
    before();
    if (AppInit()) {
      DVInstallAlertSink(nullptr);
      body();
    } else {
      ADD_FAILURE() << "start-up failed";
    }
  });
}

// The program's own launch, as main makes it: the start-up, then the first
// frame. body gets the frame, shown and active.
template <class Before, class Body> void launchWith(Before before, Body body)
{
  inChild([&] {
    before();
    YSFrameController* frame = AppLaunchFirstFrame();
    if (!frame) {
      ADD_FAILURE() << "launch failed";
      return;
    }
    DVInstallAlertSink(nullptr);
    frame->window()->resize(1100, 750);
    frame->showWindow();
    QApplication::setActiveWindow(frame->window());
    settle();
    body(frame);
  });
}

template <class Body> void run(Body body)
{
  runWith([] {}, body);
}

} // namespace started_app
