/*
 * Switches the ring of one loop entry on or off, on the scroll area if there is one, else on the
 * view.
 */
#include "KeyboardNavigation/ViewWrapperObj.h"

#include "KeyboardNavigation/NSViewClassCheckExt.h"

void ViewWrapperObj::setView(QWidget* view, QWidget* wrapperScroll)
{
  // Both are guarded pointers: once the scroll area is deleted, enable and disable act on the
  // view.
  mView = view;
  mWrapperScroll = wrapperScroll;
}

void ViewWrapperObj::enable()
{
  if (mWrapperScroll)
    NSViewClassCheckExt::setFocusRingType(mWrapperScroll,
                                          NSViewClassCheckExt::FocusRingTypeExterior);
  else
    NSViewClassCheckExt::setNavigationEnabled(mView, true);
}

void ViewWrapperObj::disable()
{
  if (mWrapperScroll)
    NSViewClassCheckExt::setFocusRingType(mWrapperScroll, NSViewClassCheckExt::FocusRingTypeNone);
  else
    NSViewClassCheckExt::setNavigationEnabled(mView, false);
}
