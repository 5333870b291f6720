// Commands on the document's view and window: go to page, find, full
// screen and the document's own key equivalents.
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVSysInput.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>

#include <QKeyEvent>

namespace {

constexpr uint32_t kSearchShowFindEntry = 10;
using SearchShowFindProc = void (*)();

// An exception from the lookup becomes null, so callers have a single failure case to test.
HFT searchTable()
{
  HFT table = nullptr;
  DURING
  table = DUGetHFTByNameAndVersion(DUAtomFromString("RARA:Search"), 1);
  HANDLER
  table = nullptr;
  END_HANDLER
  return table;
}

// The key's character as typed without modifiers; 0 unless there is
// exactly one.
char16_t unmodifiedCharacter(const QKeyEvent* event)
{
  // Letters come from the key code because text() can hold a control character while Ctrl is down.
  // The result is lower case even with Shift: Key_B gives u'a' + 1, which is u'b'.
  if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
    return char16_t(u'a' + (event->key() - Qt::Key_A));
  const QString text = event->text();
  return text.size() == 1 ? text.at(0).unicode() : 0;
}

} // namespace

void YSDoc::gotoPage()
{
  const DVPageView view = DVDocGetPageView(dvDoc());
  const YSDocProcs& procs = YSGetDocProcs();
  if (!view || !pdDoc_ || !procs.runGotoPage)
    return;
  // The hook gets the current page counted from 1, so index 4 is passed as 5. Its answer is used
  // directly as an index, and a negative one leaves the view where it is.
  const int32_t page =
      procs.runGotoPage(DDDocGetNumPages(pdDoc_), DVPageViewGetCurPageNo(view) + 1);
  if (page >= 0)
    DVPageViewGoTo(view, page);
}

bool YSDoc::canShowFind() const
{
  return searchTable() != nullptr;
}

void YSDoc::showFind()
{
  HFT table = searchTable();
  if (table && table[kSearchShowFindEntry])
    reinterpret_cast<SearchShowFindProc>(table[kSearchShowFindEntry])();
}

void YSDoc::fullScreen(QWidget* window)
{
  if (YSGetDocProcs().fullScreen)
    YSGetDocProcs().fullScreen(this, window);
}

// The selection's server gets the key first, whatever the modifiers. The document's own keys need
// Command alone, so Command with Shift falls through to false.
bool YSDoc::performKeyEquivalent(QKeyEvent* event)
{
  const char16_t character = event ? unmodifiedCharacter(event) : 0;
  if (character == 0)
    return false;
  const auto flags = static_cast<int16_t>(DVModifiersFromQt(event->modifiers()));
  if (selectionPerformKeyEquivalent(character, flags))
    return true;
  if (flags != kDVModifierCommand)
    return false;
  const YSDocProcs& procs = YSGetDocProcs();
  if (character == u'b')
    return procs.newBookmarkKey && procs.newBookmarkKey(this);
  if (character == u'p')
    return procs.printKey && procs.printKey(this);
  return false;
}

bool YSDoc::selectionPerformKeyEquivalent(char16_t character, int16_t flags)
{
  if (selType_ == DU_ATOM_NULL || !selData_)
    return false;
  _t_DVDocSelectionServer* server = DVDocGetSelectionServerByType(selType_);
  if (!server || !server->PerformKeyEquivalent)
    return false;
  // The server gets the stored data, which for a General selection is the wrapper.
  return server->PerformKeyEquivalent(dvDoc(), selData_, character, flags) != 0;
}
