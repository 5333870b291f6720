#include "DVAPI/DVAnnotReview.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVPageViewAnnot.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>

#include <optional>
#include <vector>

namespace {

DabObj entry(DabObj dict, const char* key)
{
  return DabDictGet(dict, DUAtomFromString(key));
}

bool isNull(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_NULL;
}

// The annotation dictionaries of one page, read at once; the page is given
// back on every path.
class PageAnnots {
public:
  PageAnnots(DDDoc doc, int32_t page) : page_(DDDocAcquirePage(doc, page))
  {
    const int32_t count = DDPageGetNumAnnots(page_);
    for (int32_t i = 0; i < count; ++i)
      dicts_.push_back(DDAnnotGetDabObj(DDPageGetAnnot(page_, i)));
  }
  ~PageAnnots() { DDPageRelease(page_); }
  PageAnnots(const PageAnnots&) = delete;
  PageAnnots& operator=(const PageAnnots&) = delete;

  const std::vector<DabObj>& dicts() const { return dicts_; }
  bool holds(DabObj dict) const
  {
    for (const DabObj& d : dicts_)
      if (DabObjEqual(d, dict))
        return true;
    return false;
  }
  // A chain that passes only annotations of the page is no longer than
  // the page's list; a longer one goes round a cycle.
  std::size_t walkLimit() const { return dicts_.size() + 1; }

private:
  DDPage page_;
  std::vector<DabObj> dicts_;
};

// Runs body over the annotations of the visible page that holds annot.
template <class Body> bool onVisiblePage(DVPageView view, DDAnnot annot, Body&& body)
{
  const int32_t page = DVPageViewGetVisibleAnnotPage(view, annot);
  DDDoc doc = page < 0 ? nullptr : YuAnnotGetDoc(annot);
  if (!doc)
    return false;
  return CallInEngineFrame([&] {
    const PageAnnots annots(doc, page);
    body(annots);
  });
}

bool isCountedState(const QString& state)
{
  static const char* const kIgnored[] = {"Unmarked", "Marked", "MigrationPending", "MigrationNone",
                                         "MigrationConfirmed"};
  for (const char* ignored : kIgnored)
    if (state == QLatin1String(ignored))
      return false;
  return true;
}

QString shownState(const QString& state)
{
  static const std::pair<const char*, const char*> kKeys[] = {
      {"Accepted", "IDS_REVIEW_ACCEPT_STATE"},
      {"Rejected", "IDS_REVIEW_REJECTED_STATE"},
      {"Cancelled", "IDS_REVIEW_CANCEL_STATE"},
      {"Completed", "IDS_REVIEW_COMPLETED_STATE"},
      {"None", "IDS_REVIEW_NONE_STATE"}};
  for (const auto& [name, key] : kKeys)
    if (state == QLatin1String(name))
      return LocalizedString::Lookup(QString::fromLatin1(key));
  return state;
}

// The first parent up the reply's chain that carries no state, passing
// state parents of the page; nothing when the chain leaves the page or
// goes round.
std::optional<DabObj> firstStatelessParent(const PageAnnots& page, DabObj reply)
{
  DabObj parent = entry(reply, "IRT");
  for (std::size_t step = 0; step < page.walkLimit(); ++step) {
    if (isNull(parent))
      return std::nullopt;
    if (isNull(entry(parent, "State")))
      return parent;
    if (!page.holds(parent))
      return std::nullopt;
    parent = entry(parent, "IRT");
  }
  return std::nullopt;
}

// Whether the chain above the reply reaches target while each parent lies
// on the page.
bool chainReaches(const PageAnnots& page, DabObj reply, DabObj target)
{
  DabObj parent = entry(reply, "IRT");
  for (std::size_t step = 0; step < page.walkLimit(); ++step) {
    if (isNull(parent) || !page.holds(parent))
      return false;
    if (DabObjEqual(parent, target))
      return true;
    parent = entry(parent, "IRT");
  }
  return false;
}

} // namespace

QString DVAnnotReviewState(DVPageView view, DDAnnot annot)
{
  QString state;
  onVisiblePage(view, annot, [&](const PageAnnots& page) {
    const DabObj root = DDAnnotGetDabObj(YuGetReplyToAnnot(annot, 1));
    if (!page.holds(root))
      return;
    for (const DabObj& reply : page.dicts()) {
      const std::optional<DabObj> parent = firstStatelessParent(page, reply);
      if (!parent || !DabObjEqual(*parent, root))
        continue;
      const DabObj value = entry(reply, "State");
      if (isNull(value))
        continue;
      const QString text = NSStringFromCosString(value);
      if (isCountedState(text))
        state = text;
    }
  });
  return state.isEmpty() ? state : shownState(state);
}

int32_t DVAnnotReplyCount(DVPageView view, DDAnnot annot)
{
  int32_t count = 0;
  const bool read = onVisiblePage(view, annot, [&](const PageAnnots& page) {
    const DabObj target = DDAnnotGetDabObj(annot);
    if (!page.holds(target))
      return;
    const DUAtom text = DUAtomFromString("Text");
    for (const DabObj& reply : page.dicts()) {
      const DabObj subtype = entry(reply, "Subtype");
      if (DabObjGetType(subtype) != DAB_T_NAME || DabNameValue(subtype) != text)
        continue;
      if (isNull(entry(reply, "State")) && chainReaches(page, reply, target))
        ++count;
    }
  });
  return read ? count : 0;
}
