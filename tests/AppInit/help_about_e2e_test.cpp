// Help ends with About Tessarin, whose box names the product, its version
// and its licence; the snapshot tool has an icon of its own. Pictures of
// both go to the test output for review.
#include "StartedApp.h"

#include "AppDelegate.h"
#include "CommandUI/YSImageNamed.h"
#include "CommandUI/YSMainMenu.h"
#include "DVAPI/DVApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/YSToolButton.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(HelpAbout, TheLastHelpItemShowsNameVersionAndLicence)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    YSMainMenu* bar = YSMainMenu::ofWindow(frame->window());
    ASSERT_NE(bar, nullptr);
    QAction* about = bar->actionNamed(QStringLiteral("showAbout:"));
    ASSERT_NE(about, nullptr);
    QMenu* help = about->associatedObjects().isEmpty()
                      ? nullptr
                      : qobject_cast<QMenu*>(about->associatedObjects().first());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->actions().last(), about);
    EXPECT_EQ(about->text().remove(QLatin1Char('&')), QStringLiteral("About Tessarin"));
    EXPECT_TRUE(bar->validateMenuItem(about));
    help->popup(frame->window()->mapToGlobal(QPoint(40, 40)));
    started_app::settle();
    started_app::keepGrab(help, "help-menu.png");
    help->hide();

    QString shown;
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back({QStringLiteral("AboutBox"), [&](QDialog& dialog) {
                              auto& box = static_cast<QMessageBox&>(dialog);
                              shown = box.text() + QLatin1Char('\n') + box.informativeText();
                              started_app::keepGrab(&dialog, "about-box.png");
                            }});
    EXPECT_TRUE(bar->perform(about));
    EXPECT_TRUE(shown.contains(QStringLiteral("Tessarin for Linux"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Version 1."))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("GNU Affero General Public License")))
        << shown.toStdString();
  });
}

TEST(HelpAbout, TheSnapshotToolHasADrawnIcon)
{
  started_app::run([] {
    // The button's icon is the image named for selecting an area.
    YSToolButton* button =
        DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("Basic_SnapshotTool"));
    ASSERT_TRUE(button && button->getAVIcon());
    const QImage icon = *button->getAVIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
              YSImageNamed("icon_select_area_32").convertToFormat(QImage::Format_ARGB32));
    QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT));
    EXPECT_TRUE(icon.save(QStringLiteral(TESSARIN_TEST_OUTPUT "/snapshot-icon.png")));
    // More than a filled square: clear pixels inside it (the lens, the gap
    // between the corner marks and the camera) and several shades.
    QSet<QRgb> shades;
    int clear = 0;
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = argb.height() / 4; y < argb.height() * 3 / 4; ++y)
      for (int x = argb.width() / 4; x < argb.width() * 3 / 4; ++x) {
        shades.insert(argb.pixel(x, y));
        clear += qAlpha(argb.pixel(x, y)) < 40;
      }
    EXPECT_GT(clear, 0);
    EXPECT_GT(shades.size(), 3);
  });
}

} // namespace
