// The product family's described tool bars: bars of button records kept in
// one process-wide list, with short-key records and the OVFrisbee and
// OVToolBar functions. Nothing in the application calls this layer; it
// keeps its data and answers trivially.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <vector>

class COVFBButtonInfor;
class QWidget;

class COVFBBarInfor {
public:
  COVFBBarInfor(DUAtom name, bool menuBar);

  // Removes the first occurrence and clears its owner; the record or null.
  COVFBButtonInfor* RemoveButton(COVFBButtonInfor* record);
  // Next to other (before it when before is set, else after), else first
  // (before set) or last; the bar becomes the record's owner.
  void AddButtonInfor(COVFBButtonInfor* record, bool before, COVFBButtonInfor* other);
  COVFBButtonInfor* GetToolButtonByName(DUAtom name) const;
  // The visible flag follows show, except for an external document's bar.
  void ShowToolBar(DVDoc doc, bool show, bool unused);
  void ShowFrameToolBar(DVDoc, bool) {}
  QWidget* FindRealBar() const { return nullptr; }

  std::vector<COVFBButtonInfor*> buttons;
  DUAtom name;
  QString caption;
  int16_t dockPosition = 0;
  uint8_t visible_ = 1;
  uint8_t menuBar;
};

using OVFrisbeeEnumProc = void (*)(COVFBBarInfor* bar, void* clientData);
using OVToolBarEnumButtonsProc = void (*)(COVFBButtonInfor* record, void* clientData);

void OVFrisbeeEnumToolBar(OVFrisbeeEnumProc proc, void* clientData);
COVFBBarInfor* OVFrisbeeGetToolBar(DUAtom name);
void OVFrisbeeAddToolBar(COVFBBarInfor* bar, int16_t unused, bool before, COVFBBarInfor* other);
COVFBBarInfor* OVToolBarNew(DUAtom name, const char* title);
COVFBBarInfor* OVMenuBarNew(DUAtom name, const char* title);
COVFBBarInfor* OVToolBarClone(const COVFBBarInfor* bar);
void OVToolBarDestroy(COVFBBarInfor* bar);
DUBool OVToolBarAddButton(COVFBBarInfor* bar, COVFBButtonInfor* record, bool before,
                          COVFBButtonInfor* other);
void OVToolBarEnumButtons(COVFBBarInfor* bar, OVToolBarEnumButtonsProc proc, void* clientData);
COVFBButtonInfor* OVToolBarGetButtonByName(COVFBBarInfor* bar, DUAtom name);
int32_t OVToolBarGetNumButtons(COVFBBarInfor* bar);
int16_t OVToolBarGetDockPosition(COVFBBarInfor* bar);
COVFBButtonInfor* OVToolButtonNew(DUAtom name, int16_t type);
void OVToolButtonDestroy(COVFBButtonInfor* record);
DUAtom OVToolButtonGetName(COVFBButtonInfor* record);
// The record's Execute; null does nothing.
void OVToolButtonExecute(COVFBButtonInfor* record);
// The record's Clone; null for null.
COVFBButtonInfor* OVToolButtonClone(COVFBButtonInfor* record);
int16_t OVToolButtonGetType(COVFBButtonInfor* record);
// Context bars, live bar states and layouts are not kept: these do nothing
// and answer none.
void OVFrisbeeHideContextToolBar(DVDoc doc);
void OVFrisbeeReleaseContextToolBar(DVDoc doc);
void DestroyFrisbeeBars();
void OVToolBarUpdateButtonStates(COVFBBarInfor* bar);
void OVDocGetLayoutName(DVDoc doc, char* text);
QWidget* OVAppGetActiveFrame();
QWidget* OVAppGetActiveViewContainer();
bool OVLayoutIsEditing(const char* text);
void AddToShortKeyArray(COVFBButtonInfor* record);
void RemoveShotKeyArray(COVFBButtonInfor* record);
// The bars and short-key records, in order.
const std::vector<COVFBBarInfor*>& OVFrisbeeToolBars();
const std::vector<COVFBButtonInfor*>& OVShortKeyButtons();
