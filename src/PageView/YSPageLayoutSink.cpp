/*
 * Passes a layout's change flags on to Notify_DVPageViewDidChange with the sink's page view.
 */
#include "PageView/YSPageLayoutSink.h"

void YSEnginePageViewSink::pageViewDidChange(int16_t flags)
{
  Notify_DVPageViewDidChange(view_, flags);
}
