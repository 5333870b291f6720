// Chooses the menu command that Named actions carry ("N"), from the four
// command menus (File, Basic, Doc, View) of the dialog's window resource
// "YDlgNamed". No built-in handler opens it: Named actions have only an
// engine handler.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class KeyboardNavigationButton;
class KeyboardNavigationWindow;
class QAction;
class QLabel;
class QMenu;

// Writes "N" as a new indirect name (at most 1023 bytes of name).
void Util_SetNameInfoToAction(DDAction action, const char* name, DDDoc doc);

class YDlgNamed : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  // Keeps the document and the actions (borrowed for the dialog's life).
  YDlgNamed(DVDoc doc, DDAction* actions, uint32_t numActions);
  ~YDlgNamed() override;

  // 1 after OK; 0 after Cancel or the close button.
  int64_t runModal();

  void windowDidLoad() override;
  void windowWillClose();
  void fileButtonClicked();
  void basicButtonClicked();
  void docButtonClicked();
  void viewButtonClicked();
  void popupContextMenu(KeyboardNavigationButton* button);
  // A copy with localised titles whose leaves call onMenuItemClicked.
  QMenu* copyMenu(const QMenu* menu, QWidget* parent = nullptr);
  // "Title->Sub->Item" of the leaf whose identifier is name; null when none.
  QString findMenu(const QMenu* menu, const QString& curTitle, const QString& name) const;
  void onMenuItemClicked(QAction* item);
  void enableOKBtnState();
  bool validateMenuItem(QAction*) const { return true; }
  void okButtonClicked();
  void cancelButtonClicked();

  // The window resource's menu of a group button.
  QMenu* menuOf(KeyboardNavigationButton* button) const { return menus_.value(button); }
  KeyboardNavigationButton* btnFile() const { return _btnFile; }
  KeyboardNavigationButton* btnBasic() const { return _btnBasic; }
  KeyboardNavigationButton* btnDoc() const { return _btnDoc; }
  KeyboardNavigationButton* btnView() const { return _btnView; }
  KeyboardNavigationButton* btnOK() const { return _btnOK; }
  QLabel* menuSelectPath() const { return _menuSelectPath; }
  const std::string& selectedMenuItem() const { return m_strSelectedMenuItem; }
  const std::string& selectedFirst() const { return m_strSelectedFirst; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void loadWindow();
  void showPath(const QString& path);

  DVDoc m_avDoc = nullptr;
  DDAction* m_pAction = nullptr;
  uint32_t m_nNumActions = 0;
  QString prefixSelect;
  std::string m_strSelectedMenuItem;
  std::string m_strSelectedFirst;
  int64_t retModal = 0;
  std::unique_ptr<KeyboardNavigationWindow> window_;
  KeyboardNavigationButton* _btnFile = nullptr;
  KeyboardNavigationButton* _btnBasic = nullptr;
  KeyboardNavigationButton* _btnDoc = nullptr;
  KeyboardNavigationButton* _btnView = nullptr;
  KeyboardNavigationButton* _btnOK = nullptr;
  KeyboardNavigationButton* _btnCancel = nullptr;
  QLabel* _menuSelectTip = nullptr;
  QLabel* _menuSelectPath = nullptr;
  QHash<KeyboardNavigationButton*, QMenu*> menus_;
};
