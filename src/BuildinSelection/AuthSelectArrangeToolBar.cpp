/*
 * Builds the arrange buttons from four tables and decides when the active document's arrange bar
 * appears. Each table row joins a button's texts and icon to an enable and an execute callback,
 * and rows of one family share both callbacks, told apart by a small number. The buttons are added
 * once to the application's tool bar, while the bar is switched per document on each call. The two
 * functions share no state.
 */
#include "BuildinSelection/AuthSelectArrangeToolBar.h"

#include "BuildinSelection/SelectionToolButton.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAuthArrange.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "Format/OVFormatPanel.h"
#include "ToolBar/DVToolBar.h"

#include <folvane/du.h>

#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr int32_t kLabelPriority = 700;
// The two centre-line aligns give their labels up first on a narrow bar.
constexpr int32_t kLowLabelPriority = 4;

// Carries a small integer in the pointer-sized data slot of a row. It is a value, not an address,
// and must not be dereferenced. variant(0) is normally a null pointer, so null here means choice 0
// and not missing data.
void* variant(intptr_t v)
{
  return reinterpret_cast<void*>(v);
}

// The number has to stay with its row's meaning, since DVAuthAlignExecute gets the same call for
// all six. Rows may change places, which changes only the order on the bar, but renumbering them
// would make a button do another one's work.
const SelectionButtonRow kAlign[] = {
    {"AuthSelect::AlignLeft", "align_item_left_16", "IDS_AUTHSELECT_TITLE_ALIGN_LEFT",
     "IDS_AUTHSELECT_HELP_ALIGN_LEFT", kLabelPriority, DVAuthAlignIsEnabled, DVAuthAlignExecute,
     variant(0)},
    {"AuthSelect::AlignRight", "align_item_right_32", "IDS_AUTHSELECT_TITLE_ALIGN_RIGHT",
     "IDS_AUTHSELECT_HELP_ALIGN_RIGHT", kLabelPriority, DVAuthAlignIsEnabled, DVAuthAlignExecute,
     variant(1)},
    {"AuthSelect::AlignTop", "align_item_top_32", "IDS_AUTHSELECT_TITLE_ALIGN_TOP",
     "IDS_AUTHSELECT_HELP_ALIGN_TOP", kLabelPriority, DVAuthAlignIsEnabled, DVAuthAlignExecute,
     variant(2)},
    {"AuthSelect::AlignBottom", "align_item_bottom_32", "IDS_AUTHSELECT_TITLE_ALIGN_BOTTOM",
     "IDS_AUTHSELECT_HELP_ALIGN_BOTTOM", kLabelPriority, DVAuthAlignIsEnabled, DVAuthAlignExecute,
     variant(3)},
    {"AuthSelect::AlignVert", "authselect_align_vert_32", "IDS_AUTHSELECT_TITLE_ALIGN_VERT",
     "IDS_AUTHSELECT_HELP_ALIGN_VERT", kLowLabelPriority, DVAuthAlignIsEnabled, DVAuthAlignExecute,
     variant(4)},
    {"AuthSelect::AlignHori", "authselect_align_hori_32", "IDS_AUTHSELECT_TITLE_ALIGN_HORI",
     "IDS_AUTHSELECT_HELP_ALIGN_HORI", kLowLabelPriority, DVAuthAlignIsEnabled, DVAuthAlignExecute,
     variant(5)},
};

// Numbering starts again at 0 because these rows go to the centring callbacks; the same number
// means something else in each family.
const SelectionButtonRow kCenter[] = {
    {"AuthSelect::CenterVert", "authselect_center_vert_32", "IDS_AUTHSELECT_TITLE_CENTER_VERT",
     "IDS_AUTHSELECT_HELP_CENTER_VERT", kLabelPriority, DVAuthCenterIsEnabled, DVAuthCenterExecute,
     variant(0)},
    {"AuthSelect::CenterHori", "authselect_center_hori_32", "IDS_AUTHSELECT_TITLE_CENTER_HORI",
     "IDS_AUTHSELECT_HELP_CENTER_HORI", kLabelPriority, DVAuthCenterIsEnabled, DVAuthCenterExecute,
     variant(1)},
    {"AuthSelect::CenterBoth", "authselect_center_both_32", "IDS_AUTHSELECT_TITLE_CENTER_BOTH",
     "IDS_AUTHSELECT_HELP_CENTER_BOTH", kLabelPriority, DVAuthCenterIsEnabled, DVAuthCenterExecute,
     variant(2)},
};

// Here 0 is the vertical and 1 the horizontal choice.
const SelectionButtonRow kDistribute[] = {
    {"AuthSelect::DistributeVert", "authselect_distribute_vert_32",
     "IDS_AUTHSELECT_TITLE_DISTRIBUTE_VERT", "IDS_AUTHSELECT_HELP_DISTRIBUTE_VERT", kLabelPriority,
     DVAuthDistributeIsEnabled, DVAuthDistributeExecute, variant(0)},
    {"AuthSelect::DistributeHori", "authselect_distribute_hori_32",
     "IDS_AUTHSELECT_TITLE_DISTRIBUTE_HORI", "IDS_AUTHSELECT_HELP_DISTRIBUTE_HORI", kLabelPriority,
     DVAuthDistributeIsEnabled, DVAuthDistributeExecute, variant(1)},
};

// Here 0 sets the width, 1 the height and 2 both.
const SelectionButtonRow kSize[] = {
    {"AuthSelect::SizeWidth", "authselect_size_width_16", "IDS_AUTHSELECT_TITLE_SIZE_WIDTH",
     "IDS_AUTHSELECT_HELP_SIZE_WIDTH", kLabelPriority, DVAuthSizeIsEnabled, DVAuthSizeExecute,
     variant(0)},
    {"AuthSelect::SizeHeight", "authselect_size_height_32", "IDS_AUTHSELECT_TITLE_SIZE_HEIGHT",
     "IDS_AUTHSELECT_HELP_SIZE_HEIGHT", kLabelPriority, DVAuthSizeIsEnabled, DVAuthSizeExecute,
     variant(1)},
    {"AuthSelect::SizeBoth", "authselect_size_both_32", "IDS_AUTHSELECT_TITLE_SIZE_BOTH",
     "IDS_AUTHSELECT_HELP_SIZE_BOTH", kLabelPriority, DVAuthSizeIsEnabled, DVAuthSizeExecute,
     variant(2)},
};

// A group's buttons are made first and then appended together.
void addGroup(std::span<const SelectionButtonRow> rows)
{
  std::vector<_t_DVToolButton> buttons;
  for (const SelectionButtonRow& row : rows)
    buttons.push_back(MakeSelectionToolButton(row));
  // Buttons are added in row order, so a table's order is also the order of the calls to the tool
  // bar.
  for (_t_DVToolButton button : buttons)
    DVToolBarAddButton(DVAppGetToolBar(), button, 0, nullptr);
}

} // namespace

// The order of these calls sets the order of the groups. Nothing checks for buttons already
// present, so a second call would add them all again.
void InitAuthSelectArrangeToolBar()
{
  addGroup(kAlign);
  addGroup(kCenter);
  addGroup(kDistribute);
  addGroup(kSize);
}

void ShowAuthSelectArrangeToolBar(DUBool show, DUBool select)
{
  DVDoc doc = DVAppGetActiveDoc();
  if (!doc || DVDocIsExternal(doc))
    return;
  // Hiding comes before the tests on tool and selection, so the bar can still be taken down after
  // the user has changed tool or dropped the selection. select has no effect here.
  if (!show) {
    OVDocShowArrangeTool(doc, 0, 0);
    return;
  }
  // When one of these conditions fails, the request is ignored: a bar that is already showing
  // stays up until a call with show 0.
  if (DVToolGetType(DVAppGetActiveTool()) != DUAtomFromString("SelectTool") ||
      DVDocGetSelectionType(doc) != DUAtomFromString("Authoring") || DVAppDoingFullScreen())
    return;
  // Any non-zero select is passed on as 1.
  OVDocShowArrangeTool(doc, 1, select ? 1 : 0);
}
