/*
 * Sets up the page thumbnail panel and carries its toolbar commands. InitThumbnailPanel registers
 * the page history, property handler, menus, file insertion, the selection server and finally the
 * panel with its callbacks and toolbar. Panel callbacks get an opaque view and turn it back into a
 * YSThumbnailPanel; toolbar commands get no view and work on the active document, finding its
 * panel through GetThumbnailPanel. Deleting goes through the document's selection, not through the
 * panel.
 */
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"

#include "BuildinPanel/Thumbnail/PageHistory.h"
#include "BuildinPanel/Thumbnail/ThumbInsertFile.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/ThumbSelServer.h"
#include "BuildinPanel/Thumbnail/YSPagesCommands.h"
#include "BuildinPanel/Thumbnail/YSPagesMenus.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "CommandUI/YSImageNamed.h"
#include "CommandUI/YSPanelToolBar.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/DVDocInsertFile.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "Menu/DVMenu.h"
#include "PageView/YSOrganiserDrag.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QImage>

#include <cstring>

namespace {

// Serves both as the name the panel is registered and looked up under and as the selection type
// tested in ThumbnailPanel_Activate, so the two must stay the same string.
const char* const kPanelName = "Thumbnail";

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

QObject* panelObject(DVPanelView view)
{
  return static_cast<QObject*>(view);
}

YSThumbnailPanel* thumbnailPanel(DVPanelView view)
{
  return view ? qobject_cast<YSThumbnailPanel*>(panelObject(view)) : nullptr;
}

DVPanelView ThumbnailPanel_Create(DVDoc doc, void*, void*)
{
  // Converted to QObject first because panelObject casts the opaque handle back to that type;
  // storing the derived pointer directly could give a wrong address there.
  return static_cast<QObject*>(new YSThumbnailPanel(doc));
}

// Pages are not cut or pasted through the panel.
void ThumbnailPanel_CutPages(DVPanelView) {}
uint8_t ThumbnailPanel_CanCutPages(DVPanelView)
{
  return 0;
}
void ThumbnailPanel_PasteAfterPage(DVPanelView) {}
uint8_t ThumbnailPanel_CanPasteAfterPage(DVPanelView)
{
  return 0;
}

void ThumbnailPanel_SelectAll(DVPanelView view)
{
  if (YSThumbnailPanel* panel = thumbnailPanel(view))
    panel->selectAll();
}

void ThumbnailPanel_Activate(DVPanelView, int16_t activated)
{
  // The document is taken from the application, not from the view. A selection of another type is
  // left alone, so its property display is not disturbed.
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc || DVDocGetSelectionType(doc) != DUAtomFromString(kPanelName))
    return;
  if (activated)
    ShowThumbProperty(doc, false);
  else
    DVDocDisableProperty(doc);
}

void* ThumbnailPanel_GetIcon()
{
  // Static because its address is handed out and must stay valid after the return; the image is
  // loaded on the first call.
  static QImage icon = YSImageNamed("panel_pages_32");
  return &icon;
}

void ThumbnailPanel_GetHelpText(DUText text)
{
  ASTextSetString(text, localized("thumbnail_panel_help"));
}

// Each row gives the name, icon, help text key, enabled test and action. The options button has
// neither procedure; its menu comes from makeOptionsMenu, which is passed along with this table.
const YSPanelButton kPanelButtons[] = {
    {"ThumbnailEnlarge", "panel_enlarge_page_32", "thumbnail_toolbar_help_enlarge",
     ThumbnailEnlargeEnabled, ThumbnailEnlargeExecute},
    {"ThumbnailReduce", "panel_reduce_page_32", "thumbnail_toolbar_help_reduce",
     ThumbnailReduceEnabled, ThumbnailReduceExecute},
    {"ThumbnailDelete", "panel_delete_32", "thumbnail_toolbar_help_delete", ThumbnailDeleteEnabled,
     ThumbnailDeleteExecute},
    {"ThumbnailOptions", "panel_options_32", "thumbnail_toolbar_help_options", nullptr, nullptr},
};

_t_DVMenu makeOptionsMenu(const char* name)
{
  _t_DVMenu menu = DVMenuNew("", name, gExtensionID);
  AddPageMenuItem(menu, false);
  return menu;
}

_t_DVToolBar makePanelToolBar()
{
  return YSMakePanelToolBar("ThumbnailPanelToolBar", kPanelButtons, &makeOptionsMenu);
}

} // namespace

static void InsertFileFromPlugin(DUText path, int16_t noDialog, int32_t page, int16_t after)
{
  // The single path becomes a one-element list, and the integer flags become bools: any nonzero
  // value counts as set.
  RealInsert({NSStringFromASText(path)}, noDialog != 0, page, after != 0);
}

void InitThumbnailPanel()
{
  InitPageHistory();
  InitPagePropertyHandler();
  // The registry calls additions with (menu type, menu, menu data, client data).
  using AdditionProc = void (*)(DUAtom, void*, void*, void*);
  // Naming the type in AdditionProc{...} makes the compiler check the function's signature before
  // the cast to void* discards it.
  DVAppRegisterForContextMenuAddition(
      DUAtomFromString("PageEx"),
      reinterpret_cast<void*>(AdditionProc{&AVContextMenuAdditionForPanel}), nullptr);
  InitPagesMenu();
  DVSetInsertFileProc(&InsertFileFromPlugin);
  // PDF files dropped on the page organiser go in where its bar is.
  YSOrganiserDrag::setFileInserter([](const QStringList& paths, int32_t page, bool after,
                                      DVDoc doc) { RealInsert(paths, true, page, after, doc); });
  RegisterThumbSelServer();

  // Zero-initialised, so callbacks not assigned below are null.
  _t_DVPanelHandlerRec procs{};
  procs.Create = ThumbnailPanel_Create;
  procs.Cut = ThumbnailPanel_CutPages;
  procs.CanCut = ThumbnailPanel_CanCutPages;
  procs.Paste = ThumbnailPanel_PasteAfterPage;
  procs.CanPaste = ThumbnailPanel_CanPasteAfterPage;
  procs.SelectAll = ThumbnailPanel_SelectAll;
  procs.Activate = ThumbnailPanel_Activate;
  procs.GetIcon = ThumbnailPanel_GetIcon;
  procs.GetHelpText = ThumbnailPanel_GetHelpText;
  DUText title = ASTextFromString(localized("thumbnail_panel_title"));
  // The encoded title is taken from the text object, which is therefore destroyed only after the
  // registration call.
  DVAppRegisterNavigationPanel(kPanelName, DUTextGetEncoded(title, DVAppGetLanguageEncoding()), 0,
                               &procs, makePanelToolBar());
  DUTextDestroy(title);
}

YSThumbnailPanel* GetThumbnailPanel(DVDoc doc)
{
  if (!doc)
    doc = DVAppGetActiveDoc();
  // Null when there is no document, when it has no such panel, or when the panel is not a
  // YSThumbnailPanel; callers must test the result.
  return doc ? thumbnailPanel(DVDocGetPanel(doc, DUAtomFromString(kPanelName))) : nullptr;
}

bool ThumbnailCanResize(int direction)
{
  // Called without a document, so it concerns the active document's panel.
  const YSThumbnailPanel* panel = GetThumbnailPanel();
  return panel && panel->thumbnailView()->thumbnailCanResize(direction);
}

void ThumbnailResize(int direction)
{
  if (YSThumbnailPanel* panel = GetThumbnailPanel())
    panel->thumbnailView()->thumbnailResize(direction);
}

namespace {

// Not for a document shown in an outside context.
DUBool resizeEnabled(int direction)
{
  const DVDoc doc = DVAppGetActiveDoc();
  return doc && !DVDocIsExternal(doc) && ThumbnailCanResize(direction) ? 1 : 0;
}

} // namespace

DUBool ThumbnailEnlargeEnabled(void*)
{
  // Direction 0 enlarges and 1 reduces; the enabled test and the action of a button must pass the
  // same number.
  return resizeEnabled(0);
}

void ThumbnailEnlargeExecute(void*)
{
  ThumbnailResize(0);
}

DUBool ThumbnailReduceEnabled(void*)
{
  return resizeEnabled(1);
}

void ThumbnailReduceExecute(void*)
{
  ThumbnailResize(1);
}

DUBool ThumbnailDeleteEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  // GetThumbSelection accepts a null document and answers null, so doc needs no test of its own.
  // ThumbSelCanDelete then checks the permission and that a page would remain.
  YSThumbSelectionData* selection = GetThumbSelection(doc);
  return selection && ThumbSelCanDelete(doc, selection) ? 1 : 0;
}

void ThumbnailDeleteExecute(void*)
{
  // Acts on whatever selection the document has; that it is a thumbnail selection is tested in
  // ThumbnailDeleteEnabled. For pages the request ends in ThumbSelDelete, which asks the user
  // first.
  if (const DVDoc doc = DVAppGetActiveDoc())
    DVDocDeleteSelection(doc);
}
