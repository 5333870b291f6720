// Tells the user that the envelope was created and offers its preparation
// page, which opens in the browser once the dialog goes after OK.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QString>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationWindow;
class QLabel;

class YDlgDocuSign : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  // docPath: the address of the preparation page.
  explicit YDlgDocuSign(const QString& docPath);
  ~YDlgDocuSign() override;

  // 1 after OK, 0 after Close or closing the window.
  int64_t runModal();
  void okButtonClicked();
  void cancelButtonClicked();

  KeyboardNavigationButton* btnOK() const { return mBtnOK; }
  KeyboardNavigationButton* btnCancel() const { return mBtnCancel; }
  QLabel* uploadTip1() const { return mUploadTip1; }
  QLabel* uploadTip2() const { return mUploadTip2; }

  QString m_docPath;
  int64_t retModal = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void loadWindow();
  void windowWillClose();

  std::unique_ptr<KeyboardNavigationWindow> mWindow;
  KeyboardNavigationButton* mBtnOK = nullptr;
  KeyboardNavigationButton* mBtnCancel = nullptr;
  QLabel* mUploadTip1 = nullptr;
  QLabel* mUploadTip2 = nullptr;
};
