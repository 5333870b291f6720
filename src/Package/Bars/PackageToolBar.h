// The buttons of a portfolio navigator view: its tool bar (home, list, add
// files, add folder, create folder and the options menu, last) and its file
// bar (previous and next member). Every button asks or commands the view's
// command delegate. Main thread only.
#pragma once

#include "Menu/DVMenuTypes.h"
#include "Package/PortfolioCmdDelegate.h"

class QBoxLayout;
class YSDoc;
class YSToolButtonView;

// Fills an empty tool bar and puts a view of each button into stackView.
// menuFrom picks the options menu the delegate builds.
void InitPackageToolBar(_t_DVToolBar toolBar, QBoxLayout* stackView, YSDoc* portfolio,
                        PortfolioCmdDelegate* delegate, ContextMenuFrom menuFrom);
// The previous-member button goes into second, the next-member one into
// first (the views pass their next-file view second).
void InitPackageFileBar(_t_DVToolBar toolBar, YSToolButtonView* first, YSToolButtonView* second,
                        PortfolioCmdDelegate* delegate);
// The options button gets a freshly built options menu.
void UpdatePackageOptionMenu(_t_DVToolBar toolBar, PortfolioCmdDelegate* delegate,
                             ContextMenuFrom menuFrom);

// The home and list buttons: the tile or details view is shown, and unless
// only the navigator shows, the selection opened beside it.
void PackageGoHome(PortfolioCmdDelegate* delegate);
void PackageShowList(PortfolioCmdDelegate* delegate);
