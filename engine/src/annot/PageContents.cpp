/*
 * Announces a change of page content: dd::pageChanged runs first, so that the procedures called by
 * the two notifications after it do not meet outdated page data.
 */
#include "annot/PageContents.h"

#include "annot/AnnotCore.h"
#include "notify/Registry.h"

#include <folvane/notify.h>

namespace folvane::annot {

void contentsChanged(_t_DDPageRec& page, bool invalidateViews)
{
  dd::pageChanged(*page.doc, page.objNum);
  notify::post<NTF_DDPageProc>(NTF_DDPageContentsDidChange, &page);
  // Only this second notification carries invalidateViews, passed on as 0 or 1.
  notify::post<NTF_DDPageContentsDidChangeExProc>(NTF_DDPageContentsDidChangeEx, &page,
                                                  static_cast<DUBool>(invalidateViews ? 1 : 0));
}

} // namespace folvane::annot

extern "C" {

// For callers that changed page content through the object layer.
void DDPageNotifyContentsDidChange(DDPage page, DUBool invalidateViews)
{
  folvane::annot::PageAccess p(page);
  folvane::annot::contentsChanged(p.page, invalidateViews != 0);
}

} // extern "C"
