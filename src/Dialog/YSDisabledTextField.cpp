/*
 * Gives a label one text colour per enabled state by writing it into all three palette groups.
 */
#include "Dialog/YSDisabledTextField.h"

#include <QApplication>
#include <QPalette>

YSDisabledTextField::YSDisabledTextField(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{}

void YSDisabledTextField::setEnabled(bool enabled)
{
  // Read from the application, not the label: the label's own palette already holds the colour set
  // by the previous call.
  const QPalette system = QApplication::palette(this);
  const QColor colour = enabled ? system.color(QPalette::Active, QPalette::WindowText)
                                : system.color(QPalette::Disabled, QPalette::WindowText);
  QPalette own = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    own.setColor(group, QPalette::WindowText, colour);
  setPalette(own);
  QLabel::setEnabled(enabled);
}
