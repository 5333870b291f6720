// The floating button bars beside text and image selections: one manager
// per kind of bar, which makes the bar of a frame window on first need,
// finds it again by name, and shows or hides it.
#pragma once

#include "DVAPI/DVWindowHandle.h"
#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class COVFloatingInfo;

class CYFloatingMgr {
public:
  explicit CYFloatingMgr(const char* name);
  virtual ~CYFloatingMgr() = default;
  CYFloatingMgr(const CYFloatingMgr&) = delete;
  CYFloatingMgr& operator=(const CYFloatingMgr&) = delete;

  // The bar of the document's window.
  virtual int32_t CreateFloatingWnd(DVDoc doc);
  // The "more" button: the selection's context menu with the customise
  // item, at the mouse in the active page view.
  virtual void OnShowMoreExecute(COVFloatingInfo* bar) = 0;
  // A separator and the customise item, both last.
  virtual void AddCustomMenuItem(COVFloatingInfo* bar, _t_DVMenu menu);
  virtual void OnCustomExec(COVFloatingInfo* bar);
  virtual void HideFloatingWnd(DVDoc doc) = 0;
  // 1 when the window has the bar, made now or before; 0 without a window.
  virtual int32_t CreateFloatingWnd(DVWindow window) = 0;
  virtual void HideFloatingWnd(DVWindow window);

  COVFloatingInfo* GetFloatingWnd(DVWindow window) const;
  // At a screen point; nothing when the bar has not been made.
  void ShowFloatingWnd(DVDoc doc, int32_t x, int32_t y);
  void ShowFloatingWnd(DVWindow window, int32_t x, int32_t y);
  void Release();
  // The bar's show-more procedure; pair is {manager, bar}.
  static void ShowMoreExecute(const int32_t* rect, void** pair);

  DUAtom name() const { return name_; }

protected:
  using FillProc = void (*)(COVFloatingInfo* bar);
  using MenuProc = _t_DVMenu (*)(DVDoc doc);
  int32_t makeFloatingWnd(DVWindow window, FillProc fill);
  void showMoreMenu(COVFloatingInfo* bar, MenuProc menuOf);

private:
  DUAtom name_;
};

int32_t CreateTextFloatingMgr();
void DestroyTextFloatingMgr();
int32_t CreateImageFloatingMgr();
void DestroyImageFloatingMgr();
// Null before start-up makes them and after shut-down.
CYFloatingMgr* TextFloatingMgr();
CYFloatingMgr* ImageFloatingMgr();

// Shows the text bar of the document's window at the mouse when it was
// made before; never makes it.
void ShowTextFloatWnd(DVDoc doc);
// Makes the text bar of the document's window when needed and shows it at
// the mouse.
void ShowFloatingWnd4TextSel(DVDoc doc);
void HideFloatingWnd4TextSel(DVDoc doc);
void HideImageFloatingWnd(DVDoc doc);
