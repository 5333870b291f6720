// A whole-number input over a text field, with an optional stepper and
// slider: values are held within the limits while typing (or only when
// editing ends) and reported to the delegate under the input's tag.
#pragma once

#include "Print/Utility/CTextInputBinding.h"

#include <QPointer>
#include <QString>

#include <cstdint>

class CStepper;
class QLineEdit;
class QSlider;

class CIntegerInputDelegate {
public:
  virtual ~CIntegerInputDelegate() = default;
  virtual void onIntegerInputValueChanged(int32_t value, int32_t tag) = 0;
};

class CIntegerInputControl : public CTextInputBinding {
  Q_OBJECT

public:
  // stepper and slider may be null; format shows one integer, e.g. "%d".
  CIntegerInputControl(int32_t tag, CIntegerInputDelegate* delegate, QLineEdit* text,
                       CStepper* stepper, QSlider* slider, int32_t min, int32_t max,
                       const char* format, QObject* parent = nullptr);

  void setLimit(int32_t min, int32_t max);
  // Shows the value clamped; never reports.
  void setValue(int32_t value);
  void setNotifyOnlyWhenEndEditing() { mNotifyWhenEndEdit = true; }
  int32_t tag() const { return mTag; }

  void controlTextDidBeginEditing() override;
  void controlTextDidChange() override;
  void controlTextDidEndEditing() override;
  void OnStepperChange();
  void OnSliderChange();

private:
  int32_t clamp(int32_t value) const;
  QString formatted(int32_t value) const;
  void syncControls(int32_t value, bool stepper, bool slider);
  void report(int32_t value);
  // A value from the stepper or the slider: shown, passed to the other
  // control and reported.
  void takeControlValue(int32_t value, bool toStepper, bool toSlider);

  int32_t mTag;
  int32_t mMin = 0;
  int32_t mMax = 0;
  bool mNotifyWhenEndEdit = false;
  QPointer<CStepper> stepper_;
  QPointer<QSlider> slider_;
  QString format_;
  CIntegerInputDelegate* mDelegate;
};
