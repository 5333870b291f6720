// The viewer's window handle is the platform window itself.
#pragma once

class QWidget;

typedef struct _t_DVWindow* DVWindow;

inline QWidget* QWidgetFromDVWindow(DVWindow window)
{
  return reinterpret_cast<QWidget*>(window);
}

inline DVWindow DVWindowFromQWidget(QWidget* widget)
{
  return reinterpret_cast<DVWindow>(widget);
}
