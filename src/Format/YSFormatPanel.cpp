#include "Format/YSFormatPanel.h"

#include <QWidget>

YSFormatPanel::YSFormatPanel(uint32_t t, QWidget* v, QObject* c, YSViewController* dvc)
    : type(t), view(v), controller(c), docViewController(dvc)
{}

YSFormatPanel::~YSFormatPanel()
{
  // A controller usually deletes its view with itself.
  delete controller.data();
  delete view.data();
  type = kNoType;
}
