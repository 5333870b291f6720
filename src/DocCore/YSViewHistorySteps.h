// The plain entry points through which the page layout, the viewer layer,
// the View menu, the page view's keys and the link actions record and walk
// a document's view history. Recording, clearing and stepping take a page
// view and act on its document; the tests take the document. Each does
// nothing, or answers false, for a null argument. Holding the history
// still is LockViewHistory (Document/YSViewHistory.h).
#pragma once

#include <folvane/notify.h>

class YSViewDest;

void PushViewHistory(DVPageView view);
void ClearViewHistory(DVPageView view);
bool CanDoPreviousView(DVDoc doc);
bool CanDoNextView(DVDoc doc);
void GoToPreviousView(DVPageView view);
void GoToNextView(DVPageView view);
void GoToDestView(DVPageView view, const YSViewDest* dest);
