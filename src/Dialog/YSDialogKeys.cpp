#include "Dialog/YSDialogKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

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

std::optional<bool> YSDialogFilterPanelEvent(QEvent* event, QWidget* panel,
                                             QAbstractButton* okButton,
                                             QAbstractButton* cancelButton,
                                             const std::function<void()>& onCloseBox)
{
  if (YSDialogHandleKey(event, okButton, cancelButton))
    return true;
  // The answer is the panel's own; the base would end the run with 0.
  if (event->type() == QEvent::Close) {
    if (panel->isVisible())
      onCloseBox();
    return false;
  }
  return std::nullopt;
}
