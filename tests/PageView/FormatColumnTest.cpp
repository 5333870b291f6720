// The format column of a pane: a panel wider and taller than the column
// scrolls vertically only, at the theme's format width.
#include "PageViewFakes.h"

#include "Format/YSFormatViewController.h"
#include "PageView/YSContentViewController.h"
#include "UIUtil/YSLayout.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

TEST(FormatColumn, AWideTallPanelShowsNoHorizontalScroller)
{
  FakePrefs prefs;
  FakeDoc doc(uniformPages(2));
  QWidget host;
  auto* box = new QVBoxLayout(&host);
  box->setContentsMargins(0, 0, 0, 0);
  YSContentViewController controller(&doc, &prefs);
  box->addWidget(controller.view());
  host.resize(1000, 500);
  host.show();

  // What a format handler makes: a panel that wants more than the column.
  auto* panel = new QWidget;
  panel->setMinimumSize(400, 1500);
  controller.showFormatPanel(panel);
  QApplication::processEvents();

  YSFormatViewController* column = controller.formatViewController();
  ASSERT_NE(column, nullptr);
  QScrollArea* scroll = column->view();
  const QImage shot = scroll->grab().toImage();
  EXPECT_EQ(shot.width(), qRound(YSLayout::formatWidth()));
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  EXPECT_TRUE(controller.isFormatPanelShown());

  // Handing the column the stack it already scrolls keeps it.
  QWidget* stack = column->formatView();
  column->setFormatView(stack);
  EXPECT_EQ(column->formatView(), stack);
  EXPECT_TRUE(panel->isVisibleTo(&host));
  controller.onClose();
}

} // namespace
