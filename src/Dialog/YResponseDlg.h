// Asks a script's question and takes a typed answer, shown or hidden as a
// password. Run once, then released.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <memory>
#include <string>

class KeyboardNavigationButton;
class KeyboardNavigationPanel;
class KeyboardNavigationSecureTextField;
class KeyboardNavigationTextField;
class QLabel;
class QLineEdit;
class QTextEdit;

class YResponseDlg : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  YResponseDlg();
  ~YResponseDlg() override;

  // Empty or null texts leave the value as it was.
  void setQuestion(const char* text);
  void setTitle(const char* text);
  void setValue(const char* text);
  void setLabel(const char* text);
  void setPassword(bool on);
  // The answer after OK, else the default; owned by the dialog.
  const char* getValue() const { return m_strValue.c_str(); }

  // 1 after OK, 0 after Cancel or the close box.
  int runModal();
  void okClicked();
  void cancelClicked();
  void windowWillClose();

  QTextEdit* txtQuestion = nullptr;
  QLabel* labelValue = nullptr;
  // The answer field in use: the secure one in password mode.
  QLineEdit* editValue = nullptr;
  QLabel* labelWarn = nullptr;
  KeyboardNavigationButton* btnOK = nullptr;
  KeyboardNavigationButton* btnCancel = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void init();
  void initDialog();

  std::string m_strQuestion;
  std::string m_strTitle;
  std::string m_strValue;
  std::string m_strLabel;
  bool m_passwd = false;
  int retModal = 0;
  std::unique_ptr<KeyboardNavigationPanel> mPanel;
  KeyboardNavigationTextField* mPlainField = nullptr;
  KeyboardNavigationSecureTextField* mSecureField = nullptr;
};
