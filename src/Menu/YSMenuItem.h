// A viewer menu item: a named command with a title, an optional submenu,
// a shortcut and four procedures with client data. Each procedure runs in
// an engine exception frame: a raise answers false or ends quietly.
#pragma once

#include "Menu/DVMenuTypes.h"
#include "Menu/YSCommandProcs.h"
#include "Menu/YSRefCounted.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class YSMenuItem : public YSRefCounted {
public:
  YSMenuItem();

  const QString& title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  void setASTitle(DUText text);
  void getASTitle(DUText text) const;
  DUAtom getASName() const { return name_; }
  void setASName(DUAtom name) { name_ = name; }
  // A title of exactly "-".
  bool isSeparatorItem() const;

  // Null leaves the image unchanged; the item keeps a copy.
  void setAVIcon(const QImage* icon);
  QImage* getAVIcon() const { return icon_.get(); }

  YSMenu* submenu() const { return submenu_; }
  // Takes a reference; a menu that already has a holder is not attached.
  void setSubmenu(YSMenu* menu);
  YSMenu* parentMenu() const { return parent_; }
  void remove();

  // 0 removes the key equivalent.
  void setShortcut(int8_t key, int16_t flags);
  // True when the stored character is not 0.
  bool getShortcut(int8_t* key, int16_t* flags) const;
  // The platform key equivalent: a character (0 for none) and modifiers.
  char16_t keyEquivalent() const { return keyEquivalent_; }
  Qt::KeyboardModifiers keyEquivalentModifierMask() const { return modifierMask_; }

  YSMenuItem* getMenuItemByName(DUAtom name);

  void setExecuteProc(DVExecuteProc proc, void* clientData);
  void setComputeEnabledProc(DVComputeStateProc proc, void* clientData);
  void setComputeMarkedProc(DVComputeStateProc proc, void* clientData);
  void setComputeVisibleProc(DVComputeStateProc proc, void* clientData);
  // Client data the item owns: it lives as long as the item or a copy of it.
  void keepClientData(std::shared_ptr<void> data) { kept_.push_back(std::move(data)); }

  // Runs the command when enabled; true when its procedure returned.
  bool execute();
  bool isEnabled() const;
  bool isMarked() const;
  bool isVisible() const;
  // Hidden and check state from the procedures; answers the enabled state.
  bool validate();
  bool isHidden() const { return hidden_; }
  bool isChecked() const { return checked_; }

  // Bound to the shared helper (items without a submenu).
  bool hasAction() const { return hasAction_; }
  void setHasAction(bool bound) { hasAction_ = bound; }

  // Owned by the caller.
  YSMenuItem* clone() const;
  // The copy is named "_<name>_" and its submenus are copied the same way.
  YSMenuItem* cloneEx() const;

private:
  friend class YSMenu;
  ~YSMenuItem() override;
  YSMenuItem* copy(bool extended) const;

  QString title_;
  std::unique_ptr<QImage> icon_;
  YSMenu* submenu_ = nullptr;
  YSMenu* parent_ = nullptr;
  DUAtom name_ = DU_ATOM_NULL;
  int8_t shortcutKey_ = 0;
  int16_t shortcutFlags_ = 0;
  char16_t keyEquivalent_ = 0;
  Qt::KeyboardModifiers modifierMask_;
  bool hidden_ = false;
  bool checked_ = false;
  bool hasAction_ = false;
  YSCommandProcs procs_;
  std::vector<std::shared_ptr<void>> kept_;
};
