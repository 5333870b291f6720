/*
 * Asks for the panel to be shown first, then hands the select procedure, if one is installed, the
 * panel looked up afterwards.
 */
#include "DVAPI/DVBookmarkPanels.h"

#include "DVAPI/DVPanelRegistry.h"

#include <folvane/du.h>

namespace {

DVSelectBookmarkProc gSelect = nullptr;

} // namespace

void DVSetSelectBookmarkProc(DVSelectBookmarkProc proc)
{
  gSelect = proc;
}

void DVDocSelectBookmark(DVDoc doc, DDBookmark bookmark)
{
  if (!doc)
    return;
  const DUAtom name = DUAtomFromString("Bookmark");
  DVDocShowNavigationPanel(doc, name, 1);
  if (gSelect)
    gSelect(DVDocGetPanel(doc, name), bookmark);
}
