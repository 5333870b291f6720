// The address dialog of URI actions: a combo box offering the addresses
// confirmed before (newest first, at most 64 loaded), kept in the
// preference section "ActURLDlgPref". The dialog never touches an action.
#pragma once

#include "BuildinAction/YSActionPanel.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class KeyboardNavigationButton;
class KeyboardNavigationComboBox;

// UTF-8 bytes as hexadecimal digits, two per byte, capitals.
QString sByte2Hex(const QByteArray& bytes);

class YSActURLDlg : public YSActionPanel {
  Q_OBJECT

public:
  static constexpr int kMaxHistory = 64;

  YSActURLDlg();
  ~YSActURLDlg() override;

  // 1 after OK, 0 after Cancel, -1001 after the close button.
  int64_t runModal(const QString& url);
  QString getURL() const;

  void okButtonClicked();
  void cancelButtonClicked();
  void controlTextDidChange();
  void comboBoxSelectionDidChange();

  void InitCombByCookie();
  void updateCookieByComb();

  QWidget* stackView() const { return _stackView; }
  KeyboardNavigationComboBox* cbnURL() const { return _cbnURL; }
  KeyboardNavigationButton* btnOK() const { return _btnOK; }

private:
  void initialize();

  QString m_strURL;
  QWidget* _stackView = nullptr;
  KeyboardNavigationComboBox* _cbnURL = nullptr;
  KeyboardNavigationButton* _btnOK = nullptr;
  KeyboardNavigationButton* _btnCancel = nullptr;
};
