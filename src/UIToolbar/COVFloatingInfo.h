// Floating button bars: small borderless windows of tool buttons shown next
// to the mouse over a document, one per parent window and name. Each shows
// the buttons and order of its user layout file, hides itself when one of
// its buttons is used and revalidates its buttons while shown.
#pragma once

#include "Common/YSHookRegistry.h"
#include "DVAPI/DVWindowHandle.h"

#include <folvane/types.h>

#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class COVFBButtonInfor;
class QWidget;
class YFloatingView;
class YSToolButton;

// The show-more procedure gets the pointer rectangle {left, top, right,
// bottom} and the address of the bar's client pair.
using OVFloatingShowMoreProc = void (*)(const int32_t* rect, void** clientPair);

namespace YSFloatingHooks {

// Makes a built-in edit button by name. Missing: the group serves none.
inline YSHook<YSToolButton*(const char* name)> makeButton{"Floating.makeButton"};

} // namespace YSFloatingHooks

class COVFloatingInfo {
public:
  COVFloatingInfo(QWidget* parent, DUAtom name);
  // Hides the window and gives back what the bar holds.
  ~COVFloatingInfo();
  COVFloatingInfo(const COVFloatingInfo&) = delete;
  COVFloatingInfo& operator=(const COVFloatingInfo&) = delete;

  void AddButton(COVFBButtonInfor* record);
  void RemoveButton(COVFBButtonInfor* record);
  // The first record of that name, sub-buttons included.
  COVFBButtonInfor* GetButtonByName(DUAtom name) const;
  // Rebuilds the shown buttons from the layout file; nothing without an
  // active document.
  void Init();
  // At a screen point (y down).
  void Show(int x, int y);
  void Hide();
  void SetShowMoreProc(OVFloatingShowMoreProc proc, void* clientData);
  // Whether a mouse at the screen point, over eventWindow, counts as on
  // the bar for the page view.
  bool IsSelf(QWidget* pageView, QWidget* eventWindow, const QPoint& globalPos) const;

  std::vector<COVFBButtonInfor*> GetAllInfors() const { return all_; }
  std::vector<COVFBButtonInfor*> GetShowInfors() const { return shown_; }
  // Preferences/FloatingBar/<name>.xml under the user data folder; the
  // folder is made when missing.
  QString GetUserInfFileName() const;
  void** GetClientData() { return clientPair_; }

  QWidget* parent() const { return parent_; }
  DUAtom name() const { return name_; }
  QWidget* window() const { return window_.get(); }
  YFloatingView* contentView() const { return content_; }
  YSToolButton* moreButton() const { return more_; }
  QPoint position() const { return position_; }

private:
  static void hideFloatingExecute(void* clientData);
  static void showMoreExecute(void* clientData);
  // Takes back a hide-floating procedure that still points at this bar.
  void releaseToolButton(COVFBButtonInfor* record);

  QPointer<QWidget> parent_;
  DUAtom name_;
  std::vector<COVFBButtonInfor*> all_;
  std::vector<COVFBButtonInfor*> shown_;
  OVFloatingShowMoreProc showMore_ = nullptr;
  // {client data, this}: what the show-more procedure receives.
  void* clientPair_[2] = {nullptr, this};
  std::unique_ptr<QWidget> window_;
  YFloatingView* content_ = nullptr;
  QPoint position_;
  YSToolButton* more_ = nullptr;
};

// Entries of the table "QuorelView".
COVFloatingInfo* OVFloatingWndNew(DVWindow parent, DUAtom name);
void OVFloatingWndDestroy(COVFloatingInfo* bar);
void OVFloatingWndAddBtn(COVFloatingInfo* bar, COVFBButtonInfor* record, void*, void*);
void OVFloatingWndRemoveBtn(COVFloatingInfo* bar, COVFBButtonInfor* record);
COVFBButtonInfor* OVFloatingWndGetBtnByName(COVFloatingInfo* bar, DUAtom name);
void OVFloatingWndShow(COVFloatingInfo* bar, int16_t x, int16_t y, void*);
void OVFloatingWndHide(COVFloatingInfo* bar);
DUBool OVFloatingWndSetBitmap(COVFloatingInfo* bar);
void OVFloatingWndSetShowMoreProc(COVFloatingInfo* bar, OVFloatingShowMoreProc proc,
                                  void* clientData);
DUAtom OVFloatingWndGetName(COVFloatingInfo* bar);
COVFloatingInfo* OVFloatingWndFindByName(DVWindow parent, DUAtom name);
void OVFloatingWndShowCustomDlg(COVFloatingInfo* bar);
COVFBButtonInfor* OVFloatingWndNewBtn(YSToolButton* button);
// Only the group "Start" (exactly) serves the built-in edit buttons.
COVFBButtonInfor* OVFloatingWndNewBtnByName(const char* group, const char* name);
// With a record: its keeps-bar-open flag; with null: the suppress flag.
void OVFloatingWndSetNoShowHide(int16_t flag, COVFBButtonInfor* record);
void OVHideAllFloatingWnd();

// For the page view: leaving it hides the bars the mouse is not on;
// scrolling it by the wheel hides them all. Both ignore the suppress flag.
void HideOtherFloatingWnd(QWidget* pageView, QWidget* eventWindow);
void HidePageFloatingWnd();

// Every bar in creation order.
const std::vector<COVFloatingInfo*>& OVFloatingWndList();
int16_t OVFloatingWndNoShowHide();
