// The extract pages dialog: the chosen pages become a new untitled document
// or one file per page in a chosen folder, and may be deleted from the
// source afterwards.
#pragma once

#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

class YSExtractPagesWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  YSExtractPagesWindowController();
  ~YSExtractPagesWindowController() override;

  using YSPageDialogController::runModalWithCommand;

  void extractPages(int32_t start, const int32_t* list, int32_t count);
  void extractPagesAsSeparateFiles(int32_t start, const int32_t* list, int32_t count);

  KeyboardNavigationButton* checkDelete() const { return checkDelete_; }
  KeyboardNavigationButton* checkSeparateFiles() const { return checkSeparateFiles_; }

protected:
  void resetControls() override;
  void initDialog() override;
  bool validate() override;
  void operate() override;

private:
  KeyboardNavigationButton* checkDelete_ = nullptr;
  KeyboardNavigationButton* checkSeparateFiles_ = nullptr;
};
