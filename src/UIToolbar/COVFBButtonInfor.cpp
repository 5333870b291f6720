/*
 * Manages a hold-counted button record with its procedures, menu, icons and short key, and
 * searches records by name through their sub-buttons. A record starts with one hold and deletes
 * itself when Release takes the last; its destructor then releases one hold on each sub-button and
 * its reference to the menu.
 */
#include "UIToolbar/COVFBButtonInfor.h"

#include "Menu/DVMenu.h"
#include "Menu/YSMenu.h"
#include "ToolBar/DVToolButton.h"
#include "UIToolbar/COVFBBarInfor.h"

uint32_t gAccCmdID = 0;
int32_t g_nStatusCount = 0;

COVFBButtonInfor::COVFBButtonInfor(DUAtom name, int16_t type) : type_(type), name_(name) {}

COVFBButtonInfor::~COVFBButtonInfor()
{
  // The short-key list holds bare pointers, so the record must leave it before its storage goes.
  RemoveShotKeyArray(this);
  for (COVFBButtonInfor* sub : subButtons_)
    sub->Release();
  DVMenuRelease(menu_);
}

void COVFBButtonInfor::Execute()
{
  // Code running inside the procedure sees at least 1 here, and 2 when one execution starts
  // another. Nothing after the call reads the record.
  ++g_nStatusCount;
  if (auto proc = reinterpret_cast<ExecuteProc>(procs_[0]))
    proc(procData_[0]);
  --g_nStatusCount;
}

COVFBButtonInfor* COVFBButtonInfor::Clone() const
{
  auto* copy = new COVFBButtonInfor(*this);
  copy->refCount_ = 1;
  // Sub-buttons and the shown view belong to this record alone.
  copy->subButtons_.clear();
  copy->view_ = nullptr;
  // Replaces the copied pointer, for which no reference was taken; keeping it would have two
  // destructors release the same reference.
  copy->menu_ = DVMenuClone(menu_);
  return copy;
}

void COVFBButtonInfor::SetMenu(YSMenu* menu)
{
  // Acquires before releasing, because setting the same menu again could otherwise drop its last
  // reference first.
  DVMenuAcquire(menu);
  DVMenuRelease(menu_);
  menu_ = menu;
}

void COVFBButtonInfor::SetShortKey(uint16_t key, uint16_t flags, uint16_t extra)
{
  // Only a change to or from zero touches the list: 0 to 65 adds the record, 65 to 66 leaves it in
  // place, 66 to 0 removes it.
  if (key && !shortKey_)
    AddToShortKeyArray(this);
  else if (!key && shortKey_)
    RemoveShotKeyArray(this);
  shortKey_ = key;
  shortKeyFlags_ = flags;
  shortKeyExtra_ = extra;
}

void COVFBButtonInfor::SetIconIndex(int32_t index)
{
  static constexpr int32_t kTypes[] = {2, 1, 2, 3};
  iconType_ = index >= 0 && index <= 3 ? kTypes[index] : 4;
}

uint32_t COVFBButtonInfor::GetApplicationMode()
{
  // A non-zero parent mode is stored here, so later changes to the parent go unseen; a zero one is
  // asked for again next time.
  if (!appMode_ && parent_)
    appMode_ = parent_->GetApplicationMode();
  return appMode_;
}

void COVFBButtonInfor::Release()
{
  // Storage goes with the last hold, so a destroyed bar leaks no records.
  if (--refCount_ == 0)
    delete this;
}

void COVFBButtonInfor::SetIcon(const QImage& image, int16_t sizeIndex)
{
  if (sizeIndex == 0) {
    normalIcon_.image = image;
    iconType_ = 2;
    return;
  }
  largeIcon_.image = image;
  iconType_ = sizeIndex >= 1 && sizeIndex <= 3 ? sizeIndex : 4;
}

QImage COVFBButtonInfor::GetIcon(uint8_t large) const
{
  return large ? largeIcon_.image : normalIcon_.image;
}

void COVFBButtonInfor::SetOwnBar(COVFBBarInfor* bar)
{
  ownBar_ = bar;
  for (COVFBButtonInfor* sub : subButtons_)
    sub->SetOwnBar(bar);
}

COVFBButtonInfor* COVFBButtonInfor::GetToolButtonByName(DUAtom name)
{
  if (name_ == name)
    return this;
  for (COVFBButtonInfor* sub : subButtons_) {
    if (COVFBButtonInfor* found = sub->GetToolButtonByName(name))
      return found;
  }
  return nullptr;
}

COVFBButtonInfor* FindButtonByName(const std::vector<COVFBButtonInfor*>& records, DUAtom name)
{
  for (COVFBButtonInfor* record : records) {
    if (COVFBButtonInfor* found = record->GetToolButtonByName(name))
      return found;
  }
  return nullptr;
}

// Texts keep their "&" markers.
void RemoveLabelPrefix(QString&) {}

void RemoveToolTipPrefix(QString&) {}

void OVToolButtonSetHelpText(COVFBButtonInfor* record, const char* text)
{
  // A record without a tool button is skipped too.
  if (record && text && record->toolButton())
    DVToolButtonSetHelpText(record->toolButton(), text);
}
