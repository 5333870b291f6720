#include "BuildinSelection/ImageFloatingButtons.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "ToolBar/DVToolButton.h"
#include "UIToolbar/COVFloatingInfo.h"
#include "UIToolbar/YSToolbarImage.h"

#include <folvane/du.h>

#include <QImage>
#include <QString>

#include <cstdint>

namespace {

ImageFloatingCommands gCommands;

constexpr int32_t kLabelPriority = 700;
// Save modes handed to the save command as client data.
constexpr intptr_t kSaveSelectedImage = 1;
constexpr intptr_t kSaveAllImages = 2;

struct ButtonRow {
  const char* name;
  const char* icon;
  const char* labelKey;
  const char* helpKey;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
  void* clientData;
};

_t_DVToolButton makeButton(const ButtonRow& row)
{
  QImage icon = YSToolbarImage(row.icon);
  _t_DVToolButton button =
      DVToolButtonNew(DUAtomFromString(row.name), icon.isNull() ? nullptr : &icon, 1, 0);
  AVToolButtonSetLabelString(button, LocalizedString::Lookup(QString::fromUtf8(row.labelKey)),
                             kLabelPriority);
  DVToolButtonSetHelpText(
      button, LocalizedString::Lookup(QString::fromUtf8(row.helpKey)).toUtf8().constData());
  if (row.enabled)
    DVToolButtonSetComputeEnabledProc(button, row.enabled, row.clientData);
  if (row.execute)
    DVToolButtonSetExecuteProc(button, row.execute, row.clientData);
  return button;
}

} // namespace

ImageFloatingCommands SetImageFloatingCommands(const ImageFloatingCommands& commands)
{
  const ImageFloatingCommands previous = gCommands;
  gCommands = commands;
  return previous;
}

const ImageFloatingCommands& ImageFloatingCommandsInstalled()
{
  return gCommands;
}

void InitImageFloatingWndButtons(COVFloatingInfo* bar)
{
  if (!bar)
    return;
  const ButtonRow rows[] = {
      {"CopyImage", "image_copy_16", "IDS_TOOLBAR_TITLE_COPY_IMAGE", "IDS_HELP_COPY_IMAGE",
       gCommands.copyImageEnabled, gCommands.copyImageExecute, nullptr},
      {"SaveImageAs", "image_save_as_16", "IDS_TOOLBAR_TITLE_SAVE_IMAGE_AS", "IDS_HELP_SAVE_IMAGE",
       gCommands.saveImageAsEnabled, gCommands.saveImageAsExecute,
       reinterpret_cast<void*>(kSaveSelectedImage)},
      {"SaveAllImageAs", "image_save_all_as_16", "IDS_TOOLBAR_TITLE_SAVE_ALL_IMAGE_AS",
       "IDS_HELP_SAVE_ALL_IMAGE", gCommands.saveAllImageAsEnabled, gCommands.saveImageAsExecute,
       reinterpret_cast<void*>(kSaveAllImages)},
  };
  for (const ButtonRow& row : rows)
    OVFloatingWndAddBtn(bar, OVFloatingWndNewBtn(makeButton(row)), nullptr, nullptr);
}
