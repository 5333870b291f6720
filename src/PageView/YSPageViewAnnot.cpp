/*
 * Fetches an annotation's rectangle from the engine; a null output pointer returns false.
 */
#include "PageView/YSPageView.h"

#include "DVAPI/DVPageViewAnnot.h"

bool YSPageView::getAnnotRectRZ(DDAnnot annot, DVRect* rect)
{
  if (!rect)
    return false;
  DVPageViewGetAnnotRectRZ(handle(), annot, rect);
  return true;
}
