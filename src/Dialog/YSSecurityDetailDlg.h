// The read-only summary of a document's password security: the two
// passwords, what is allowed and the encryption level.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <folvane/types.h>

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationWindow;

// The keys of the twelve lines, in the order of YSSecurityDetailDlg's
// properties.
using YSSecurityDetailKeys = std::array<const char*, 12>;

// The lines for the (prepared) record; pageExtraction is whether the engine
// granted page extraction on the active document.
YSSecurityDetailKeys YSSecurityDetailLines(const _t_StdSecurityDataV7& rec, bool pageExtraction);
// Whether there is an active document on which the engine grants the three
// extraction requests.
bool YSActiveDocAllowsPageExtraction();

class YSSecurityDetailDlg : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  // Borrowed for the dialog's life.
  explicit YSSecurityDetailDlg(const _t_StdSecurityDataV7* securityData);
  ~YSSecurityDetailDlg() override;

  // 1 once closed, 0 when the window could not be had.
  int64_t runModal();
  void okButtonClicked();
  void setEncryptionLevelByCompatibility();

  int32_t nCompatibility = 0;
  QString strSecurityMethod;
  QString strOpenPassword;
  QString strPermissionPassword;
  QString strPrinting;
  QString strChangeDocument;
  QString strContentCopy;
  QString strComment;
  QString strFormField;
  QString strContentAccess;
  QString strDocumentAssemble;
  QString strPageExtraction;
  QString strEncryptionLevel;

  void windowDidLoad() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool loadWindow();

  const _t_StdSecurityDataV7* mData = nullptr;
  std::unique_ptr<KeyboardNavigationWindow> mWindow;
  KeyboardNavigationButton* mOkButton = nullptr;
};
