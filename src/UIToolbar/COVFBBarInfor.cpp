/*
 * Keeps an ordered, process-wide list of bar records and offers free functions to create, find,
 * fill and destroy them, most of which check for null and forward to the record classes. A new bar
 * is on no list until OVFrisbeeAddToolBar puts it there, and until then it is neither enumerated
 * nor found by name. The lists hold bare pointers, so a bar is taken off before it is deleted, and
 * button records enter and leave the short-key list as their keys are set and cleared.
 */
#include "UIToolbar/COVFBBarInfor.h"

#include "DVAPI/DVDocMisc.h"
#include "UIToolbar/COVFBButtonInfor.h"

#include <algorithm>

namespace {

// Built on first use, so the list exists even when a static initialiser elsewhere calls in early.
std::vector<COVFBBarInfor*>& gToolBars()
{
  static std::vector<COVFBBarInfor*> bars;
  return bars;
}

std::vector<COVFBButtonInfor*>& gAccArray()
{
  static std::vector<COVFBButtonInfor*> records;
  return records;
}

// Places item beside other, or at the front or back when other is null or not in the list, so item
// is inserted in every case. With A, B in the list, X after A gives A, X, B; X with an unlisted
// other and before set gives X, A, B.
template <class T> void insertNear(std::vector<T*>& list, T* item, bool before, T* other)
{
  const auto at = other ? std::find(list.begin(), list.end(), other) : list.end();
  if (at != list.end())
    list.insert(before ? at : at + 1, item);
  else if (before)
    list.insert(list.begin(), item);
  else
    list.push_back(item);
}

} // namespace

COVFBBarInfor::COVFBBarInfor(DUAtom barName, bool isMenuBar)
    : name(barName), menuBar(isMenuBar ? 1 : 0)
{}

COVFBButtonInfor* COVFBBarInfor::RemoveButton(COVFBButtonInfor* record)
{
  // A record that is not on this bar keeps its owner. One that is found loses only its place and
  // owner; its hold count is unchanged.
  const auto found = std::find(buttons.begin(), buttons.end(), record);
  if (found == buttons.end())
    return nullptr;
  buttons.erase(found);
  record->SetOwnBar(nullptr);
  return record;
}

void COVFBBarInfor::AddButtonInfor(COVFBButtonInfor* record, bool before, COVFBButtonInfor* other)
{
  insertNear(buttons, record, before, other);
  record->SetOwnBar(this);
}

void COVFBBarInfor::ShowToolBar(DVDoc doc, bool show, bool)
{
  if (!DVDocIsExternal(doc))
    visible_ = show ? 1 : 0;
}

COVFBButtonInfor* COVFBBarInfor::GetToolButtonByName(DUAtom atom) const
{
  return FindButtonByName(buttons, atom);
}

void OVFrisbeeEnumToolBar(OVFrisbeeEnumProc proc, void* clientData)
{
  if (!proc)
    return;
  // Iterates over the live list, so proc must not add or destroy listed bars: that would
  // invalidate the loop.
  for (COVFBBarInfor* bar : gToolBars())
    proc(bar, clientData);
}

COVFBBarInfor* OVFrisbeeGetToolBar(DUAtom name)
{
  // Where bars share a name, as a listed clone does with its source, the earlier one in the list
  // wins.
  for (COVFBBarInfor* bar : gToolBars()) {
    if (bar->name == name)
      return bar;
  }
  return nullptr;
}

void OVFrisbeeAddToolBar(COVFBBarInfor* bar, int16_t, bool before, COVFBBarInfor* other)
{
  if (bar)
    insertNear(gToolBars(), bar, before, other);
}

COVFBBarInfor* OVToolBarNew(DUAtom name, const char*)
{
  return new COVFBBarInfor(name, false);
}

COVFBBarInfor* OVMenuBarNew(DUAtom name, const char*)
{
  return new COVFBBarInfor(name, true);
}

COVFBBarInfor* OVToolBarClone(const COVFBBarInfor* bar)
{
  if (!bar)
    return nullptr;
  // The clone starts without buttons and off the process-wide list; only the fields set here carry
  // over.
  auto* clone = new COVFBBarInfor(bar->name, bar->menuBar != 0);
  clone->caption = bar->caption;
  clone->dockPosition = bar->dockPosition;
  clone->visible_ = bar->visible_;
  return clone;
}

void OVToolBarDestroy(COVFBBarInfor* bar)
{
  if (!bar)
    return;
  gToolBars().erase(std::remove(gToolBars().begin(), gToolBars().end(), bar), gToolBars().end());
  delete bar;
}

DUBool OVToolBarAddButton(COVFBBarInfor* bar, COVFBButtonInfor* record, bool before,
                          COVFBButtonInfor* other)
{
  if (!bar || !record)
    return 0;
  bar->AddButtonInfor(record, before, other);
  return 1;
}

void OVToolBarEnumButtons(COVFBBarInfor* bar, OVToolBarEnumButtonsProc proc, void* clientData)
{
  if (!bar || !proc)
    return;
  // The procedure must not change this bar's buttons; even OVToolButtonDestroy on the current
  // record erases from the vector being walked.
  for (COVFBButtonInfor* record : bar->buttons)
    proc(record, clientData);
}

COVFBButtonInfor* OVToolBarGetButtonByName(COVFBBarInfor* bar, DUAtom name)
{
  return bar ? bar->GetToolButtonByName(name) : nullptr;
}

int32_t OVToolBarGetNumButtons(COVFBBarInfor* bar)
{
  return bar ? static_cast<int32_t>(bar->buttons.size()) : 0;
}

int16_t OVToolBarGetDockPosition(COVFBBarInfor* bar)
{
  return bar ? bar->dockPosition : 0;
}

COVFBButtonInfor* OVToolButtonNew(DUAtom name, int16_t type)
{
  // The record comes with a hold count of 1, which OVToolButtonDestroy gives back.
  return new COVFBButtonInfor(name, type);
}

void OVToolButtonDestroy(COVFBButtonInfor* record)
{
  if (!record)
    return;
  // Leaves the bar first, so the bar keeps no pointer to freed storage if the release is the last
  // one. If other holds remain, the record lives on without an owner.
  if (COVFBBarInfor* owner = record->ownBar())
    owner->RemoveButton(record);
  record->Release();
}

DUAtom OVToolButtonGetName(COVFBButtonInfor* record)
{
  return record ? record->name() : DU_ATOM_NULL;
}

void OVToolButtonExecute(COVFBButtonInfor* record)
{
  if (record)
    record->Execute();
}

COVFBButtonInfor* OVToolButtonClone(COVFBButtonInfor* record)
{
  return record ? record->Clone() : nullptr;
}

int16_t OVToolButtonGetType(COVFBButtonInfor* record)
{
  return record ? record->type() : 0;
}

void OVFrisbeeHideContextToolBar(DVDoc) {}

void OVFrisbeeReleaseContextToolBar(DVDoc) {}

void DestroyFrisbeeBars() {}

void OVToolBarUpdateButtonStates(COVFBBarInfor*) {}

// Leaves text unwritten, so a caller that reads it must fill it beforehand.
void OVDocGetLayoutName(DVDoc, char*) {}

QWidget* OVAppGetActiveFrame()
{
  return nullptr;
}

QWidget* OVAppGetActiveViewContainer()
{
  return nullptr;
}

bool OVLayoutIsEditing(const char*)
{
  return false;
}

void AddToShortKeyArray(COVFBButtonInfor* record)
{
  // Appends without looking for the record; SetShortKey calls this only when the key goes from
  // zero to non-zero.
  gAccArray().push_back(record);
}

void RemoveShotKeyArray(COVFBButtonInfor* record)
{
  // Finding nothing is normal, since each record's destructor calls this whether or not it had a
  // key.
  const auto found = std::find(gAccArray().begin(), gAccArray().end(), record);
  if (found != gAccArray().end())
    gAccArray().erase(found);
}

const std::vector<COVFBBarInfor*>& OVFrisbeeToolBars()
{
  return gToolBars();
}

const std::vector<COVFBButtonInfor*>& OVShortKeyButtons()
{
  return gAccArray();
}
