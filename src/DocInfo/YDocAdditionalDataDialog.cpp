/*
 * Holds the installed dialog maker in an unowned global, null until one is set.
 */
#include "DocInfo/YDocAdditionalDataDialog.h"

namespace {
YDocAdditionalDataMaker* gMaker = nullptr;
} // namespace

void YDocSetAdditionalDataMaker(YDocAdditionalDataMaker* maker)
{
  gMaker = maker;
}

YDocAdditionalDataMaker* YDocGetAdditionalDataMaker()
{
  return gMaker;
}
