/*
 * Carries the plug-in style tool bar calls over to YSToolBar. A handle is a plain pointer to the
 * bar: the application bar is the shared one, and bars from DVToolBarNew are owned by
 * YSToolBarBuf. Calls that take a bar and do real work accept a null one and then do nothing or
 * answer null or 0. The remaining calls only report themselves through DVNotImplemented.
 */
#include "ToolBar/DVToolBar.h"

#include "DVAPI/DVApp.h"
#include "PDF/NoThrow.h"
#include "ToolBar/DVToolBarPosition.h"
#include "ToolBar/YSObjectBuf.h"
#include "ToolBar/YSToolBar.h"
#include "ToolBar/YSToolButton.h"

#include <QString>

#include <cstring>

_t_DVToolBar DVAppGetToolBar()
{
  return &YSToolBar::shared();
}

_t_DVToolBar DVAppGetToolBarByName(const char*)
{
  DVNotImplemented("DVAppGetToolBarByName");
  return nullptr;
}

void DVAppRegisterToolBarPosition(const char*, DUBool, void*)
{
  DVNotImplemented("DVAppRegisterToolBarPosition");
}

void oldDVAppRegisterToolBarPosition(const char* toolBarName, DUBool external, void* position)
{
  if (!position) {
    DVAppRegisterToolBarPosition(toolBarName, external, nullptr);
    return;
  }
  // The converted record lives on this stack frame, so the pointer passed on is good only during
  // the call.
  _t_DVToolBarPosition current =
      DVToolBarPositionFromOld(*static_cast<const _t_oldDVToolBarPosition*>(position));
  DVAppRegisterToolBarPosition(toolBarName, external, &current);
}

_t_DVToolBar DVToolBarNew(const char*, const char*)
{
  auto bar = std::make_shared<YSToolBar>();
  // The list takes the owning reference; without it the bar would die with the local and the
  // returned pointer would dangle.
  YSToolBarBuf::shared().addObject(bar);
  return bar.get();
}

_t_DVToolBar DVToolBarNewFlyout()
{
  DVNotImplemented("DVToolBarNewFlyout");
  return nullptr;
}

void oldDVToolBarGetFrame(_t_DVToolBar toolBar, int16_t* rect)
{
  if (toolBar && rect)
    std::memset(rect, 0, 4 * sizeof(int16_t));
}

void DVToolBarAddButton(_t_DVToolBar toolBar, _t_DVToolButton button, DUBool, _t_DVToolButton)
{
  // The bar stores owning references, so the raw handle is turned back into one. A button that no
  // shared_ptr owns gives null here, which addButton ignores.
  if (toolBar && button)
    toolBar->addButton(button->weak_from_this().lock());
}

DUBool DVToolBarIsRoomFor(_t_DVToolBar, int16_t, int16_t)
{
  DVNotImplemented("DVToolBarIsRoomFor");
  return 0;
}

_t_DVToolButton DVToolBarGetButtonByName(_t_DVToolBar toolBar, DUAtom name)
{
  if (!toolBar)
    return nullptr;
  const char* string = nASAtomGetString(name);
  return string ? toolBar->getButtonByName(QString::fromUtf8(string)) : nullptr;
}

int32_t DVToolBarGetNumButtons(_t_DVToolBar toolBar)
{
  return toolBar ? toolBar->getNumButtons() : 0;
}

void DVToolBarEnumButtons(_t_DVToolBar, void*, void*)
{
  DVNotImplemented("DVToolBarEnumButtons");
}

void DVToolBarUpdateButtonStates(_t_DVToolBar)
{
  DVNotImplemented("DVToolBarUpdateButtonStates");
}
