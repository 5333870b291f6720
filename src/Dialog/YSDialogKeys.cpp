/*
 * Sorts the events that a dialog's filter sees. Keys are tried first and become button clicks; a
 * close is then classed by whether the panel is still visible.
 */
#include "Dialog/YSDialogKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

bool YSDialogHandleKey(QEvent* event, QAbstractButton* returnButton, QAbstractButton* escapeButton)
{
  if (event->type() != QEvent::KeyPress)
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Keypad and Shift do not count as modifiers, so keypad Enter and Shift+Return press the button,
  // while Ctrl+Return is left alone.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (mods != Qt::NoModifier)
    return false;
  QAbstractButton* target = nullptr;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
    target = returnButton;
  else if (key->key() == Qt::Key_Escape)
    target = escapeButton;
  // A hidden or disabled button leaves its key unhandled.
  if (!target || !target->isVisible() || !target->isEnabled())
    return false;
  key->accept();
  target->click();
  return true;
}

YSPanelEvent YSDialogPanelEventKind(QEvent* event, QWidget* panel, QAbstractButton* okButton,
                                    QAbstractButton* cancelButton)
{
  if (YSDialogHandleKey(event, okButton, cancelButton))
    return YSPanelEvent::KeyTaken;
  // The answer is the panel's own; the base would end the run with 0.
  if (event->type() == QEvent::Close)
    return panel->isVisible() ? YSPanelEvent::CloseBox : YSPanelEvent::Closing;
  return YSPanelEvent::Other;
}
