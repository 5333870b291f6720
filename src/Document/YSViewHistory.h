// The plain entry points through which the page layout, the viewer layer,
// the View menu, the page view's keys and link actions reach a document's
// view history. Each does nothing, or answers 0, for a null argument.
#pragma once

#include <folvane/notify.h>

#include <cstdint>

class YSViewDest;

// Recording, clearing and walking take a page view and act on its document.
void PushViewHistory(DVPageView view);
void ClearViewHistory(DVPageView view);
void GoToPreviousView(DVPageView view);
void GoToNextView(DVPageView view);
void GoToDestView(DVPageView view, const YSViewDest* dest);
// The can-tests and the lock take the document.
bool CanDoPreviousView(DVDoc doc);
bool CanDoNextView(DVDoc doc);
// Answers the previous value, which the caller restores.
uint16_t LockViewHistory(DVDoc doc, uint16_t value);
uint16_t IsViewHistoryLocked(DVDoc doc);
