#include "DocInfo/YDocAdditionalDataDialog.h"

namespace {
YDocAdditionalDataMaker& maker()
{
  static YDocAdditionalDataMaker m;
  return m;
}
} // namespace

void YDocSetAdditionalDataMaker(YDocAdditionalDataMaker replacement)
{
  maker() = std::move(replacement);
}

const YDocAdditionalDataMaker& YDocGetAdditionalDataMaker()
{
  return maker();
}
