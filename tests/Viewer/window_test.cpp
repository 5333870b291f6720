// Windows through the viewer: frame round trip in device pixels, titles,
// closing and quitting, full screen, and the appearance copy.
#include "AppFakes.h"

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/YSAppearance.h"

#include <folvane/du.h>

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace viewer_test;

TEST(WindowFrame, RoundTripStaysWithinOnePixel)
{
  // The suite also runs on a screen with device pixel ratio 2.
  QWidget window;
  window.setGeometry(131, 77, 403, 251);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const double ratio = window.devicePixelRatioF();
  if (const char* expected = std::getenv("VIEWER_TEST_DPR")) {
    ASSERT_DOUBLE_EQ(ratio, std::atof(expected));
  }

  DVRect frame{};
  DVWindowGetFrame(DVWindowFromQWidget(&window), &frame);
  const QRect before = window.frameGeometry();
  EXPECT_NEAR(frame.left, before.x() * ratio, 1.0);
  EXPECT_NEAR(frame.bottom - frame.top, before.height() * ratio, 1.0);

  DVWindowSetFrame(DVWindowFromQWidget(&window), &frame);
  QTest::qWait(20);
  DVRect again{};
  DVWindowGetFrame(DVWindowFromQWidget(&window), &again);
  EXPECT_LE(std::abs(again.left - frame.left), 1);
  EXPECT_LE(std::abs(again.top - frame.top), 1);
  EXPECT_LE(std::abs(again.right - frame.right), 1);
  EXPECT_LE(std::abs(again.bottom - frame.bottom), 1);

  // A moved frame lands where it was asked to.
  DVRect moved{frame.left + 40, frame.top + 20, frame.right + 100, frame.bottom + 60};
  DVWindowSetFrame(DVWindowFromQWidget(&window), &moved);
  QTest::qWait(20);
  DVWindowGetFrame(DVWindowFromQWidget(&window), &again);
  EXPECT_LE(std::abs(again.left - moved.left), 1);
  EXPECT_LE(std::abs(again.bottom - moved.bottom), 1);

  DVWindowGetFrame(nullptr, &again);
  DVWindowSetFrame(DVWindowFromQWidget(&window), nullptr);
}

TEST(WindowBasics, TitleVisibilityCloseAndQuit)
{
  QWidget window;
  DVWindow handle = DVWindowFromQWidget(&window);
  DUText title = DUTextFromEncoded("Report \xC3\xA9t\xC3\xA9.pdf", 2);
  DVWindowSetTitle(handle, title);
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Report \xC3\xA9t\xC3\xA9.pdf"));
  DUText read = DUTextNew();
  DVWindowGetTitle(handle, read);
  EXPECT_STREQ(DUTextGetEncoded(read, 2), "Report \xC3\xA9t\xC3\xA9.pdf");
  DUTextDestroy(read);
  DUTextDestroy(title);
  DVWindowSetTitle(nullptr, nullptr);

  DVWindowShow(handle);
  EXPECT_EQ(DVWindowIsVisible(handle), 1);
  DVWindowHide(handle);
  EXPECT_EQ(DVWindowIsVisible(handle), 0);
  EXPECT_EQ(DVWindowIsVisible(nullptr), 0);

  static int quits;
  quits = 0;
  DVWindowSetQuitProc([] { ++quits; });
  DVWindowShow(handle);
  EXPECT_EQ(DVWindowUserClose(handle, 1), 1);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(window.isVisible()) << "quitting asks the application, not the window";
  EXPECT_EQ(DVWindowUserClose(handle, 0), 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(DVWindowUserClose(nullptr, 1), 0);
  DVWindowSetQuitProc(nullptr);
}

TEST(WindowFullScreen, MaximizeOnceAndFrameFullScreen)
{
  QWidget window;
  window.show();
  DVWindowMaximize(DVWindowFromQWidget(&window));
  EXPECT_TRUE(window.isFullScreen());
  DVWindowMaximize(DVWindowFromQWidget(&window));
  EXPECT_TRUE(window.isFullScreen());

  FakeFrameList frames;
  FakeFrame frame;
  frames.list = {&frame};
  DVWindow handle = DVWindowFromQWidget(frame.window());
  frame.fullScreen = true;
  EXPECT_EQ(DVWindowBeginFullScreen(handle), 1);
  EXPECT_EQ(frame.toggles, 0);
  EXPECT_EQ(DVWindowDoingFullScreen(handle), 1);
  DVWindowEndFullScreen(handle);
  EXPECT_EQ(frame.exits, 1);
  DVWindowEndFullScreen(handle);
  EXPECT_EQ(frame.exits, 1);
}

TEST(WindowAppearance, CopiesTheMainWindowsAppearanceAndDarkModeFollowsIt)
{
  const QPalette saved = QGuiApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Window, QColor(20, 20, 20));
  QPalette light = saved;
  light.setColor(QPalette::Window, QColor(240, 240, 240));

  // No window at all: the system decides.
  ASSERT_EQ(YSAppearanceSourceWindow(), nullptr);
  QApplication::setPalette(dark);
  EXPECT_EQ(DVAppIsDarkMode(), 1);
  QApplication::setPalette(light);
  EXPECT_EQ(DVAppIsDarkMode(), 0);
  QWidget orphan;
  DVWindowUpdateAppearance(DVWindowFromQWidget(&orphan));
  EXPECT_EQ(YSGetWindowAppearance(&orphan), YSAppearance::None);

  // The active frame's explicit appearance wins over the system.
  FakeFrameList frames;
  FakeFrame frame;
  frames.list = {&frame};
  frames.active = &frame;
  YSSetWindowAppearance(frame.window(), YSAppearanceFromPreference(-1));
  EXPECT_EQ(DVAppIsDarkMode(), 1);
  QWidget dialog;
  DVWindowUpdateAppearance(DVWindowFromQWidget(&dialog));
  EXPECT_EQ(YSGetWindowAppearance(&dialog), YSAppearance::Dark);
  EXPECT_LT(dialog.palette().color(QPalette::Window).lightness(), 128);

  YSSetWindowAppearance(frame.window(), YSAppearanceFromPreference(1));
  QApplication::setPalette(dark);
  EXPECT_EQ(DVAppIsDarkMode(), 0);
  DVWindowUpdateAppearance(DVWindowFromQWidget(&dialog));
  EXPECT_EQ(YSGetWindowAppearance(&dialog), YSAppearance::Light);

  YSSetWindowAppearance(frame.window(), YSAppearanceFromPreference(0));
  EXPECT_EQ(DVAppIsDarkMode(), 1);
  QApplication::setPalette(saved);
}
