/*
 * Holds the current page maker and answers with the maker of empty pages while none is set, so
 * callers need no null check. The two setters clone their argument, and a null argument clears the
 * page's copy.
 */
#include "DocInfo/YDocPropPages.h"

#include "DocInfo/YDocInfoInitialView.h"
#include "DocInfo/YDocInfoReadOption.h"

namespace {
class EmptyPages final : public YDocPropPageMaker {};
EmptyPages gEmptyPages;
YDocPropPageMaker* gMaker = nullptr;
} // namespace

void YDocInitialViewPage::setInitalViewInfo(const std::shared_ptr<YDocInfoInitialView>& view)
{
  view_ = view ? view->clone() : nullptr;
}

void YDocAdvancedPage::setReadOption(const std::shared_ptr<YDocInfoReadOption>& option)
{
  option_ = option ? option->clone() : nullptr;
}

void YDocPropSetPageMaker(YDocPropPageMaker* maker)
{
  gMaker = maker;
}

YDocPropPageMaker& YDocPropGetPageMaker()
{
  return gMaker ? *gMaker : gEmptyPages;
}
