/*
 * Keeps one double in step between a text field, a stepper and a delegate. Typing and stepper
 * clicks store the value and report it; setValue and the end of an edit only show it. While
 * typing, the text is left alone unless its number is outside the limits, and the end of the edit
 * rewrites it through Format.
 */
#include "Print/Utility/CFloatInputControl.h"

#include "Print/Utility/CNumberFormatters.h"
#include "Print/Utility/CStepper.h"
#include "Print/Utility/NumberText.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

// With no parent given, the text field owns the input and takes it along when destroyed.
CFloatInputControl::CFloatInputControl(int32_t tag, CFloatInputDelegate* delegate, QLineEdit* text,
                                       CStepper* stepper, double min, double max,
                                       int32_t numDecimal, QObject* parent)
    : CTextInputBinding(text, parent ? parent : text), mTag(tag), mNumDecimal(numDecimal),
      stepper_(stepper), mDelegate(delegate)
{
  setLimit(min, max);
  if (stepper)
    connect(stepper, &CStepper::stepped, this, &CFloatInputControl::OnStepperChange);
}

// Only the stepper adjusts its value at once; mValue and the text wait for the next setValue,
// typed change or step.
void CFloatInputControl::setLimit(double min, double max)
{
  mMin = min;
  mMax = max;
  if (stepper_) {
    stepper_->setMinimum(min);
    stepper_->setMaximum(max);
  }
}

double CFloatInputControl::clamp(double value) const
{
  return std::min(std::max(value, mMin), mMax);
}

QString CFloatInputControl::Format(double value)
{
  // Truncation, not rounding, picks the decimals: a single-precision 12.7
  // (12.6999998...) shows as 12.70.
  const double whole = std::trunc(value);
  // 12.004 gives 1200, equal to 12 * 100, and shows as 12; 12.5 gives 1250, equal to 125 * 10, and
  // shows as 12.5.
  const double hundredths = std::trunc(value * 100);
  if (whole * 100 == hundredths)
    return NumberText::FormatInteger(QStringLiteral("%d"), static_cast<int32_t>(whole));
  if (std::trunc(value * 10) * 10 == hundredths)
    return NumberText::FormatFixed(value, 1);
  return NumberText::FormatFixed(value, 2);
}

void CFloatInputControl::setValue(double value)
{
  mValue = clamp(value);
  writeText(Format(mValue));
  if (stepper_)
    stepper_->setValue(mValue);
}

void CFloatInputControl::controlTextDidBeginEditing()
{
  setEditing(true);
  installFormatter(new CFloatNumberFormatter);
}

void CFloatInputControl::controlTextDidChange()
{
  QLineEdit* text = textField();
  if (!text)
    return;
  const QString typed = text->text();
  // Unreadable text counts as 0 and is then clamped: with limits 1 to 100, an emptied field turns
  // into 1.
  const double read = typed == QLatin1String("-") ? 0 : NumberText::ReadDouble(typed).value_or(0);
  const double value = clamp(read);
  // Rewriting only a clamped number lets unfinished input such as "12." stand while the user goes
  // on typing.
  if (value != read)
    writeText(Format(value));
  mValue = value;
  if (stepper_)
    stepper_->setValue(value);
  if (mDelegate)
    mDelegate->onFloatInputValueChanged(value, mTag);
}

void CFloatInputControl::controlTextDidEndEditing()
{
  setEditing(false);
  removeFormatter();
  // Shows the last accepted value instead of reading the text again, so "12." becomes 12.
  writeText(Format(mValue));
  if (stepper_)
    stepper_->setValue(mValue);
}

void CFloatInputControl::OnStepperChange()
{
  if (!stepper_)
    return;
  // The stepper's value is the input's value too.
  mValue = stepper_->value();
  writeText(Format(mValue));
  if (mDelegate)
    mDelegate->onFloatInputValueChanged(mValue, mTag);
}
