#include "DVAPI/DVDocNoticeHost.h"

#include "DVAPI/DVDocImpl.h"

DVDocNoticeHost* DVDocNoticeHostOf(DVDoc doc)
{
  return doc ? dynamic_cast<DVDocNoticeHost*>(DVDocToImpl(doc)) : nullptr;
}
