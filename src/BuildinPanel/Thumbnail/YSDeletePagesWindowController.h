// The delete pages dialog: deletes the chosen pages after a confirmation.
#pragma once

#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

class YSDeletePagesWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  YSDeletePagesWindowController();
  ~YSDeletePagesWindowController() override;

  using YSPageDialogController::runModalWithCommand;

  void deletePages(int32_t start, const int32_t* list, int32_t count);

protected:
  void initDialog() override;
  bool validate() override;
  void operate() override;
};
