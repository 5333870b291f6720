#include "Dialog/YSDialogKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool YSDialogHandleKey(QEvent* event, QAbstractButton* returnButton, QAbstractButton* escapeButton)
{
  if (event->type() != QEvent::KeyPress)
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (mods != Qt::NoModifier)
    return false;
  QAbstractButton* target = nullptr;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
    target = returnButton;
  else if (key->key() == Qt::Key_Escape)
    target = escapeButton;
  if (!target || !target->isVisible() || !target->isEnabled())
    return false;
  key->accept();
  target->click();
  return true;
}
