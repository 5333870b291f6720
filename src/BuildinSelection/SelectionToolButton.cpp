/*
 * Turns one row of names, text keys and procedures into a finished tool button, looking up its
 * label and help text by key.
 */
#include "BuildinSelection/SelectionToolButton.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "ToolBar/DVToolButton.h"
#include "UIToolbar/YSToolbarImage.h"

#include <folvane/du.h>

#include <QImage>
#include <QString>

_t_DVToolButton MakeSelectionToolButton(const SelectionButtonRow& row)
{
  // A missing icon is passed on as a null pointer, not as an empty image.
  QImage icon = YSToolbarImage(row.icon);
  _t_DVToolButton button =
      DVToolButtonNew(DUAtomFromString(row.name), icon.isNull() ? nullptr : &icon, 1, 0);
  AVToolButtonSetLabelString(button, LocalizedString::Lookup(QString::fromUtf8(row.labelKey)),
                             row.labelPriority);
  DVToolButtonSetHelpText(
      button, LocalizedString::Lookup(QString::fromUtf8(row.helpKey)).toUtf8().constData());
  // Both procedures get the same client data, and a null one is not set.
  if (row.enabled)
    DVToolButtonSetComputeEnabledProc(button, row.enabled, row.clientData);
  if (row.execute)
    DVToolButtonSetExecuteProc(button, row.execute, row.clientData);
  return button;
}
