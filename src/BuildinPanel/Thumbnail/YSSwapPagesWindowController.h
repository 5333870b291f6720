// The swap pages dialog: exchanges two pages named by number or label.
#pragma once

#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

// Fills two page fields with a proposed pair, checks them on OK and passes the result from
// validate to operate through page1_ and page2_.
class YSSwapPagesWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  YSSwapPagesWindowController();
  ~YSSwapPagesWindowController() override;

  KeyboardNavigationTextField* editPage1() const { return editPage1_; }
  KeyboardNavigationTextField* editPage2() const { return editPage2_; }
  QLabel* labelCount() const { return labelCount_; }

protected:
  void initDialog() override;
  bool validate() override;
  void operate() override;

private:
  KeyboardNavigationTextField* editPage1_ = nullptr;
  KeyboardNavigationTextField* editPage2_ = nullptr;
  QLabel* labelCount_ = nullptr;
  // Counted from 1 and set together, once both fields are valid and differ; 0 before that.
  int32_t page1_ = 0;
  int32_t page2_ = 0;
};
