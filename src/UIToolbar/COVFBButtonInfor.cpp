#include "UIToolbar/COVFBButtonInfor.h"

#include "ToolBar/DVToolButton.h"
#include "UIToolbar/COVFBBarInfor.h"

COVFBButtonInfor::COVFBButtonInfor(DUAtom name, int16_t type) : type_(type), name_(name) {}

COVFBButtonInfor::~COVFBButtonInfor()
{
  RemoveShotKeyArray(this);
  for (COVFBButtonInfor* sub : subButtons_)
    sub->Release();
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

void OVToolButtonSetHelpText(COVFBButtonInfor* record, const char* text)
{
  if (record && text && record->toolButton())
    DVToolButtonSetHelpText(record->toolButton(), text);
}
