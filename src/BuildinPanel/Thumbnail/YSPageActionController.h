// The actions page of the page property sheet: the page-open and
// page-close action chains of the selected pages under two header rows
// (a "varies" row where the pages differ), and adding, editing, deleting
// and moving actions on every selected page at once, each one undo step.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include "BuildinAction/YSActionListEditor.h"

#include <cstdint>
#include <vector>

class KeyboardNavigationComboBox;
class QLabel;
class YSActionBaseItem;

class YSPageActionController : public YSActionListEditor {
  Q_OBJECT

public:
  explicit YSPageActionController(QWidget* parent = nullptr);
  ~YSPageActionController() override;

  void setAVDoc(DVDoc doc);
  void setEnabled(bool enabled);
  void updateActionTree(const std::vector<int32_t>& pages);
  void updateButtonState() override;
  // Selects the index-th action below the open or close header.
  void selectAction(bool open, int32_t index);
  // The selected header (index -1) or action; null for any other row.
  YSActionBaseItem* getSelectedAction(bool* open, int32_t* index) const;

  void addClicked() override;
  void delClicked() override;
  void editClicked() override;
  void moveAction(bool up) override;

  bool openVaries() const { return bOpenVaries; }
  bool closeVaries() const { return bCloseVaries; }
  KeyboardNavigationComboBox* popupTrigger() const { return popupTrigger_; }
  KeyboardNavigationComboBox* popupAction() const { return popupActions(); }

private:
  std::vector<int32_t> selectedPages() const;

  QLabel* labelSelTrigger_ = nullptr;
  KeyboardNavigationComboBox* popupTrigger_ = nullptr;
  DVDoc doc_ = nullptr;
  YSActionBaseItem* rootOpen = nullptr;
  YSActionBaseItem* rootClose = nullptr;
  bool bOpenVaries = false;
  bool bCloseVaries = false;
};

// Appends a copy of action to the open or close chain of every page, as
// one undo step, and refreshes the sheet.
void AddPageAction(DVDoc doc, DDAction action, bool open, const std::vector<int32_t>& pages);
