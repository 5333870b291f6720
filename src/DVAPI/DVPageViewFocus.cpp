/*
 * Turns a page-view handle into its DVPageViewImpl and forwards focus, hover and link queries to
 * it, holding no state of its own. A null handle is caught here, so the page view is never called
 * through one.
 */
#include "DVAPI/DVPageViewFocus.h"

#include "DVAPI/DVPageViewImpl.h"

DUBool DVPageViewGetFocusAnnot(DVPageView view, DDAnnot* annot)
{
  // On a null view the call is skipped and *annot keeps its old value, so read it only after a 1.
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->getFocusAnnot(annot) ? 1 : 0;
}

DUBool DVPageViewSetFocusAnnot(DVPageView view, DDAnnot annot, void* data)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->setFocusAnnot(annot, data) ? 1 : 0;
}

DUBool DVPageViewClearFocusAnnot(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->clearFocusAnnot() ? 1 : 0;
}

DUBool DVPageViewIsFocusAnnot(DVPageView view, DDAnnot annot)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->isFocusAnnot(annot) ? 1 : 0;
}

DUBool DVPageViewFocusAnnotPerformOp(DVPageView view, int16_t op)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  // Unlike its neighbours, this passes the handler's own number through instead of reducing it to
  // 1 or 0.
  return impl ? impl->focusAnnotPerformOp(op) : 0;
}

DUBool DVPageViewFilterKeyDownForFocusAnnot(DVPageView view, uint16_t key, int16_t flags,
                                            int16_t* willLoseFocus)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->filterKeyDownForFocusAnnot(key, flags, willLoseFocus) ? 1 : 0;
}

void DVPageViewSetHoverAnnot(DVPageView view, DDAnnot annot)
{
  if (DVPageViewImpl* impl = DVPageViewToImpl(view))
    impl->setHoverAnnot(annot);
}

int16_t DVPageViewIsWebLinkAtPoint(DVPageView view, int32_t x, int32_t y)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->isWebLinkAtPoint(x, y) ? 1 : -1;
}
