/*
 * Runs a callback with another page set as the layout's logical page; a scope object's destructor
 * puts the former number back, even when the callback throws.
 */
#include "DVAPI/DVPageViewOnPage.h"

#include "DVAPI/DVPageViewImpl.h"

namespace {

class WorkingPage {
public:
  WorkingPage(DVPageLayoutImpl& layout, int32_t page)
      : layout_(layout), previous_(layout.setLogicalPageNum(page))
  {}
  ~WorkingPage() { layout_.setLogicalPageNum(previous_); }
  WorkingPage(const WorkingPage&) = delete;
  WorkingPage& operator=(const WorkingPage&) = delete;

private:
  DVPageLayoutImpl& layout_;
  int64_t previous_;
};

} // namespace

void DVPageViewOnPage(DVPageView view, int32_t page, const std::function<void()>& query)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  DVPageLayoutImpl* layout = impl ? impl->pageLayout() : nullptr;
  if (!layout || !query)
    return;
  // Must be a named local: an unnamed temporary would restore the page before query ran.
  WorkingPage working(*layout, page);
  query();
}
