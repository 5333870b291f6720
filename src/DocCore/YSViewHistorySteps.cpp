/*
 * Finds the view state behind a page view or document and hands the request on to it. The stateOf
 * overloads absorb null handles, so the entry points need a single test before acting.
 */
#include "DocCore/YSViewHistorySteps.h"

#include "DVAPI/DVPageViewNav.h"
#include "DocCore/YSDocViewState.h"
#include "Document/YSDoc.h"
#include "Document/YSViewDest.h"

namespace {

YSDocViewState* stateOf(DVDoc doc)
{
  return doc ? YSDocViewState::of(YSDoc::fromDVDoc(doc)) : nullptr;
}

YSDocViewState* stateOf(DVPageView view)
{
  return view ? stateOf(DVPageViewGetDVDoc(view)) : nullptr;
}

} // namespace

void PushViewHistory(DVPageView view)
{
  if (YSDocViewState* state = stateOf(view))
    state->record(view);
}

void ClearViewHistory(DVPageView view)
{
  // Empties the history directly, without asking whether it is locked.
  if (YSDocViewState* state = stateOf(view))
    state->history().clear();
}

bool CanDoPreviousView(DVDoc doc)
{
  const YSDocViewState* state = stateOf(doc);
  return state && state->canGoBack();
}

bool CanDoNextView(DVDoc doc)
{
  const YSDocViewState* state = stateOf(doc);
  return state && state->canGoForward();
}

void GoToPreviousView(DVPageView view)
{
  // Passing view on makes this page view move, not the state's installed target.
  if (YSDocViewState* state = stateOf(view))
    state->goBack(view);
}

void GoToNextView(DVPageView view)
{
  if (YSDocViewState* state = stateOf(view))
    state->goForward(view);
}

void GoToDestView(DVPageView view, const YSViewDest* dest)
{
  // A null dest yields a null state, so the dereference below is reached with a real entry.
  if (YSDocViewState* state = dest ? stateOf(view) : nullptr)
    state->show(*dest, view);
}
