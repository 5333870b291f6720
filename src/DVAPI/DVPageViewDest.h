// Destinations of a page view: the current view as a destination record
// or an engine view destination, and applying either to a page view.
#pragma once

#include "DVAPI/DVDestInfo.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// Owned: free with DUfree. Null for a null handle.
_t_DVDestInfo* DVPageViewToDestInfo(DVPageView view, DUAtom fitType);
void DVPageViewGetDestInfo(DVPageView view, _t_DVDestInfo* info);
// Leaves the current page as the working page.
DDViewDest DVPageViewToViewDest(DVPageView view, DUAtom fitType, DDDoc doc);
void DVPageViewUseThisDestination(DVPageView view, DDViewDest dest, DUFixed defaultZoom);
void DVPageViewUseDestInfo(DVPageView view, const _t_DVDestInfo* info);
void DVPageViewDelayUseDestInfo(DVPageView view, const _t_DVDestInfo* info);
void DVPageViewCancelUseDestInfo(DVPageView view);

// Resolves a named destination in an engine document; may raise. Installed
// by the link actions; without one, named destinations go nowhere.
using DVNamedDestResolveProc = DDViewDest (*)(DDDoc doc, const char* name, int32_t length);
// Answers the previous one.
DVNamedDestResolveProc DVPageViewSetNamedDestResolver(DVNamedDestResolveProc proc);
