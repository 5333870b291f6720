/*
 * Ends a modal run through the panel's key buttons or its close button. The panel filters its own
 * events, so keys reach the OK and Cancel handling before the normal dispatch.
 */
#include "BuildinAction/YSActionPanel.h"

#include "Dialog/YSDialogKeys.h"

#include <QCloseEvent>

YSActionPanel::YSActionPanel() : KeyboardNavigationPanel(nullptr, Qt::Dialog)
{
  installEventFilter(this);
}

YSActionPanel::~YSActionPanel()
{
  removeEventFilter(this);
}

void YSActionPanel::setKeyButtons(QAbstractButton* ok, QAbstractButton* cancel)
{
  ok_ = ok;
  cancel_ = cancel;
}

bool YSActionPanel::windowShouldClose()
{
  done(kClosedResult);
  return true;
}

bool YSActionPanel::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == this && YSDialogHandleKey(event, ok_, cancel_))
    return true;
  return KeyboardNavigationPanel::eventFilter(watched, event);
}

void YSActionPanel::closeEvent(QCloseEvent* event)
{
  // A panel already hidden by done() has its result, which a later close must not replace with
  // -1001.
  if (isVisible())
    windowShouldClose();
  event->accept();
}
