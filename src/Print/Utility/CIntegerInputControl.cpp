/*
 * Ties a whole number in a text field to an optional stepper and slider and a delegate. The value
 * itself is not stored here: each handler reads it from the control that changed and brings the
 * others into line. Typed text is clamped and reported at each change, or only at the end of the
 * edit when mNotifyWhenEndEdit is set. setValue takes the same path without the report.
 */
#include "Print/Utility/CIntegerInputControl.h"

#include "Print/Utility/CNumberFormatters.h"
#include "Print/Utility/CStepper.h"
#include "Print/Utility/NumberText.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

// A null format falls back to "%d", and with no parent given the text field owns the input.
CIntegerInputControl::CIntegerInputControl(int32_t tag, CIntegerInputDelegate* delegate,
                                           QLineEdit* text, CStepper* stepper, QSlider* slider,
                                           int32_t min, int32_t max, const char* format,
                                           QObject* parent)
    : CTextInputBinding(text, parent ? parent : text), mTag(tag), stepper_(stepper),
      slider_(slider), format_(QString::fromUtf8(format ? format : "%d")), mDelegate(delegate)
{
  setLimit(min, max);
  if (stepper)
    connect(stepper, &CStepper::stepped, this, &CIntegerInputControl::OnStepperChange);
  if (slider)
    connect(slider, &QSlider::valueChanged, this, [this] {
      // Only the user's moves report: setValue moves it with signals blocked.
      OnSliderChange();
    });
}

void CIntegerInputControl::setLimit(int32_t min, int32_t max)
{
  mMin = min;
  mMax = max;
  if (stepper_) {
    stepper_->setMinimum(min);
    stepper_->setMaximum(max);
  }
  if (slider_) {
    // A new range can move the slider's value, and the valueChanged that follows would be reported
    // as if the user had moved it.
    const QSignalBlocker block(slider_);
    slider_->setRange(min, max);
  }
}

int32_t CIntegerInputControl::clamp(int32_t value) const
{
  // Below the minimum first; a minimum above the maximum gives the maximum.
  return std::min(std::max(value, mMin), mMax);
}

QString CIntegerInputControl::formatted(int32_t value) const
{
  return NumberText::FormatInteger(format_, value);
}

void CIntegerInputControl::syncControls(int32_t value, bool stepper, bool slider)
{
  if (stepper && stepper_)
    stepper_->setValue(value);
  if (slider && slider_) {
    // Unblocked, the move would come back through OnSliderChange and report: a second time after
    // typing, and wrongly after setValue.
    const QSignalBlocker block(slider_);
    slider_->setValue(value);
  }
}

void CIntegerInputControl::report(int32_t value)
{
  if (mDelegate)
    mDelegate->onIntegerInputValueChanged(value, mTag);
}

void CIntegerInputControl::setValue(int32_t value)
{
  value = clamp(value);
  writeText(formatted(value));
  syncControls(value, true, true);
}

void CIntegerInputControl::controlTextDidBeginEditing()
{
  setEditing(true);
  // A minus sign may be typed only when one of the limits is below 0.
  installFormatter(new CIntegerNumberFormatter(mMin < 0 || mMax < 0));
}

void CIntegerInputControl::controlTextDidChange()
{
  QLineEdit* text = textField();
  // When only the end of editing reports, typing is not clamped either; controlTextDidEndEditing
  // does both.
  if (mNotifyWhenEndEdit || !text)
    return;
  const QString typed = text->text();
  int32_t value = 0;
  if (typed.isEmpty() || typed == QLatin1String("-")) {
    // An emptied field stands for 0, written back only when 0 is out of
    // bounds.
    value = clamp(0);
    // With limits 1 to 10 the emptied field shows 1; with 0 to 10 it stays empty while 0 is
    // reported.
    if (value != 0)
      writeText(formatted(value));
  } else {
    const int32_t read = NumberText::ReadInteger(typed).value_or(0);
    value = clamp(read);
    // With limits 1 to 100, 250 turns into 100 at once, but "007" stays as typed because it reads
    // as 7.
    if (value != read)
      writeText(formatted(value));
  }
  syncControls(value, true, true);
  report(value);
}

void CIntegerInputControl::controlTextDidEndEditing()
{
  setEditing(false);
  QLineEdit* text = textField();
  if (!text)
    return;
  removeFormatter();
  // Text that does not begin with a number counts as 0 before clamping.
  const int32_t value = clamp(NumberText::ReadInteger(text->text()).value_or(0));
  writeText(formatted(value));
  syncControls(value, true, true);
  // In the other mode the typed changes have already been reported.
  if (mNotifyWhenEndEdit)
    report(value);
}

void CIntegerInputControl::takeControlValue(int32_t value, bool toStepper, bool toSlider)
{
  // The stepper and the slider carry the limits: no clamping again.
  writeText(formatted(value));
  // The control that moved is left out, since it already holds the value.
  syncControls(value, toStepper, toSlider);
  report(value);
}

void CIntegerInputControl::OnStepperChange()
{
  if (stepper_)
    takeControlValue(stepper_->intValue(), false, true);
}

void CIntegerInputControl::OnSliderChange()
{
  if (slider_)
    takeControlValue(slider_->value(), true, false);
}
