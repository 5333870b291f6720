// The duplicate pages dialog: copies of the chosen pages, one to fifty
// times, before or after a destination page of the same document.
#pragma once

#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

class KeyboardNavigationComboBox;
class QSpinBox;

class YSDuplicatePagesWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  // The stepper's range, the check in validate and the number in the error message all use this
  // limit, so changing it here keeps them in step.
  static constexpr int kMaxCopies = 50;

  // popupDestLocation: after (0) or before (1) the destination page.
  YSDuplicatePagesWindowController();
  ~YSDuplicatePagesWindowController() override;

  void windowDidLoad() override;
  // Carries the typed count to the stepper, held to the range from 1 to kMaxCopies, without
  // changing the text.
  void controlTextDidEndEditing();
  // The opposite direction: writes the stepper's value into the field.
  void stepperClick();
  void enableDestPageNum(bool enable);
  void enableDestLocation(bool enable);

  KeyboardNavigationComboBox* popupDestLocation() const { return dest_.popup; }
  KeyboardNavigationButton* radioDestFirstPage() const { return dest_.first; }
  KeyboardNavigationButton* radioDestLastPage() const { return dest_.last; }
  KeyboardNavigationButton* radioDestCurPage() const { return dest_.current; }
  KeyboardNavigationButton* radioDestPageNum() const { return dest_.typed; }
  KeyboardNavigationTextField* editDestPageNum() const { return dest_.field; }
  QLabel* labelDestOf() const { return dest_.of; }
  QLabel* labelDestCount() const { return dest_.count; }
  KeyboardNavigationTextField* editCopies() const { return editCopies_; }
  QSpinBox* spinCopies() const { return spinCopies_; }

protected:
  void resetControls() override;
  void initDialog() override;
  void radioClicked(QObject* sender) override;
  bool validate() override;
  void operate() override;

private:
  // Filled by addLocationGroup in the constructor; the destination accessors above only hand out
  // its pointers.
  YSLocationGroup dest_;
  KeyboardNavigationTextField* editCopies_ = nullptr;
  QSpinBox* spinCopies_ = nullptr;
  // Set together with copies_ at the end of a successful validate and read by operate.
  int32_t after_ = 0;
  int32_t copies_ = 1;
};
