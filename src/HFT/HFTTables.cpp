/*
 * Expands each entry list three times with different macros: into placeholder functions, into the
 * HFTEntryDef arrays, and into plain number arrays that are checked at compile time. The table
 * providers read the entry arrays through the spans returned here when they fill a table.
 * HFTInstallEntry changes the same arrays, so an installed procedure reaches tables built later,
 * and it also patches a table that is already built.
 */
#include "HFT/HFTEntryDef.h"
#include "HFT/HFTInit.h"

#include "HFT/QuorelViewEntries.h"
#include "HFT/WinEntries.h"
#include "HFT/ZodeDivaEntries.h"

#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVAnnotDispatch.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVAppMail.h"
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVAttachmentPanels.h"
#include "DVAPI/DVAuthHandler.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVBookmarkPanels.h"
#include "DVAPI/DVCommand.h"
#include "DVAPI/DVCompat.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDMSHandler.h"
#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVDestinationPanels.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocAnnotCopy.h"
#include "DVAPI/DVDocInsertFile.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocPrint.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVDropHandler.h"
#include "DVAPI/DVEmbedFileDoc.h"
#include "DVAPI/DVEmbedFilePath.h"
#include "DVAPI/DVGoToActionPanel.h"
#include "DVAPI/DVGrafSelect.h"
#include "DVAPI/DVIdentity.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewText.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVSpecialFolder.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVSysServices.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/WinModeless.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "DVAPI/YSDocPassword.h"
#include "DVAPI/YSPrefPages.h"
#include "Format/OVFormatHandler.h"
#include "Format/OVFormatPanel.h"
#include "HFT/WinServices.h"
#include "History/DVUndo.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/DVMenuPopUp.h"
#include "Plugin/DVExtension.h"
#include "ProductPrivate/OVApp.h"
#include "ProductPrivate/OVOper.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <algorithm>
#include <array>

namespace {

// A placeholder answers 0 (null) after its note.
#define TESSARIN_HFT_PLACEHOLDER(n, name)                                                          \
  uintptr_t Placeholder_##name()                                                                   \
  {                                                                                                \
    DVNotImplemented(#name);                                                                       \
    return 0;                                                                                      \
  }
// Bound entries name existing functions and need no placeholder, so this expands to nothing.
#define TESSARIN_HFT_NONE(n, name)
// Must come before the arrays, which take the placeholders' addresses. S(24, OVDocIsPDFA), for
// example, defines Placeholder_OVDocIsPDFA, whose note carries the name OVDocIsPDFA. The three
// lists share this namespace, so a name marked P or S twice would define the same function twice
// and fail to compile.
ZODEDIVA_ENTRIES(TESSARIN_HFT_NONE, TESSARIN_HFT_PLACEHOLDER, TESSARIN_HFT_PLACEHOLDER)
QUORELVIEW_ENTRIES(TESSARIN_HFT_NONE, TESSARIN_HFT_PLACEHOLDER, TESSARIN_HFT_PLACEHOLDER)
WIN_ENTRIES(TESSARIN_HFT_NONE, TESSARIN_HFT_PLACEHOLDER, TESSARIN_HFT_PLACEHOLDER)

#define TESSARIN_HFT_BOUND(n, name) {n, reinterpret_cast<void*>(&name), #name, false, false},
#define TESSARIN_HFT_HELD(n, name)                                                                 \
  {n, reinterpret_cast<void*>(&Placeholder_##name), #name, true, false},
#define TESSARIN_HFT_INSTALLED(n, name)                                                            \
  {n, reinterpret_cast<void*>(&Placeholder_##name), #name, false, true},
// Not const: start-up installs the S entries.
HFTEntryDef kZodeDiva[] = {
    ZODEDIVA_ENTRIES(TESSARIN_HFT_BOUND, TESSARIN_HFT_HELD, TESSARIN_HFT_INSTALLED)};
// B(1, OVAppModeIsReadOnly) becomes entry 1 with that function's address and both flags false.
// S(24, OVDocIsPDFA) becomes entry 24 with its placeholder's address and only installedAtStartUp
// true.
HFTEntryDef kQuorelView[] = {
    QUORELVIEW_ENTRIES(TESSARIN_HFT_BOUND, TESSARIN_HFT_HELD, TESSARIN_HFT_INSTALLED)};
HFTEntryDef kWin[] = {WIN_ENTRIES(TESSARIN_HFT_BOUND, TESSARIN_HFT_HELD, TESSARIN_HFT_INSTALLED)};

// Entry numbers, for checks at compile time.
#define TESSARIN_HFT_NUMBER(n, name) n,
// The numbers get arrays of their own because the entry arrays are mutable and hold cast
// addresses, which a static_assert cannot read.
constexpr uint32_t kZodeDivaNumbers[] = {
    ZODEDIVA_ENTRIES(TESSARIN_HFT_NUMBER, TESSARIN_HFT_NUMBER, TESSARIN_HFT_NUMBER)};
constexpr uint32_t kQuorelViewNumbers[] = {
    QUORELVIEW_ENTRIES(TESSARIN_HFT_NUMBER, TESSARIN_HFT_NUMBER, TESSARIN_HFT_NUMBER)};
constexpr uint32_t kWinNumbers[] = {
    WIN_ENTRIES(TESSARIN_HFT_NUMBER, TESSARIN_HFT_NUMBER, TESSARIN_HFT_NUMBER)};

// Requires strictly rising numbers from 1 to last, which rules out duplicates as well as indexes
// beyond the table. With last 81, the numbers 1, 3, 4 pass, while 1, 3, 3 fail because the third
// is not above the second.
template <size_t N> constexpr bool ascendingWithin(const uint32_t (&numbers)[N], uint32_t last)
{
  for (size_t i = 0; i < N; ++i) {
    if (numbers[i] < 1 || numbers[i] > last || (i > 0 && numbers[i] <= numbers[i - 1]))
      return false;
  }
  return true;
}

template <size_t N> constexpr bool holds(const uint32_t (&numbers)[N], uint32_t entry)
{
  return std::find(std::begin(numbers), std::end(numbers), entry) != std::end(numbers);
}

// A line added to or dropped from a list must be matched by its count here. 716 listed entries out
// of 1157 leave 441 that hold nothing.
static_assert(std::size(kZodeDivaNumbers) == 716);
static_assert(ascendingWithin(kZodeDivaNumbers, kZodeDivaEntryCount));
static_assert(std::size(kQuorelViewNumbers) == 79);
static_assert(ascendingWithin(kQuorelViewNumbers, kQuorelViewEntryCount));
// 79 different numbers within 1 to 81 leave two gaps, and this pins them to 2 and 12.
static_assert(!holds(kQuorelViewNumbers, 2) && !holds(kQuorelViewNumbers, 12));
static_assert(std::size(kWinNumbers) == kWinEntryCount);
// Nine rising numbers within 1 to 9 can only be 1 to 9, so this table has no gaps.
static_assert(ascendingWithin(kWinNumbers, kWinEntryCount));

} // namespace

// The span views the live array, not a copy: procedures installed before a table is filled are
// seen by the fill.
std::span<const HFTEntryDef> HFTZodeDivaEntries()
{
  return kZodeDiva;
}

std::span<const HFTEntryDef> HFTQuorelViewEntries()
{
  return kQuorelView;
}

std::span<const HFTEntryDef> HFTWinEntries()
{
  return kWin;
}

bool HFTInstallEntry(HFTServedTable table, uint32_t entry, void* proc)
{
  // Stays empty for a value outside the enum, so the search below finds nothing and the call
  // answers false.
  std::span<HFTEntryDef> defs;
  switch (table) {
  case HFTServedTable::ZodeDiva:
    defs = kZodeDiva;
    break;
  case HFTServedTable::QuorelView:
    defs = kQuorelView;
    break;
  case HFTServedTable::Win:
    defs = kWin;
    break;
  }
  // Searches by number because gaps shift the positions: QuorelView entry 3 sits at index 1.
  const auto def = std::find_if(defs.begin(), defs.end(),
                                [entry](const HFTEntryDef& d) { return d.entry == entry; });
  // The end test comes first, since def may not be read past the list. P entries are refused as
  // well, although they show the same note as S entries, and a null proc cannot replace a
  // placeholder.
  if (def == defs.end() || !def->installedAtStartUp || !proc)
    return false;
  // The S mark stays set, so a later call for the same entry replaces this procedure.
  def->proc = proc;
  // Without a built table there is nothing to patch; the first request copies the procedure from
  // the list.
  if (HFT built = HFTBuiltTable(table))
    built[entry] = proc;
  return true;
}
