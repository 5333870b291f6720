// Commands on the document's view and window: go to page, find, full
// screen and the selection server's key equivalents.
#include "UIDocView/YSDocPresenter.h"

#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionServer.h"
#include "Dialog/YSGotopageDlg.h"
#include "Document/YSDoc.h"
#include "UIDocView/YSDocPresenterProcs.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>

namespace {

// The slot's procedure must take no arguments and return nothing, because showFind casts it to
// that type unchecked.
constexpr uint32_t kSearchShowFindEntry = 10;
using SearchShowFindProc = void (*)();

HFT searchTable()
{
  // The lookup can raise. The handler ends the exception here, so callers just see null when there
  // is no search table.
  HFT table = nullptr;
  DURING
  table = DUGetHFTByNameAndVersion(DUAtomFromString("RARA:Search"), 1);
  HANDLER
  table = nullptr;
  END_HANDLER
  return table;
}

} // namespace

void YSDocPresenter::gotoPage()
{
  const DVPageView view = DVDocGetPageView(doc_->dvDoc());
  const DDDoc pdDoc = doc_->getPDDoc();
  if (!view || !pdDoc)
    return;
  YSGotopageDlg dialog;
  // The view counts pages from 0 and the dialog starts from 1: page index 2 is offered as 3.
  // getPageNum goes to DVPageViewGoTo unchanged, so it has to be zero-based again, and a negative
  // result leaves the page as it is.
  if (dialog.runModal(DDDocGetNumPages(pdDoc), DVPageViewGetCurPageNo(view) + 1) != 1)
    return;
  const int32_t page = dialog.getPageNum();
  if (page >= 0)
    DVPageViewGoTo(view, page);
}

bool YSDocPresenter::canShowFind() const
{
  // Looked up anew on each call and not cached.
  return searchTable() != nullptr;
}

void YSDocPresenter::showFind()
{
  HFT table = searchTable();
  if (table && table[kSearchShowFindEntry])
    reinterpret_cast<SearchShowFindProc>(table[kSearchShowFindEntry])();
}

void YSDocPresenter::fullScreen(QWidget* window)
{
  YSDocPresenterHooks::fullScreen(doc_, window);
}

bool YSDocPresenter::selectionPerformKeyEquivalent(char16_t character, int16_t flags)
{
  void* data = doc_->selData();
  if (doc_->selType() == DU_ATOM_NULL || !data)
    return false;
  _t_DVDocSelectionServer* server = DVDocGetSelectionServerByType(doc_->selType());
  // The key procedure is optional for a selection server; without it the key counts as not
  // handled.
  if (!server || !server->PerformKeyEquivalent)
    return false;
  return server->PerformKeyEquivalent(doc_->dvDoc(), data, character, flags) != 0;
}
