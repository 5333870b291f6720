/*
 * Keeps the installed frame list and answers frame queries through it; without a list both queries
 * answer null.
 */
#include "DVAPI/DVFrame.h"

namespace {
DVFrameList* gFrameList = nullptr;
} // namespace

DVFrameList* DVInstallFrameList(DVFrameList* list)
{
  DVFrameList* previous = gFrameList;
  gFrameList = list;
  return previous;
}

DVFrameList* DVCurrentFrameList()
{
  return gFrameList;
}

DVFrame* DVActiveFrame()
{
  return gFrameList ? gFrameList->activeFrame() : nullptr;
}

DVFrame* DVFrameForWindow(const QWidget* window)
{
  if (!window || !gFrameList)
    return nullptr;
  for (DVFrame* frame : gFrameList->frames()) {
    // Null entries are skipped, and windows are compared by address.
    if (frame && frame->window() == window)
      return frame;
  }
  return nullptr;
}
