/*
 * Lays out the tab buttons from left to right in the leading area of a horizontal stack. That area
 * is the only record of the tabs: tabButtons reads it afresh on each call, and a button's place
 * there is its tab index. The bar sets each button's back pointer and selected state, while the
 * buttons draw themselves and title the window.
 */
#include "UIFrame/YSTabBar.h"

#include "Common/YSStackView.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSTabButton.h"
#include "UIUtil/YSColor.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cstdio>

YSTabBar::YSTabBar(double height, QWidget* parent) : QWidget(parent)
{
  setFixedHeight(qRound(height));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  tabStack_ = new YSStackView(YSColor::separatorColor());
  tabStack_->setOrientation(Qt::Horizontal);
  tabStack_->setSpacing(1);
  tabStack_->setEdgeInsets(QMargins());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tabStack_);
  // Takes up the spare width, which keeps the tabs together at the leading edge.
  layout->addStretch(1);
}

YSTabBar::~YSTabBar()
{
  std::printf("YSTabBar is being deallocated\n");
  std::fflush(stdout);
}

QList<YSTabButton*> YSTabBar::tabButtons() const
{
  QList<YSTabButton*> buttons;
  for (QWidget* view : tabStack_->viewsInGravity(YSStackView::Leading)) {
    if (auto* button = qobject_cast<YSTabButton*>(view))
      buttons.append(button);
  }
  return buttons;
}

void YSTabBar::insertTab(YSTabButton* button, qint64 index)
{
  if (!button)
    return;
  const qint64 count = tabStack_->viewsInGravity(YSStackView::Leading).size();
  // Clamps the index to the tabs present: with three tabs, -2 becomes 0 and 7 becomes 3.
  const int at = static_cast<int>(index < 0 ? 0 : (index < count ? index : count));
  tabStack_->insertView(button, at, YSStackView::Leading);
  button->setTabBar(this);
  updateNewButton();
  updateGeometry();
}

void YSTabBar::removeTab(qint64 index)
{
  const QList<YSTabButton*> buttons = tabButtons();
  if (index < 0 || index >= buttons.size())
    return;
  YSTabButton* button = buttons.at(static_cast<int>(index));
  tabStack_->removeView(button);
  button->setTabBar(nullptr);
  // The button is not deleted here, so its selected state is cleared in case it is used again. No
  // other tab is selected in its place; that is left to the caller.
  if (button->isSelected())
    button->setIsSelected(false);
  updateNewButton();
  updateGeometry();
}

void YSTabBar::selectTab(qint64 index)
{
  const QList<YSTabButton*> buttons = tabButtons();
  if (index < 0 || index >= buttons.size())
    return;
  // Unselect first, so that the window title ends with the new tab's.
  for (int i = 0; i < buttons.size(); ++i) {
    if (i != index)
      buttons.at(i)->setIsSelected(false);
  }
  buttons.at(static_cast<int>(index))->setIsSelected(true);
  update();
}

void YSTabBar::updateNewButton() {}

void YSTabBar::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), YSColor::tabBarBackgroundColor().resolve(this));
}

YSClientViewController* YSTabBar::clientViewController() const
{
  return clientViewController_.data();
}

void YSTabBar::setClientViewController(YSClientViewController* client)
{
  clientViewController_ = client;
}
