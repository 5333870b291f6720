#include "DocInfo/YSPathTextField.h"

#include <QMouseEvent>

YSPathTextField::YSPathTextField(QWidget* parent) : QLineEdit(parent)
{
  setReadOnly(true);
  setFrame(false);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // Drawn as a value among labels, not as an entry.
  QPalette clear = palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  setPalette(clear);
}

void YSPathTextField::mousePressEvent(QMouseEvent* event)
{
  event->accept();
  emit clicked();
}
