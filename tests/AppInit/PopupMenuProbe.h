// Looks at a pop-up menu while it is up, from inside its own event loop.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

// open pops the menu up and returns once it is closed; look gets the menu
// once it shows and must close it.
inline void withPopupMenu(const std::function<void()>& open,
                          const std::function<void(QMenu*)>& look)
{
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup || !popup->isVisible())
      return;
    poll.stop();
    look(popup);
  });
  poll.start();
  open();
  poll.stop();
}
