#include "DocInfo/YSPathTextField.h"

#include <QMouseEvent>

YSPathTextField::YSPathTextField(QWidget* parent) : QLineEdit(parent)
{
  setReadOnly(true);
  setFrame(false);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

void YSPathTextField::mousePressEvent(QMouseEvent* event)
{
  event->accept();
  if (action_)
    action_();
}
