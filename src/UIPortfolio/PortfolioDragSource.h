// Index drags name nodes by their place in the current folder, which means
// something only to the navigator that started them: a drop is taken only
// when its source is that navigator. Synthesized drops have no source, so
// tests replace the check.
#pragma once

class QDropEvent;
class QWidget;

using PortfolioDragSourceCheck = bool (*)(const QDropEvent* event, const QWidget* navigator);

// The event's source is navigator or inside it.
bool PortfolioDragFromNavigator(const QDropEvent* event, const QWidget* navigator);
// Null restores the platform's check; answers the previous one.
PortfolioDragSourceCheck SetPortfolioDragSourceCheck(PortfolioDragSourceCheck check);
