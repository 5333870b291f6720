/*
 * Keeps one slot of procedures per View menu command and turns each menu method into a single call
 * through its slot. The table is shared by all YSDocViewMenu objects, so they give the same
 * answers whichever presenter is asked. YSBindViewMenuCommand fills the slots, and enabled, marked
 * and execute look theirs up afresh on each call, so a new binding takes effect at once.
 */
#include "UIDocView/YSDocViewMenu.h"

#include <array>
#include <cstddef>

namespace {

using Cmd = YSViewMenuCommand;

std::array<YSViewMenuProcs, static_cast<std::size_t>(Cmd::Count)>& table()
{
  // Being local to the function, the table is built at its first use, so a binding made during
  // static initialisation of another file still finds it ready. The empty braces start each slot
  // with null procedures. Count is 26, giving slots 0 (PageLayoutSingle) to 25 (FitVisible); a new
  // command must go before Count to get one.
  static std::array<YSViewMenuProcs, static_cast<std::size_t>(Cmd::Count)> procs{};
  return procs;
}

const YSViewMenuProcs& procsOf(Cmd command)
{
  // There is no range check here: callers must pass a real command, as the methods below do with
  // their fixed constants.
  return table()[static_cast<std::size_t>(command)];
}

bool enabled(Cmd command)
{
  const YSViewMenuProcs& p = procsOf(command);
  // A missing procedure answers false before any call is made. Any nonzero DUBool counts as true,
  // so a result of 2 does too.
  return p.enabled && p.enabled(p.clientData) != 0;
}

bool marked(Cmd command)
{
  const YSViewMenuProcs& p = procsOf(command);
  return p.marked && p.marked(p.clientData) != 0;
}

// Does not consult enabled first, so a caller that cares must ask before running the command.
void execute(Cmd command)
{
  const YSViewMenuProcs& p = procsOf(command);
  if (p.execute)
    p.execute(p.clientData);
}

} // namespace

void YSBindViewMenuCommand(YSViewMenuCommand command, const YSViewMenuProcs& procs)
{
  // The enum is backed by int and can hold values outside the list. Count itself, 26, would index
  // one past the last slot, so it is ignored like any other value out of range.
  if (command >= Cmd::PageLayoutSingle && command < Cmd::Count)
    table()[static_cast<std::size_t>(command)] = procs;
}

// clang-format off
bool YSDocViewMenu::isPageLayoutSingle() const { return marked(Cmd::PageLayoutSingle); }
// The layouts have a mark but no enabled query, and the marks are read from the bound procedures
// each time. Nothing here makes them exclude one another; that is up to those procedures.
bool YSDocViewMenu::isPageLayoutContinuous() const { return marked(Cmd::PageLayoutContinuous); }
bool YSDocViewMenu::isPageLayoutFacing() const { return marked(Cmd::PageLayoutFacing); }
bool YSDocViewMenu::isPageLayoutContinuousFacing() const { return marked(Cmd::PageLayoutContinuousFacing); }
void YSDocViewMenu::setPageLayoutSingle() { execute(Cmd::PageLayoutSingle); }
void YSDocViewMenu::setPageLayoutContinuous() { execute(Cmd::PageLayoutContinuous); }
void YSDocViewMenu::setPageLayoutFacing() { execute(Cmd::PageLayoutFacing); }
void YSDocViewMenu::setPageLayoutContinuousFacing() { execute(Cmd::PageLayoutContinuousFacing); }
// Rotation has neither an enabled nor a marked query, so only the execute procedure of these two
// slots is used.
void YSDocViewMenu::rotateViewClockwise() { execute(Cmd::RotateClockwise); }
void YSDocViewMenu::rotateViewCounterclockwise() { execute(Cmd::RotateCounterclockwise); }

bool YSDocViewMenu::isZoomInEnabled() const { return enabled(Cmd::ZoomIn); }
bool YSDocViewMenu::isZoomInMarked() const { return marked(Cmd::ZoomIn); }
// Despite the set prefix, this and the other zoom and loupe setters take no value: they run the
// command, and any on or off state stays with the procedure.
void YSDocViewMenu::setZoomIn() { execute(Cmd::ZoomIn); }
bool YSDocViewMenu::isZoomOutEnabled() const { return enabled(Cmd::ZoomOut); }
bool YSDocViewMenu::isZoomOutMarked() const { return marked(Cmd::ZoomOut); }
void YSDocViewMenu::setZoomOut() { execute(Cmd::ZoomOut); }
bool YSDocViewMenu::isZoomDynamicEnabled() const { return enabled(Cmd::ZoomDynamic); }
bool YSDocViewMenu::isZoomDynamicMarked() const { return marked(Cmd::ZoomDynamic); }
void YSDocViewMenu::setZoomDynamic() { execute(Cmd::ZoomDynamic); }
bool YSDocViewMenu::isLoupeEnabled() const { return enabled(Cmd::Loupe); }
bool YSDocViewMenu::isLoupeMarked() const { return marked(Cmd::Loupe); }
void YSDocViewMenu::setLoupe() { execute(Cmd::Loupe); }

// The page and view moves can be unavailable but are never marked, so the marked procedure of
// these slots is not read.
bool YSDocViewMenu::toFirstPageEnabled() const { return enabled(Cmd::FirstPage); }
void YSDocViewMenu::toFirstPage() { execute(Cmd::FirstPage); }
bool YSDocViewMenu::toPrePageEnabled() const { return enabled(Cmd::PrevPage); }
void YSDocViewMenu::toPrePage() { execute(Cmd::PrevPage); }
bool YSDocViewMenu::toNextPageEnabled() const { return enabled(Cmd::NextPage); }
void YSDocViewMenu::toNextPage() { execute(Cmd::NextPage); }
bool YSDocViewMenu::toLastPageEnabled() const { return enabled(Cmd::LastPage); }
void YSDocViewMenu::toLastPage() { execute(Cmd::LastPage); }
bool YSDocViewMenu::previousViewEnabled() const { return enabled(Cmd::PreviousView); }
void YSDocViewMenu::previousView() { execute(Cmd::PreviousView); }
bool YSDocViewMenu::nextViewEnabled() const { return enabled(Cmd::NextView); }
void YSDocViewMenu::nextView() { execute(Cmd::NextView); }

bool YSDocViewMenu::gridEnabled() const { return enabled(Cmd::Grid); }
bool YSDocViewMenu::gridMarked() const { return marked(Cmd::Grid); }
// No wanted state is passed for the grid, snap, ruler, guide and line weight commands; a caller
// that needs a particular state must read the mark first.
void YSDocViewMenu::grid() { execute(Cmd::Grid); }
bool YSDocViewMenu::snapToGridEnabled() const { return enabled(Cmd::SnapToGrid); }
bool YSDocViewMenu::snapToGridMarked() const { return marked(Cmd::SnapToGrid); }
void YSDocViewMenu::snapToGrid() { execute(Cmd::SnapToGrid); }
bool YSDocViewMenu::viewRulersEnabled() const { return enabled(Cmd::ViewRulers); }
bool YSDocViewMenu::viewRulersMarked() const { return marked(Cmd::ViewRulers); }
void YSDocViewMenu::viewRulers() { execute(Cmd::ViewRulers); }
bool YSDocViewMenu::viewGuidesEnabled() const { return enabled(Cmd::ViewGuides); }
bool YSDocViewMenu::viewGuidesMarked() const { return marked(Cmd::ViewGuides); }
void YSDocViewMenu::viewGuides() { execute(Cmd::ViewGuides); }
bool YSDocViewMenu::lineWeightsEnabled() const { return enabled(Cmd::LineWeights); }
bool YSDocViewMenu::lineWeightsMarked() const { return marked(Cmd::LineWeights); }
void YSDocViewMenu::lineWeights() { execute(Cmd::LineWeights); }

// The size and fit commands offer all three calls, each with its own slot, so binding one of them
// leaves the others untouched.
bool YSDocViewMenu::actualSizeEnabled() const { return enabled(Cmd::ActualSize); }
bool YSDocViewMenu::actualSizeMarked() const { return marked(Cmd::ActualSize); }
void YSDocViewMenu::actualSize() { execute(Cmd::ActualSize); }
bool YSDocViewMenu::fitPageEnabled() const { return enabled(Cmd::FitPage); }
bool YSDocViewMenu::fitPageMarked() const { return marked(Cmd::FitPage); }
void YSDocViewMenu::fitPage() { execute(Cmd::FitPage); }
bool YSDocViewMenu::fitWidthEnabled() const { return enabled(Cmd::FitWidth); }
bool YSDocViewMenu::fitWidthMarked() const { return marked(Cmd::FitWidth); }
void YSDocViewMenu::fitWidth() { execute(Cmd::FitWidth); }
bool YSDocViewMenu::fitHeightEnabled() const { return enabled(Cmd::FitHeight); }
bool YSDocViewMenu::fitHeightMarked() const { return marked(Cmd::FitHeight); }
void YSDocViewMenu::fitHeight() { execute(Cmd::FitHeight); }
bool YSDocViewMenu::fitVisibleEnabled() const { return enabled(Cmd::FitVisible); }
bool YSDocViewMenu::fitVisibleMarked() const { return marked(Cmd::FitVisible); }
void YSDocViewMenu::fitVisible() { execute(Cmd::FitVisible); }
// clang-format on
