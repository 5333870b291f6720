// The capture command on the application tool bar: its button and menu,
// the hiding option it toggles, and a grab that gives no picture.
#include "DVAPI/DVAppPrefs.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "RecordedAlerts.h"
#include "ScreenShot/CYDlgCaptureScreen.h"
#include "ScreenShot/ScreenGrabber.h"
#include "ScreenShot/ScreenShotCommands.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolBar.h"

#include <folvane/du.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the capture command both through its tool bar button's menu and directly, with a grabber
// that claims it can capture but returns a null image. The button list and the hiding option are
// shared by the whole program, so the fixture stores the buttons and clears the ScreenShot
// preferences before a test, then restores the buttons and clears the preferences again
// afterwards.
class NoPicture final : public ScreenGrabber {
public:
  bool canCapture() const override { return true; }
  QImage grab(QScreen*) override { return {}; }
};

class CaptureCommand : public testing::Test {
protected:
  // The list is copied here, before a test body can add its button, so the destructor can put back
  // exactly what was there.
  CaptureCommand() : saved_(YSToolBar::shared().buttons()) { DVAppRemovePref("ScreenShot"); }
  ~CaptureCommand() override
  {
    YSToolBar::shared().setButtons(saved_);
    DVAppRemovePref("ScreenShot");
  }

  static std::string title(_t_DVMenuItem item)
  {
    char buffer[128] = {};
    DVMenuItemGetTitle(item, buffer, sizeof buffer);
    return buffer;
  }

private:
  std::vector<YSToolBar::ButtonPtr> saved_;
};

TEST_F(CaptureCommand, TheButtonsMenuCapturesAndTogglesHidingTheWindow)
{
  AddScreenShotButton();
  _t_DVToolButton button =
      DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("ScreenShot"));
  ASSERT_TRUE(button);
  EXPECT_FALSE(DVToolButtonIsEnabled(button)) << "no document is active";
  _t_DVMenu menu = DVToolButtonGetMenu(button);
  ASSERT_TRUE(menu);
  ASSERT_EQ(DVMenuGetNumMenuItems(menu), 2);
  // Both items are acquired and so must be released at the end. The ASSERTs that can leave the
  // test early all stand above this point.
  _t_DVMenuItem capture = DVMenuAcquireMenuItemByIndex(menu, 0);
  _t_DVMenuItem hide = DVMenuAcquireMenuItemByIndex(menu, 1);
  EXPECT_EQ(DVMenuItemGetName(capture), DUAtomFromString("ScreenShot"));
  EXPECT_EQ(DVMenuItemGetName(hide), DUAtomFromString("ScreenHide"));
  EXPECT_FALSE(title(capture).empty());
  EXPECT_TRUE(DVMenuItemIsMarked(hide)) << "hiding is on by default";
  // The item is a toggle: from the default on, the first run turns the option off and the second
  // turns it on again. This relies on the fixture having removed a stored value, which would
  // reverse the expectations.
  DVMenuItemExecute(hide);
  EXPECT_FALSE(DVMenuItemIsMarked(hide));
  EXPECT_FALSE(IsScreenHideWindows());
  DVMenuItemExecute(hide);
  EXPECT_TRUE(IsScreenHideWindows());
  DVMenuItemRelease(capture);
  DVMenuItemRelease(hide);
}

TEST_F(CaptureCommand, NoPictureShowsANoteAndOpensNoPanel)
{
  NoPicture grabber;
  // The installed grabber is a local object, so the previous one goes back as soon as the command
  // has returned and before grabber is destroyed.
  ScreenGrabber* previous = ScreenGrabber::install(&grabber);
  tessarin::test::RecordedAlerts alerts;
  ScreenShotExecute(nullptr);
  ScreenGrabber::install(previous);
  EXPECT_EQ(alerts.messages.size(), 1);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<CYDlgCaptureScreen*>(w) && w->isVisible());
}

} // namespace
