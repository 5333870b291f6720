// A decimal input over a text field with an optional stepper: typed values
// are held within the limits and reported to the delegate under the
// input's tag; the field shows at most two decimals (Format).
#pragma once

#include "Print/Utility/CTextInputBinding.h"

#include <QPointer>
#include <QString>

#include <cstdint>

class CStepper;
class QLineEdit;

class CFloatInputDelegate {
public:
  virtual ~CFloatInputDelegate() = default;
  virtual void onFloatInputValueChanged(double value, int32_t tag) = 0;
};

class CFloatInputControl : public CTextInputBinding {
  Q_OBJECT

public:
  CFloatInputControl(int32_t tag, CFloatInputDelegate* delegate, QLineEdit* text, CStepper* stepper,
                     double min, double max, int32_t numDecimal, QObject* parent = nullptr);

  void setLimit(double min, double max);
  // Shows and keeps the value clamped; never reports.
  void setValue(double value);
  double value() const { return mValue; }
  int32_t tag() const { return mTag; }
  // Whole numbers without decimals, one significant decimal with one,
  // anything else with two.
  static QString Format(double value);

  void controlTextDidBeginEditing() override;
  void controlTextDidChange() override;
  void controlTextDidEndEditing() override;
  void OnStepperChange();

private:
  double clamp(double value) const;

  int32_t mTag;
  int32_t mNumDecimal;
  double mMin = 0;
  double mMax = 0;
  double mValue = 0;
  QPointer<CStepper> stepper_;
  CFloatInputDelegate* mDelegate;
};
