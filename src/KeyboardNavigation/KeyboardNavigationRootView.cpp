/*
 * Gives a plain area its order from its name and fills it with added views, without margins. The
 * order stays 0 until setName() is called.
 */
#include "KeyboardNavigation/KeyboardNavigationRootView.h"

#include <QVBoxLayout>

#include <iterator>

KeyboardNavigationRootView::KeyboardNavigationRootView(QWidget* parent)
    : KeyboardNavigationRootArea(parent)
{}

KeyboardNavigationRootView::~KeyboardNavigationRootView() = default;

int KeyboardNavigationRootView::orderForName(const QString& name)
{
  static const char* const kNames[] = {"CustomToolBar", "TabBar",    "StartView",  "Notice",
                                       "PortfolioView", "PanelView", "DocPageView"};
  for (int i = 0; i < int(std::size(kNames)); ++i) {
    // The order is the index plus one: "TabBar" at index 1 gives 2, "DocPageView" at index 6 gives
    // 7. An unknown name gets 10, after them all.
    if (name == QLatin1String(kNames[i]))
      return i + 1;
  }
  return 10;
}

void KeyboardNavigationRootView::setName(const QString& name)
{
  KeyboardNavigationRootArea::setName(name);
  mOrder = orderForName(name);
}

void KeyboardNavigationRootView::addOnlySubView(QWidget* view)
{
  if (!layout()) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
  }
  layout()->addWidget(view);
}
