/*
 * Decides through a replaceable function pointer whether a drop started in a given navigator. The
 * default check looks at the event's source widget, which Qt leaves null for drags from other
 * applications, so those are refused.
 */
#include "UIPortfolio/PortfolioDragSource.h"

#include <QDropEvent>
#include <QWidget>

namespace {

bool platformCheck(const QDropEvent* event, const QWidget* navigator)
{
  const auto* source = event ? qobject_cast<const QWidget*>(event->source()) : nullptr;
  return source && navigator && (source == navigator || navigator->isAncestorOf(source));
}

PortfolioDragSourceCheck gCheck = platformCheck;

} // namespace

bool PortfolioDragFromNavigator(const QDropEvent* event, const QWidget* navigator)
{
  return gCheck(event, navigator);
}

PortfolioDragSourceCheck SetPortfolioDragSourceCheck(PortfolioDragSourceCheck check)
{
  const PortfolioDragSourceCheck previous = gCheck;
  gCheck = check ? check : platformCheck;
  return previous;
}
