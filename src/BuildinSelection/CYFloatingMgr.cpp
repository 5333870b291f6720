/*
 * Makes, finds and shows one named bar per frame window and keeps no list of them: each call looks
 * the bar up again by window and name. Button presses come back through static procedures, which
 * recover the manager from a {manager, bar} pair. The free functions work on two global managers
 * that must be created first; without them, showing and hiding do nothing.
 */
#include "BuildinSelection/CYFloatingMgr.h"

#include "BuildinSelection/CYImageFloatingMgr.h"
#include "BuildinSelection/CYTextFloatingMgr.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDraw.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "UIToolbar/COVFloatingInfo.h"

#include <folvane/du.h>

#include <QCursor>

namespace {

CYFloatingMgr* gTextMgr = nullptr;
CYFloatingMgr* gImageMgr = nullptr;

// The pair a bar hands back: {manager, bar}.
CYFloatingMgr* managerOf(void** pair)
{
  return pair ? static_cast<CYFloatingMgr*>(pair[0]) : nullptr;
}

COVFloatingInfo* barOf(void** pair)
{
  return pair ? static_cast<COVFloatingInfo*>(pair[1]) : nullptr;
}

// The custom item carries the same pair that ShowMoreExecute gets, so the call finds its way back
// to the right manager and bar.
void customExecute(void* clientData)
{
  void** pair = static_cast<void**>(clientData);
  if (CYFloatingMgr* manager = managerOf(pair))
    manager->OnCustomExec(barOf(pair));
}

QPoint mouseOnScreen()
{
  return QCursor::pos();
}

} // namespace

CYFloatingMgr::CYFloatingMgr(const char* name) : name_(DUAtomFromString(name)) {}

int32_t CYFloatingMgr::CreateFloatingWnd(DVDoc doc)
{
  return CreateFloatingWnd(DVDocGetDVWindow(doc));
}

void CYFloatingMgr::AddCustomMenuItem(COVFloatingInfo* bar, _t_DVMenu menu)
{
  if (!bar || !menu)
    return;
  // Added before the custom item so that it stands above it.
  _t_DVMenuItem separator = DVMenuItemNew("-", "Separator", nullptr, 0, 0, 0, nullptr, {});
  DVMenuAddMenuItem(menu, separator, 9999);
  DVMenuItemRelease(separator);
  const QByteArray title =
      LocalizedString::Lookup(QStringLiteral("IDS_FLOATING_ADD_CUSTOM")).toUtf8();
  _t_DVMenuItem custom =
      DVMenuItemNew(title.constData(), "custombuttons", nullptr, 0, 0, 0, nullptr, {});
  DVMenuItemSetExecuteProc(custom, &customExecute, bar->GetClientData());
  DVMenuAddMenuItem(menu, custom, 9999);
  DVMenuItemRelease(custom);
}

void CYFloatingMgr::OnCustomExec(COVFloatingInfo* bar)
{
  if (bar)
    OVFloatingWndShowCustomDlg(bar);
}

void CYFloatingMgr::HideFloatingWnd(DVWindow window)
{
  if (COVFloatingInfo* bar = GetFloatingWnd(window))
    OVFloatingWndHide(bar);
}

COVFloatingInfo* CYFloatingMgr::GetFloatingWnd(DVWindow window) const
{
  return window ? OVFloatingWndFindByName(window, name_) : nullptr;
}

void CYFloatingMgr::ShowFloatingWnd(DVDoc doc, int32_t x, int32_t y)
{
  ShowFloatingWnd(DVDocGetDVWindow(doc), x, y);
}

void CYFloatingMgr::ShowFloatingWnd(DVWindow window, int32_t x, int32_t y)
{
  if (COVFloatingInfo* bar = GetFloatingWnd(window))
    OVFloatingWndShow(bar, static_cast<int16_t>(x), static_cast<int16_t>(y), nullptr);
}

// Clears only the name by which bars are looked up; the manager object itself stays until it is
// deleted.
void CYFloatingMgr::Release()
{
  name_ = DU_ATOM_NULL;
}

void CYFloatingMgr::ShowMoreExecute(const int32_t*, void** pair)
{
  if (CYFloatingMgr* manager = managerOf(pair))
    manager->OnShowMoreExecute(barOf(pair));
}

int32_t CYFloatingMgr::makeFloatingWnd(DVWindow window, FillProc fill)
{
  if (!window)
    return 0;
  // A bar made earlier counts as success and is not filled again, which would add its buttons
  // twice.
  if (GetFloatingWnd(window))
    return 1;
  COVFloatingInfo* bar = OVFloatingWndNew(window, name_);
  if (!bar)
    return 0;
  // `this` comes back as pair[0] in ShowMoreExecute, so the manager must outlive the use of the
  // bar's button.
  OVFloatingWndSetShowMoreProc(bar, &CYFloatingMgr::ShowMoreExecute, this);
  fill(bar);
  return 1;
}

// Owns the menu that menuOf makes and releases it after the pop-up. A null menuOf or a null menu
// shows nothing.
void CYFloatingMgr::showMoreMenu(COVFloatingInfo* bar, MenuProc menuOf)
{
  DVDoc doc = DVAppGetActiveDoc();
  if (!doc || !menuOf)
    return;
  _t_DVMenu menu = menuOf(doc);
  if (!menu)
    return;
  DVPageView view = DVDocGetPageView(doc);
  int32_t x = 0, y = 0;
  DVPageViewGetMousePosition(view, &x, &y);
  AddCustomMenuItem(bar, menu);
  DVPageViewDoPopupMenu(view, menu, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0);
  DVMenuRelease(menu);
}

int32_t CreateTextFloatingMgr()
{
  // A second call keeps the existing manager, whose pointer the bars already hold.
  if (!gTextMgr)
    gTextMgr = new CYTextFloatingMgr;
  return 1;
}

void DestroyTextFloatingMgr()
{
  delete gTextMgr;
  // Reset so that the null tests in the functions below notice that the manager is gone.
  gTextMgr = nullptr;
}

int32_t CreateImageFloatingMgr()
{
  if (!gImageMgr)
    gImageMgr = new CYImageFloatingMgr;
  return 1;
}

void DestroyImageFloatingMgr()
{
  delete gImageMgr;
  gImageMgr = nullptr;
}

CYFloatingMgr* TextFloatingMgr()
{
  return gTextMgr;
}

CYFloatingMgr* ImageFloatingMgr()
{
  return gImageMgr;
}

void ShowTextFloatWnd(DVDoc doc)
{
  if (!gTextMgr)
    return;
  const QPoint at = mouseOnScreen();
  gTextMgr->ShowFloatingWnd(doc, at.x(), at.y());
}

void ShowFloatingWnd4TextSel(DVDoc doc)
{
  // CreateFloatingWnd also answers 1 for a bar made earlier, so repeated selections reuse it; 0
  // means there is no bar to show.
  if (!gTextMgr || !gTextMgr->CreateFloatingWnd(doc))
    return;
  const QPoint at = mouseOnScreen();
  gTextMgr->ShowFloatingWnd(doc, at.x(), at.y());
}

// Reaches the text manager's override, which hides the bar in each window of the document.
void HideFloatingWnd4TextSel(DVDoc doc)
{
  if (gTextMgr)
    gTextMgr->HideFloatingWnd(doc);
}

void HideImageFloatingWnd(DVDoc doc)
{
  if (gImageMgr)
    gImageMgr->HideFloatingWnd(doc);
}
