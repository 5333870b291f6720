/*
 * Turns a table of button rows into one tool bar, taking icon, tooltip and callbacks from each row
 * and keeping the table's order.
 */
#include "CommandUI/YSPanelToolBar.h"

#include "CommandUI/YSImageNamed.h"
#include "Common/LocalizedString.h"

#include <folvane/du.h>

#include <QImage>
#include <QString>

_t_DVToolBar YSMakePanelToolBar(const char* toolBarName, std::span<const YSPanelButton> buttons,
                                YSPanelOptionsMenuProc optionsMenu)
{
  _t_DVToolBar toolBar = DVToolBarNew(toolBarName, "");
  for (const YSPanelButton& row : buttons) {
    // The button is handed a pointer to this local image, or null when the lookup yields a null
    // image.
    QImage icon = YSImageNamed(row.image);
    _t_DVToolButton button =
        DVToolButtonNew(DUAtomFromString(row.name), icon.isNull() ? nullptr : &icon, 1, 0);
    const QString help = LocalizedString::Lookup(QString::fromLatin1(row.helpKey));
    DVToolButtonSetHelpText(button, help.toUtf8().constData());
    if (row.enabled)
      DVToolButtonSetComputeEnabledProc(button, row.enabled, nullptr);
    // An execute procedure wins over the menu; a row with neither gets a button without an action.
    if (row.execute) {
      DVToolButtonSetExecuteProc(button, row.execute, nullptr);
    } else if (optionsMenu) {
      _t_DVMenu menu = optionsMenu(row.name);
      DVToolButtonSetMenu(button, menu);
      DVMenuRelease(menu);
    }
    DVToolBarAddButton(toolBar, button, 0, nullptr);
  }
  return toolBar;
}
