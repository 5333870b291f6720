// No blank buttons in the started program: every tool button shown without
// a label (the frame's tool bar, the panels' tool bars, the full-screen
// bar) and every panel button of the left strip has an image that draws
// something, and so has every menu item given one. Screenshots of the tool
// bar, the left strip, the full-screen bar and each strip of the Main
// item's segments go to the test output folder.
#include "AppDelegate.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Fixtures.h"
#include "PageView/YSNavigationBarView.h"
#include "StartedApp.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolButton.h"
#include "UICustomToolbar/YSCustomToolbarController.h"
#include "UICustomToolbar/YSCustomToolbarView.h"
#include "UICustomToolbar/YSFrameToolBar.h"
#include "UIFrame/YSFrameController.h"
#include "UIPanel/YSPanelBar.h"
#include "UIPanel/YSPanelButton.h"
#include "UIToolbar/YSToolButtonView.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace {

using started_app::settle;

// Some pixel is not transparent.
bool drawsSomething(const QImage& image)
{
  if (image.isNull())
    return false;
  // One known format lets the alpha be read the same way for any source. An image without an alpha
  // channel becomes opaque, so it counts as drawing something even if it is a single colour.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(argb.pixel(x, y)) > 0)
        return true;
  return false;
}

bool drawsSomething(const QIcon& icon)
{
  // An icon can be non-null and still have nothing to render. Its pixmap is then null, the image
  // made from it is null too, and the overload above answers false.
  return !icon.isNull() && drawsSomething(icon.pixmap(32, 32).toImage());
}

void saveShot(QWidget* widget, const char* name)
{
  // A failed ASSERT leaves only this helper, so the caller goes on to its next screenshot.
  ASSERT_NE(widget, nullptr) << name;
  QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT));
  const QString file = QStringLiteral(TESSARIN_TEST_OUTPUT "/") + QLatin1String(name);
  EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
}

} // namespace

TEST(ButtonImages, EveryButtonShowsItsImage)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate, 1200, 800);
    QTemporaryDir files;
    const std::string path = files.filePath("images.pdf").toStdString();
    tessarin::test::makePdf(path, 3);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    // findChildren sees only widgets that exist, so both panels are opened before the search for
    // their buttons.
    for (const char* panel : {"Thumbnail", "Bookmark"}) {
      DVDocShowNavigationPanel(doc->dvDoc(), DUAtomFromString(panel), 1);
      settle();
    }
    // The full-screen bar is made on its own, without entering full-screen mode. It is not a child
    // of the frame's window, so it is searched as a second root below.
    YSNavigationBarView fullScreenBar;
    fullScreenBar.loadButtons();
    fullScreenBar.validate();
    fullScreenBar.adjustSize();
    EXPECT_FALSE(fullScreenBar.buttons().isEmpty());

    // Counts the buttons really examined. The loops pass silently when they find nothing, so the
    // total is checked after them.
    int checked = 0;
    QList<QWidget*> roots{frame->window(), &fullScreenBar};
    for (QWidget* root : roots) {
      for (YSToolButtonView* view : root->findChildren<YSToolButtonView*>()) {
        YSToolButton* button = view->button();
        // A view without a button, a separator and a button with a label need no image and are not
        // counted.
        if (!button || DVToolButtonIsSeparator(button) || !button->getLabelText().isEmpty())
          continue;
        ++checked;
        EXPECT_TRUE(button->getAVIcon() && drawsSomething(*button->getAVIcon()))
            << "blank tool button " << button->getName().toStdString();
      }
      for (YSPanelButton* button : root->findChildren<YSPanelButton*>()) {
        ++checked;
        EXPECT_TRUE(button->hasImage() && drawsSomething(button->image()))
            << "blank panel button " << button->toolTip().toStdString();
      }
      for (QToolButton* button : root->findChildren<QToolButton*>()) {
        // Qt's own helper buttons, such as a tool bar's extension button, have no default action
        // and are left out; hidden and labelled ones are left out as well.
        if (!button->isVisible() || !button->text().isEmpty() || !button->defaultAction())
          continue;
        ++checked;
        EXPECT_TRUE(drawsSomething(button->icon()))
            << "blank button " << button->defaultAction()->objectName().toStdString();
      }
      // An item without an icon is fine, but one that was given an icon must draw it. Menu items
      // do not add to the count of buttons.
      for (QMenu* menu : root->findChildren<QMenu*>())
        for (QAction* item : menu->actions())
          if (!item->icon().isNull())
            EXPECT_TRUE(drawsSomething(item->icon())) << item->text().toStdString();
    }
    // Fails if the searches above came back nearly empty, which would otherwise look like success.
    EXPECT_GT(checked, 10);

    // The strips of the Main item's segments: every button has its image.
    YSFrameToolBar* bar = YSFrameToolBar::ofFrame(frame);
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(frame->customToolbars.isEmpty());
    // The segment number is also the index into customToolbars, so after segment i is shown the
    // controller at i must have the visible strip.
    for (int i = 0; i < frame->customToolbars.size(); ++i) {
      bar->showCustomToolbarForSegment(i);
      settle();
      auto* strip = qobject_cast<YSCustomToolbarController*>(frame->customToolbars.at(i));
      ASSERT_NE(strip, nullptr);
      YSCustomToolbarView* view = strip->toolbarview();
      ASSERT_NE(view, nullptr);
      EXPECT_TRUE(view->isVisible()) << "strip " << i;
      EXPECT_FALSE(view->buttons().isEmpty()) << "strip " << i;
      for (YSToolButtonView* item : view->buttons()) {
        YSToolButton* button = item->button();
        ++checked;
        // Nothing is skipped here, unlike in the search above: a missing button fails, and a label
        // does not excuse a missing image.
        EXPECT_TRUE(button && button->getAVIcon() && drawsSomething(*button->getAVIcon()))
            << "strip " << i << ": no image for "
            << (button ? button->getName().toStdString() : "?");
      }
      // The string is kept in a local so that the pointer from c_str stays valid during the call;
      // the first strip becomes strip-0.png.
      const std::string name = "strip-" + std::to_string(i) + ".png";
      saveShot(view, name.c_str());
    }
    // The last strip is put away before the tool bar and the left strip are grabbed.
    bar->hideCustomToolbar();
    settle();

    saveShot(frame->toolBar(), "tool-bar.png");
    QList<YSPanelBar*> strips = frame->window()->findChildren<YSPanelBar*>();
    ASSERT_FALSE(strips.isEmpty());
    saveShot(strips.first(), "left-strip.png");
    saveShot(&fullScreenBar, "full-screen-bar.png");
  });
}
