/*
 * Builds the two tool bars of a portfolio view from constant rows. Each row holds a button's name,
 * help key and image, and plain functions that get the command delegate back from a void pointer;
 * addButton makes the button and registers those functions with the delegate as their data. Only
 * the pointer is kept, so the delegate must outlive the buttons. The options button is known by
 * its place alone, last in the bar, both when the bar is filled and when its menu is replaced.
 */
#include "Package/Bars/PackageToolBar.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVImageResources.h"
#include "Menu/DVMenu.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolBar.h"
#include "UIToolbar/YSToolButtonView.h"

#include <folvane/du.h>

#include <QBoxLayout>
#include <QImage>

#include <iterator>
#include <string>

namespace {

using D = PortfolioCmdDelegate;

D& delegateOf(void* data)
{
  return *static_cast<D*>(data);
}

// The member to call is a template argument, so each instance is a plain function of the type the
// button takes, with the data pointer left free for the delegate.
template <bool (D::*Ask)()> DUBool ask(void* data)
{
  return (delegateOf(data).*Ask)();
}

template <void (D::*Command)()> void send(void* data)
{
  (delegateOf(data).*Command)();
}

DUBool mayAdd(void* data)
{
  return delegateOf(data).IsNavigatorShown() && delegateOf(data).HasPermToCreateAnnot();
}

void goHome(void* data)
{
  PackageGoHome(static_cast<D*>(data));
}

void showList(void* data)
{
  PackageShowList(static_cast<D*>(data));
}

void addFiles(void* data)
{
  delegateOf(data).AddFiles(nullptr);
}

void addFolder(void* data)
{
  delegateOf(data).AddExistFolder(nullptr);
}

// A procedure left null is not registered at all by addButton.
struct ButtonRow {
  const char* name;
  const char* helpKey;
  const char* image;
  DVComputeStateProc enabled = nullptr;
  DVExecuteProc execute = nullptr;
  DVComputeStateProc marked = nullptr;
};

// The row order is the button order. The options row must stay last: InitPackageToolBar gives the
// menu to the last row, and UpdatePackageOptionMenu looks for it on the last button.
const ButtonRow kToolBar[] = {
    {"Portfolio:Home", "IDS_TOOLBUTTON_GOHOME_HELP", "home_32", nullptr, &goHome,
     &ask<&D::IsNavigatorViewShown>},
    {"Portfolio:List", "IDS_TOOLBUTTON_SHOWLIST_HELP", "list_view_32", nullptr, &showList,
     &ask<&D::IsListViewShown>},
    {"Portfolio:AddFile", "IDS_TOOLBUTTON_ADDFILES_HELP", "add_file_32", &mayAdd, &addFiles},
    {"Portfolio:AddFolder", "IDS_TOOLBUTTON_ADDFOLDER_HELP", "add_folder_32", &mayAdd, &addFolder},
    {"Portfolio:CreateFolder", "IDS_TOOLBUTTON_CREATEFOLDER_HELP", "create_folder_32", &mayAdd,
     &send<&D::CreateFolder>},
    // Opens its menu only.
    {"Portfolio:Options", "IDS_TOOLBUTTON_PACKAGE_OPTION_HELP", "portfolio_option_32"},
};

const ButtonRow kOpenPrev{"Portfolio:OpenPrev", "IDS_TOOLBUTTON_SHOWPREV_HELP", "open_previous_32",
                          &ask<&D::CanOpenPrev>, &send<&D::OpenPrev>};
const ButtonRow kOpenNext{"Portfolio:OpenNext", "IDS_TOOLBUTTON_SHOWNEXT_HELP", "open_next_32",
                          &ask<&D::CanOpenNext>, &send<&D::OpenNext>};

// Made, given its procedures and menu and appended; the tool bar owns it.
_t_DVToolButton addButton(_t_DVToolBar toolBar, const ButtonRow& row, D* delegate,
                          _t_DVMenu menu = nullptr)
{
  QImage icon = LoadImage(row.image, "svg");
  _t_DVToolButton button =
      DVToolButtonNew(DUAtomFromString(row.name), icon.isNull() ? nullptr : &icon, 0, 0);
  std::string help;
  LoadString(help, row.helpKey);
  DVToolButtonSetHelpText(button, help.c_str());
  // The reference that came with the menu is given up here, once the button has it, so callers of
  // addButton must not release it again.
  if (menu) {
    DVToolButtonSetMenu(button, menu);
    DVMenuRelease(menu);
  }
  if (row.enabled)
    DVToolButtonSetComputeEnabledProc(button, row.enabled, delegate);
  if (row.execute)
    DVToolButtonSetExecuteProc(button, row.execute, delegate);
  if (row.marked)
    DVToolButtonSetComputeMarkedProc(button, row.marked, delegate);
  DVToolBarAddButton(toolBar, button, 0, nullptr);
  DVToolButtonDestroy(button);
  return button;
}

// The layout may give the view less than it asks for rather than overflow
// the bar.
void yieldToLayout(YSToolButtonView* view)
{
  view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

} // namespace

void InitPackageToolBar(_t_DVToolBar toolBar, QBoxLayout* stackView, YSDoc*, D* delegate,
                        ContextMenuFrom menuFrom)
{
  if (!toolBar || !delegate)
    return;
  if (stackView)
    stackView->setSpacing(2);
  for (const ButtonRow& row : kToolBar) {
    // Compared by address, so the menu is built for the last row only.
    const bool options = &row == &kToolBar[std::size(kToolBar) - 1];
    addButton(toolBar, row, delegate,
              options ? delegate->GetMenu(kContextMenuOption, menuFrom) : nullptr);
  }
  if (!stackView)
    return;
  // View i goes to layout position i, so the layout repeats the bar's order. The loop covers every
  // button of the bar, not just the new ones, which is why the bar has to be empty at the start.
  for (int i = 0; i < toolBar->getNumButtons(); ++i) {
    auto* view = new YSToolButtonView(toolBar->getButtonByIndex(i));
    stackView->insertWidget(i, view, 0, Qt::AlignLeading | Qt::AlignVCenter);
    yieldToLayout(view);
  }
}

void InitPackageFileBar(_t_DVToolBar toolBar, YSToolButtonView* first, YSToolButtonView* second,
                        D* delegate)
{
  // Checked before anything is added, so the bar never gets a button that has no view to show it.
  if (!toolBar || !delegate || !first || !second)
    return;
  second->setButtonAndInitalize(addButton(toolBar, kOpenPrev, delegate), YSToolButtonView::Small);
  yieldToLayout(first);
  first->setButtonAndInitalize(addButton(toolBar, kOpenNext, delegate), YSToolButtonView::Small);
  yieldToLayout(second);
}

void UpdatePackageOptionMenu(_t_DVToolBar toolBar, D* delegate, ContextMenuFrom menuFrom)
{
  if (!toolBar || !delegate || toolBar->getNumButtons() == 0)
    return;
  // Built anew on each call. A null menu is handed to the button as well, where addButton would
  // skip the call.
  _t_DVMenu menu = delegate->GetMenu(kContextMenuOption, menuFrom);
  DVToolButtonSetMenu(toolBar->getButtonByIndex(toolBar->getNumButtons() - 1), menu);
  if (menu)
    DVMenuRelease(menu);
}

void PackageGoHome(D* delegate)
{
  // Choosing the view already shown does nothing, so the selection is not opened a second time.
  if (!delegate || delegate->IsNavigatorViewShown())
    return;
  delegate->ShowNavigator();
  // Asked after the switch, so the answer is about the view now shown.
  if (!delegate->IsDedicatedNavigation())
    delegate->OpenSelectedAttachFile(true, false);
}

void PackageShowList(D* delegate)
{
  if (!delegate || delegate->IsListViewShown())
    return;
  delegate->ShowDetailsNav();
  if (!delegate->IsDedicatedNavigation())
    delegate->OpenSelectedAttachFile(true, false);
}
