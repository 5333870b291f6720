/*
 * Drops undo records at their last release; an action item destroys its held chain in an engine
 * frame, if still valid.
 */
#include "BuildinPanel/Thumbnail/YSPageHisData.h"

#include "Common/EngineFrame.h"

#include <folvane/dd.h>

YSPageHisDataItem_Action::YSPageHisDataItem_Action() = default;

YSPageHisDataItem_Action::~YSPageHisDataItem_Action()
{
  CallInEngineFrame([this] {
    if (DDActionIsValid(oldact))
      DDActionDestroy(oldact);
  });
}

void YSPageHisData::release()
{
  if (--refCount_ == 0)
    delete this;
}
