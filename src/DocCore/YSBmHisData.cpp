/*
 * Manages the lifetime of bookmark undo records and starts their held handles as null objects.
 */
#include "DocCore/YSBmHisData.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/errors.h>

void YSBmHisData::release()
{
  if (--refCount_ == 0)
    delete this;
}

YSBmHisData_New::YSBmHisData_New(uint64_t kind) : YSBmHisData(kind), pdMark(NullBookmark()) {}

YSBmHisDataItem_Action::YSBmHisDataItem_Action() : action(DDActionFromDabObj(DabNewNull())) {}

YSBmHisDataItem_Action::~YSBmHisDataItem_Action()
{
  // The empty handler keeps an engine error from leaving the destructor.
  DURING
  if (DDActionIsValid(action))
    DDActionDestroy(action);
  HANDLER
  END_HANDLER
}
