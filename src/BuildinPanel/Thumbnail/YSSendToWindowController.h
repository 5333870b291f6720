// Asks for a page and a side to move the organiser's selected pages to.
#pragma once

#include "BuildinPanel/Thumbnail/YSPageDialogController.h"

#include <folvane/types.h>

#include <cstdint>

class KeyboardNavigationComboBox;

class YSSendToWindowController : public YSPageDialogController {
  Q_OBJECT

public:
  YSSendToWindowController();
  ~YSSendToWindowController() override;

  bool initWithDoc(DDDoc pdDoc);
  // 1 after OK, 0 otherwise (also without a document).
  int64_t runModal();
  // The chosen page, counted from 1, and whether the pages go after it.
  int32_t pos() const { return mPos; }
  bool bAfter() const { return mAfter; }

  void windowDidLoad() override;
  // Holds the field to a page of the document while the user types.
  void controlTextDidChange();
  void updateStatus();

  KeyboardNavigationTextField* pageField() const { return pageField_; }
  QLabel* totalLabel() const { return totalLabel_; }
  // Before (0) or after (1) the page.
  KeyboardNavigationComboBox* locationButton() const { return locationButton_; }

protected:
  void initDialog() override {}
  bool validate() override;

private:
  int32_t numPages() const;

  KeyboardNavigationTextField* pageField_ = nullptr;
  QLabel* totalLabel_ = nullptr;
  KeyboardNavigationComboBox* locationButton_ = nullptr;
  DDDoc mPdDoc = nullptr;
  int32_t mPos = 0;
  bool mAfter = false;
};
