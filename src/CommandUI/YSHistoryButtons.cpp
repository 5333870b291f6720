/*
 * Installs one event filter on the application that turns a Back or Forward press over a widget
 * into the previousView: or nextView: item of the menu bar in that widget's window, run through
 * YSMainMenu::perform().
 */
#include "CommandUI/YSHistoryButtons.h"

#include "CommandUI/YSMainMenu.h"

#include <QAction>
#include <QMouseEvent>
#include <QWidget>

namespace {

class HistoryButtons final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
      return false;
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (button != Qt::BackButton && button != Qt::ForwardButton)
      return false;
    YSMainMenu* bar = YSMainMenu::ofWindow(static_cast<QWidget*>(watched)->window());
    QAction* item = bar ? bar->actionNamed(QString::fromLatin1(
                              button == Qt::BackButton ? "previousView:" : "nextView:"))
                        : nullptr;
    if (!item)
      return false;
    bar->perform(item);
    // Swallowed even when perform() finds the item disabled, so the widget underneath does not get
    // the press.
    return true;
  }
};

} // namespace

void YSInstallHistoryButtons(QObject* application)
{
  static QObject* filter = nullptr;
  if (filter || !application)
    return;
  // The application is the parent and so deletes the filter.
  filter = new HistoryButtons(application);
  application->installEventFilter(filter);
}
