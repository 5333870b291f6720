// The window that waits for a browser sign-in: its size on the screen, the
// start page handed to the browser once, and the one processing window.
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Swaps the real browser for a recorder, so a test can tell from `opened` which pages were handed
// over, how often and in what order. The browser hook and the processing window belong to the
// class, not to one window, so they outlast a test; that is why TearDown resets both.
class SignInWindow : public testing::Test {
public:
  void SetUp() override
  {
    // The lambda holds `this`, so it must not stay installed once the fixture is gone; TearDown
    // puts an empty function in its place.
    CloudDriveAuthViewController::setBrowserProc([this](const QUrl& url) {
      opened.append(url);
      return true;
    });
  }
  void TearDown() override
  {
    CloudDriveAuthViewController::hideProcessing();
    CloudDriveAuthViewController::setBrowserProc({});
  }
  QList<QUrl> opened;
};

TEST_F(SignInWindow, IsAsHighAsTheVisibleScreenButAtMost800)
{
  // The width stays 700 and the height is the smaller of the visible height and 800: 1000 is cut
  // to 800, while 600 is kept.
  EXPECT_EQ(CloudDriveAuthViewController::signInSizeForVisibleHeight(1000), QSize(700, 800));
  EXPECT_EQ(CloudDriveAuthViewController::signInSizeForVisibleHeight(600), QSize(700, 600));
  // Under a screen file the real screen decides.
  const QByteArray expected = qgetenv("CLOUD_TEST_SCREEN_HEIGHT");
  // Without the variable the height of the real screen is unknown here, so the test ends after the
  // calculation checks above.
  if (expected.isEmpty())
    return;
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().height(), expected.toInt());
  CloudDriveAuthViewController window;
  window.show();
  EXPECT_EQ(window.size(), QSize(700, std::min(expected.toInt(), 800)));
}

TEST_F(SignInWindow, TheStartPageOpensInTheBrowserOnceWhetherGivenBeforeOrAfterShowing)
{
  const QUrl page(QStringLiteral("https://accounts.example.org/authorize?state=s"));
  CloudDriveAuthViewController before;
  before.loadURL(page);
  EXPECT_TRUE(opened.isEmpty()) << "nothing opens before the window appears";
  before.show();
  // Hiding and showing again must not hand over the page a second time, so one entry is expected
  // after two calls to show().
  before.hide();
  before.show();
  EXPECT_EQ(opened, QList<QUrl>{page});

  opened.clear();
  CloudDriveAuthViewController after;
  after.show();
  EXPECT_TRUE(opened.isEmpty()) << "no page yet";
  after.loadURL(page);
  EXPECT_EQ(opened, QList<QUrl>{page});
  EXPECT_TRUE(after.indicator()->isVisible());
  EXPECT_EQ(after.windowTitle(), CloudDriveManager::sharedInstance().authViewTitle());

  // The link opens it again.
  opened.clear();
  // Emitting the label's own signal stands for a click, with no need for mouse positions. A page
  // already opened is opened again on this road, unlike on a second show().
  emit after.reopenLink()->linkActivated(QStringLiteral("open"));
  EXPECT_EQ(opened, QList<QUrl>{page});
}

TEST_F(SignInWindow, OneProcessingWindowAtMost)
{
  CloudDriveAuthViewController::hideProcessing(); // none shown: nothing happens
  QWidget presenter;
  presenter.show();
  CloudDriveAuthViewController::showProcessing(&presenter);
  CloudDriveAuthViewController* first = CloudDriveAuthViewController::currentProcessing();
  ASSERT_NE(first, nullptr);
  CloudDriveAuthViewController::showProcessing(&presenter);
  // The second call must keep the window it finds, so the pointer is the same as before.
  EXPECT_EQ(CloudDriveAuthViewController::currentProcessing(), first);
  EXPECT_EQ(first->size(), QSize(300, 200));
  EXPECT_TRUE(first->asProcessingView());
  EXPECT_TRUE(first->isVisible());
  int shown = 0;
  // The presenter is a visible top-level widget too, but the cast gives null for it and it adds 0.
  // Each visible window of the tested class adds 1.
  for (QWidget* widget : QApplication::topLevelWidgets())
    shown += qobject_cast<CloudDriveAuthViewController*>(widget) && widget->isVisible();
  EXPECT_EQ(shown, 1);
  CloudDriveAuthViewController::hideProcessing();
  EXPECT_EQ(CloudDriveAuthViewController::currentProcessing(), nullptr);
  EXPECT_TRUE(opened.isEmpty());
}

} // namespace
