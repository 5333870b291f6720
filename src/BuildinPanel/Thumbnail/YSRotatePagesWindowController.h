// The rotate pages dialog: turns the chosen pages, optionally only the even
// or odd ones and only those of one orientation, as one undoable step.
#pragma once

#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

class KeyboardNavigationComboBox;

class YSRotatePagesWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  // popupDirection: clockwise, counter-clockwise, half turn.
  // popupEvenOddPages: every page, even pages, odd pages (counted from 1).
  // popupOrientation: landscape, portrait, both.
  YSRotatePagesWindowController();
  ~YSRotatePagesWindowController() override;

  using YSPageDialogController::runModalWithCommand;

  void enableEvenOdd(bool enable);
  void rotatePages(int32_t start, const int32_t* list, int32_t count);

  QLabel* labelRotate() const { return labelRotate_; }
  KeyboardNavigationComboBox* popupDirection() const { return popupDirection_; }
  KeyboardNavigationComboBox* popupEvenOddPages() const { return popupEvenOddPages_; }
  KeyboardNavigationComboBox* popupOrientation() const { return popupOrientation_; }

protected:
  void initDialog() override;
  void radioClicked(QObject* sender) override;
  void operate() override;

private:
  QLabel* labelRotate_ = nullptr;
  KeyboardNavigationComboBox* popupDirection_ = nullptr;
  KeyboardNavigationComboBox* popupEvenOddPages_ = nullptr;
  KeyboardNavigationComboBox* popupOrientation_ = nullptr;
};
