/*
 * Marks a password field's text as hidden, sensitive and unpredicted, keeping hints already set.
 */
#include "Dialog/YSSecureFieldHints.h"

#include <QWidget>

void YSMarkSecureField(QWidget* field)
{
  field->setInputMethodHints(field->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData |
                             Qt::ImhNoPredictiveText);
}
