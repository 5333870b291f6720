// The document password prompt: a panel built in code that asks for the
// password of an encrypted document, of its permissions or of an attachment.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QString>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationPanel;
class KeyboardNavigationSecureTextField;
class QLabel;

class YSPasswordDlg : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  // Permission-wanted codes that add a hint.
  static constexpr uint32_t kPermOpen = 1;
  static constexpr uint32_t kPermPermissions = 2;
  static constexpr uint32_t kPermAttachment = 0x80000000u;
  static constexpr int kClosedResult = -1001;

  YSPasswordDlg();
  ~YSPasswordDlg() override;

  QWidget* stackView() const { return mStackView; }
  QLabel* infoLabel() const { return mInfoLabel; }
  KeyboardNavigationSecureTextField* pwField() const { return mPwField; }

  // 1 OK, 0 Cancel, -1001 closed with the close box. The field starts empty.
  int64_t runModal(const QString& fileName, uint32_t permWanted);
  // The field's text in normalisation form KC.
  QString getPassword() const;

  void okButtonClicked();
  void cancelButtonClicked();
  // Ends the run with -1001 and lets the panel close.
  bool windowShouldClose();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void initialize();

  std::unique_ptr<KeyboardNavigationPanel> mPanel;
  QWidget* mStackView = nullptr;
  QLabel* mInfoLabel = nullptr;
  KeyboardNavigationSecureTextField* mPwField = nullptr;
  KeyboardNavigationButton* mOkButton = nullptr;
  KeyboardNavigationButton* mCancelButton = nullptr;
};
