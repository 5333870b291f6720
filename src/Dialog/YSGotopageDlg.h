// Asks for a page number, counted from 1.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationPanel;
class KeyboardNavigationTextField;
class QLabel;

// Owns the panel through mPanel. The widget pointers are borrowed from the panel's child tree:
// they stay valid as long as it lives, and neither this class nor a user of the accessors may
// delete them.
class YSGotopageDlg : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  // Differs from the 0 and 1 of the buttons, so a caller can tell the close box from Cancel.
  static constexpr int kClosedResult = -1001;

  YSGotopageDlg();
  ~YSGotopageDlg() override;

  // 1 after a valid OK, 0 after Cancel, -1001 closed with the close box.
  int64_t runModal(int32_t pageCount, int32_t curNum);
  // The page typed, counted from 0.
  int32_t getPageNum() const;

  void okButtonClicked();
  void cancelButtonClicked();
  bool windowShouldClose();

  QWidget* stackView() const { return mStackView; }
  QLabel* infoLabel() const { return mInfoLabel; }
  KeyboardNavigationTextField* numField() const { return mNumField; }
  QLabel* numLabel() const { return mNumLabel; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void initialize();

  int32_t currentPageNum = 0;
  // Highest number that OK accepts. It is 0 until runModal() sets it, so no number passes before
  // then.
  int32_t pageCount = 0;
  std::unique_ptr<KeyboardNavigationPanel> mPanel;
  QWidget* mStackView = nullptr;
  QLabel* mInfoLabel = nullptr;
  KeyboardNavigationTextField* mNumField = nullptr;
  QLabel* mNumLabel = nullptr;
  KeyboardNavigationButton* mOkButton = nullptr;
  KeyboardNavigationButton* mCancelButton = nullptr;
};
