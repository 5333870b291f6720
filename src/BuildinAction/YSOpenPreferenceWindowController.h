// Asks where a linked PDF file opens: as the user's preference says, in a
// new window or in the existing one. The last answer is kept in
// "Link.OpenPreference" and preselected next time.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationWindow;
class QButtonGroup;

class YSOpenPreferenceWindowController : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  // The open modes, as stored.
  enum OpenMode : int32_t { kFollowPreference = 0, kNewWindow = 1, kExistingWindow = 2 };

  YSOpenPreferenceWindowController();
  ~YSOpenPreferenceWindowController() override;

  // 1 after OK; 0 after Cancel or the close button.
  int64_t runModal();
  int32_t getOpenMode() const;

  void initDialog();
  void okClicked();
  void cancelClicked();
  void radioClicked() {}
  void windowWillClose();

  KeyboardNavigationButton* radioUserPreference() const { return radioUserPreference_; }
  KeyboardNavigationButton* radioNewWindow() const { return radioNewWindow_; }
  KeyboardNavigationButton* radioExistingWindow() const { return radioExistingWindow_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void initialize();
  void clearRadios();

  std::unique_ptr<KeyboardNavigationWindow> window_;
  KeyboardNavigationButton* radioUserPreference_ = nullptr;
  KeyboardNavigationButton* radioNewWindow_ = nullptr;
  KeyboardNavigationButton* radioExistingWindow_ = nullptr;
  KeyboardNavigationButton* okButton_ = nullptr;
  KeyboardNavigationButton* cancelButton_ = nullptr;
  QButtonGroup* group_ = nullptr;
  int64_t retModal = 0;
};
