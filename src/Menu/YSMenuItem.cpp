/*
 * Holds a command's state and runs its client procedures. validate() asks the visible, marked and
 * enabled procedures and stores the hidden and check states for the menu builder, while execute()
 * asks for the enabled state again before running the command. The item owns a reference to its
 * submenu and sets that menu's holder pointer, so the tree can be walked both ways. Copies are
 * made through the same creation call for clone() and cloneEx(), which differ in name and in how
 * the submenu is cloned.
 */
#include "Menu/YSMenuItem.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/UnitConv.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/KeyEquivalent.h"
#include "Menu/YSMenu.h"
#include "Menu/YSMenuHelper.h"
#include "PDF/NoThrow.h"

namespace {

// Menu items read the low byte only; a raise answers false.
bool askLowByte(const YSProcWithData<DVComputeStateProc>& proc)
{
  DUBool answer = 0;
  if (!CallInEngineFrame([&] { answer = proc.proc(proc.data); }))
    return false;
  // An answer of 0x100 therefore counts as false, and 0x101 as true.
  return (answer & 0xFF) != 0;
}

} // namespace

YSMenuItem::YSMenuItem() = default;

YSMenuItem::~YSMenuItem()
{
  if (submenu_) {
    // The submenu may live on through other references and must not point back to a destroyed
    // item.
    submenu_->holder_ = nullptr;
    submenu_->release();
  }
  submenu_ = nullptr;
  name_ = DU_ATOM_NULL;
}

void YSMenuItem::setASTitle(DUText text)
{
  if (text)
    title_ = NSStringFromASText(text);
}

void YSMenuItem::getASTitle(DUText text) const
{
  if (text)
    ASTextSetString(text, title_);
}

bool YSMenuItem::isSeparatorItem() const
{
  return title_ == QLatin1String("-");
}

void YSMenuItem::setAVIcon(const QImage* icon)
{
  if (icon)
    icon_ = std::make_unique<QImage>(*icon);
}

void YSMenuItem::setSubmenu(YSMenu* menu)
{
  // Refusing a menu that has a holder keeps each menu under one item at most. Null changes
  // nothing, so this cannot be used to detach a submenu.
  if (!menu || menu->holder_ || menu == submenu_)
    return;
  menu->acquire();
  if (submenu_) {
    submenu_->holder_ = nullptr;
    submenu_->release();
  }
  submenu_ = menu;
  menu->holder_ = this;
}

void YSMenuItem::remove()
{
  if (parent_)
    parent_->removeItem(this);
}

void YSMenuItem::setShortcut(int8_t key, int16_t flags)
{
  shortcutKey_ = key;
  shortcutFlags_ = flags;
  // The flags stay stored for getShortcut() even though the key equivalent and its modifiers are
  // cleared.
  if (key == 0) {
    keyEquivalent_ = 0;
    modifierMask_ = {};
    return;
  }
  keyEquivalent_ = KeyEquivalentFromASCII(key);
  modifierMask_ = AVFlagBitsToEventModifierFlags(static_cast<uint16_t>(flags));
}

bool YSMenuItem::getShortcut(int8_t* key, int16_t* flags) const
{
  if (key)
    *key = shortcutKey_;
  if (flags)
    *flags = shortcutFlags_;
  return shortcutKey_ != 0;
}

YSMenuItem* YSMenuItem::getMenuItemByName(DUAtom name)
{
  if (name_ == name)
    return this;
  return submenu_ ? submenu_->getMenuItemByName(name) : nullptr;
}

void YSMenuItem::setExecuteProc(DVExecuteProc proc, void* clientData)
{
  procs_.execute.set(proc, clientData);
}

void YSMenuItem::setComputeEnabledProc(DVComputeStateProc proc, void* clientData)
{
  procs_.enabled.set(proc, clientData);
}

void YSMenuItem::setComputeMarkedProc(DVComputeStateProc proc, void* clientData)
{
  procs_.marked.set(proc, clientData);
}

void YSMenuItem::setComputeVisibleProc(DVComputeStateProc proc, void* clientData)
{
  procs_.visible.set(proc, clientData);
}

bool YSMenuItem::isEnabled() const
{
  // Without a procedure an item is enabled and visible but not marked. A procedure that raises
  // counts as false, so it disables, hides or unmarks the item.
  return !procs_.enabled || askLowByte(procs_.enabled);
}

bool YSMenuItem::isMarked() const
{
  return procs_.marked && askLowByte(procs_.marked);
}

bool YSMenuItem::isVisible() const
{
  return !procs_.visible || askLowByte(procs_.visible);
}

bool YSMenuItem::execute()
{
  // Enabled is asked at the moment of running, since the state may have changed after the menu was
  // filled.
  if (!isEnabled() || !procs_.execute)
    return false;
  // The procedure may release the last outside reference to this item.
  acquire();
  const bool done = CallInEngineFrame([this] { procs_.execute.proc(procs_.execute.data); });
  // parent_ is read after the procedure, which may have taken the item out of its menu. The menu
  // takes its own reference before the one above is dropped.
  if (done && parent_)
    parent_->setExecuteItem(this);
  release();
  return done;
}

bool YSMenuItem::validate()
{
  // A hidden item answers disabled without its other procedures being asked, and its check state
  // keeps the earlier value.
  if (!isVisible()) {
    hidden_ = true;
    return false;
  }
  hidden_ = false;
  checked_ = isMarked();
  return isEnabled();
}

YSMenuItem* YSMenuItem::copy(bool extended) const
{
  DUText title = ASTextFromString(title_);
  std::string name;
  if (name_ != DU_ATOM_NULL) {
    if (const char* own = nASAtomGetString(name_))
      name = own;
  }
  // Cut to 255 bytes: a name of 254 becomes 256 with both underscores and loses the closing one.
  if (extended)
    name = ("_" + name + "_").substr(0, 255);
  YSMenu* sub = nullptr;
  if (submenu_)
    sub = extended ? DVMenuCloneEx(submenu_) : DVMenuClone(submenu_);
  YSMenuItem* made = DVMenuItemNewWithDUText(title, name.c_str(), sub, 0, shortcutKey_,
                                             shortcutFlags_, icon_.get());
  if (title)
    nASTextDestroy(title);
  // The clone came with a reference owned here, which is dropped once the new item has been made.
  if (sub)
    sub->release();
  // A plain copy takes the atom directly, so an item without a name gives a copy without one.
  if (!extended)
    made->name_ = name_;
  // The procedures carry bare client data pointers, so the shared owners in kept_ have to be
  // copied along with them.
  made->procs_ = procs_;
  made->kept_ = kept_;
  return made;
}

YSMenuItem* YSMenuItem::clone() const
{
  return copy(false);
}

YSMenuItem* YSMenuItem::cloneEx() const
{
  return copy(true);
}
