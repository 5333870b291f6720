/*
 * Keeps one set of image command procedures for the whole program and builds the image bar's
 * buttons from it. The procedures are null until SetImageFloatingCommands installs them. That must
 * happen before InitImageFloatingWndButtons runs, because the buttons take the procedures as they
 * stand at that moment.
 */
#include "BuildinSelection/ImageFloatingButtons.h"

#include "BuildinSelection/SelectionToolButton.h"
#include "UIToolbar/COVFloatingInfo.h"

#include <cstdint>

namespace {

ImageFloatingCommands gCommands;

constexpr int32_t kLabelPriority = 700;
// Save modes handed to the save command as client data.
constexpr intptr_t kSaveSelectedImage = 1;
constexpr intptr_t kSaveAllImages = 2;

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
  // Both save buttons share one execute procedure and differ in the client data, which also goes
  // to their enabling procedures. MakeSelectionToolButton leaves out a null procedure.
  const SelectionButtonRow rows[] = {
      {"CopyImage", "image_copy_16", "IDS_TOOLBAR_TITLE_COPY_IMAGE", "IDS_HELP_COPY_IMAGE",
       kLabelPriority, gCommands.copyImageEnabled, gCommands.copyImageExecute, nullptr},
      {"SaveImageAs", "image_save_as_16", "IDS_TOOLBAR_TITLE_SAVE_IMAGE_AS", "IDS_HELP_SAVE_IMAGE",
       kLabelPriority, gCommands.saveImageAsEnabled, gCommands.saveImageAsExecute,
       reinterpret_cast<void*>(kSaveSelectedImage)},
      {"SaveAllImageAs", "image_save_all_as_16", "IDS_TOOLBAR_TITLE_SAVE_ALL_IMAGE_AS",
       "IDS_HELP_SAVE_ALL_IMAGE", kLabelPriority, gCommands.saveAllImageAsEnabled,
       gCommands.saveImageAsExecute, reinterpret_cast<void*>(kSaveAllImages)},
  };
  for (const SelectionButtonRow& row : rows)
    OVFloatingWndAddBtn(bar, OVFloatingWndNewBtn(MakeSelectionToolButton(row)), nullptr, nullptr);
}
