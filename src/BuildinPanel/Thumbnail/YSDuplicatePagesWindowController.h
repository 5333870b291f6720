// The duplicate pages dialog: copies of the chosen pages, one to fifty
// times, before or after a destination page of the same document.
#pragma once

#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

class KeyboardNavigationComboBox;
class QSpinBox;

class YSDuplicatePagesWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  static constexpr int kMaxCopies = 50;

  // popupDestLocation: after (0) or before (1) the destination page.
  YSDuplicatePagesWindowController();
  ~YSDuplicatePagesWindowController() override;

  void windowDidLoad() override;
  void controlTextDidEndEditing();
  void stepperClick();
  void enableDestPageNum(bool enable);
  void enableDestLocation(bool enable);

  KeyboardNavigationComboBox* popupDestLocation() const { return popupDestLocation_; }
  KeyboardNavigationButton* radioDestFirstPage() const { return radioDestFirstPage_; }
  KeyboardNavigationButton* radioDestLastPage() const { return radioDestLastPage_; }
  KeyboardNavigationButton* radioDestCurPage() const { return radioDestCurPage_; }
  KeyboardNavigationButton* radioDestPageNum() const { return radioDestPageNum_; }
  KeyboardNavigationTextField* editDestPageNum() const { return editDestPageNum_; }
  QLabel* labelDestOf() const { return labelDestOf_; }
  QLabel* labelDestCount() const { return labelDestCount_; }
  KeyboardNavigationTextField* editCopies() const { return editCopies_; }
  QSpinBox* spinCopies() const { return spinCopies_; }

protected:
  void resetControls() override;
  void initDialog() override;
  void radioClicked(QObject* sender) override;
  bool validate() override;
  void operate() override;

private:
  KeyboardNavigationComboBox* popupDestLocation_ = nullptr;
  KeyboardNavigationButton* radioDestFirstPage_ = nullptr;
  KeyboardNavigationButton* radioDestLastPage_ = nullptr;
  KeyboardNavigationButton* radioDestCurPage_ = nullptr;
  KeyboardNavigationButton* radioDestPageNum_ = nullptr;
  KeyboardNavigationTextField* editDestPageNum_ = nullptr;
  QLabel* labelDestOf_ = nullptr;
  QLabel* labelDestCount_ = nullptr;
  KeyboardNavigationTextField* editCopies_ = nullptr;
  QSpinBox* spinCopies_ = nullptr;
  QButtonGroup* destGroup_ = nullptr;
  int32_t after_ = 0;
  int32_t copies_ = 1;
};
