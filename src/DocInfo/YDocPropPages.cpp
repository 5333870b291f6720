#include "DocInfo/YDocPropPages.h"

#include "DocInfo/YDocInfoInitialView.h"
#include "DocInfo/YDocInfoReadOption.h"

namespace {
YDocPropPageFactory& factory()
{
  static YDocPropPageFactory f;
  return f;
}
} // namespace

void YDocInitialViewPage::setInitalViewInfo(const std::shared_ptr<YDocInfoInitialView>& view)
{
  view_ = view ? view->clone() : nullptr;
}

void YDocAdvancedPage::setReadOption(const std::shared_ptr<YDocInfoReadOption>& option)
{
  option_ = option ? option->clone() : nullptr;
}

void YDocPropSetPageFactory(const YDocPropPageFactory& replacement)
{
  factory() = replacement;
}

const YDocPropPageFactory& YDocPropGetPageFactory()
{
  return factory();
}
