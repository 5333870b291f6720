/*
 * Routes the viewer layer's format-panel calls, which name a document by its DVDoc handle, to that
 * document's YSDocFormatPanels. Each call looks the presenter up afresh and keeps no state. A
 * document without a presenter gets null, false or kNoType, or the call is dropped.
 */
#include "UIDocView/YSDocFormatHost.h"

#include "Document/YSDoc.h"
#include "Format/YSFormatPanel.h"
#include "UIDocView/YSDocFormatPanels.h"
#include "UIDocView/YSDocPresenter.h"

namespace {

// The pointer refers to a member of the presenter, so callers use it at once and do not store it.
YSDocFormatPanels* panelsOf(DVDoc doc)
{
  YSDocPresenter* presenter = YSDocPresenter::of(YSDoc::fromDVDoc(doc));
  return presenter ? &presenter->formatPanels() : nullptr;
}

} // namespace

// One stateless instance serves all documents, created on first use.
YSDocFormatHost& YSDocFormatHost::shared()
{
  static YSDocFormatHost host;
  return host;
}

void* YSDocFormatHost::formatPanelView(DVDoc doc, uint32_t type)
{
  YSDocFormatPanels* panels = panelsOf(doc);
  return panels ? panels->getFormatPanelView(type) : nullptr;
}

void* YSDocFormatHost::formatPanelViewController(DVDoc doc, uint32_t type)
{
  YSDocFormatPanels* panels = panelsOf(doc);
  return panels ? panels->getFormatPanelViewController(type) : nullptr;
}

void YSDocFormatHost::showFormatPanel(DVDoc doc, uint32_t type, bool force)
{
  if (YSDocFormatPanels* panels = panelsOf(doc))
    panels->showFormatPanel(type, force);
}

void YSDocFormatHost::hideFormatPanel(DVDoc doc)
{
  // False means the hide does not come from the user: the panel is disabled but stays in its
  // column, and the auto-show preference is left alone.
  if (YSDocFormatPanels* panels = panelsOf(doc))
    panels->hideFormatPanel(false);
}

void YSDocFormatHost::disableFormatPanel(DVDoc doc)
{
  if (YSDocFormatPanels* panels = panelsOf(doc))
    panels->disableFormatPanel();
}

uint32_t YSDocFormatHost::currentFormatPanel(DVDoc doc) const
{
  YSDocFormatPanels* panels = panelsOf(doc);
  // kNoType is also the answer for a document that has a presenter but shows no format panel.
  return panels ? panels->getCurrentFormatPanel() : YSFormatPanel::kNoType;
}

void YSDocFormatHost::enumFormatPanel(DVDoc doc, uint32_t type, bool onlyActive,
                                      OVFormatPanelEnumProc proc, void* clientData)
{
  if (YSDocFormatPanels* panels = panelsOf(doc))
    panels->enumFormatPanel(type, onlyActive, proc, clientData);
}

bool YSDocFormatHost::canShowFormatPanel(DVDoc doc, uint32_t type) const
{
  YSDocFormatPanels* panels = panelsOf(doc);
  return panels && panels->canShowFormatPanel(type);
}

void YSDocFormatHost::showArrangeTool(DVDoc doc, bool show, bool selected)
{
  if (YSDocFormatPanels* panels = panelsOf(doc))
    panels->showArrangeTool(show, selected);
}
