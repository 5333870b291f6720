/*
 * Registers the attachments panel with the viewer and connects menu, toolbar and outside callers
 * to it. InitAttachmentPanel installs the callbacks and the panel handler, whose Create procedure
 * makes a new panel for a document. Menu and toolbar commands share their Enabled and Execute
 * procedures, which look up the active document's panel on each call, so no panel pointer is kept
 * here. Changes made elsewhere arrive through updateItem and ReloadAttachmentPanels, which visit
 * the panels of one document by name.
 */
#include "BuildinPanel/Attachment/AttachmentPanel.h"
#include "BuildinPanel/Attachment/AttachAdd.h"

#include "BuildinPanel/Attachment/AttachOpen.h"
#include "BuildinPanel/Attachment/AttachTarget.h"
#include "BuildinPanel/Attachment/YSAttachHistory.h"
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "BuildinPanel/Attachment/YSAttachmentPanel.h"
#include "CommandUI/YSImageNamed.h"
#include "CommandUI/YSPanelToolBar.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAttachmentPanels.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/FrameBridge.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/DVMenuPopUp.h"
#include "Package/PackageHistory.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QImage>
#include <QPoint>

namespace {

// Used for the registration and for each panel lookup here; the two must agree or no panel is
// found.
const char* const kPanelName = "Attachment";
// Page modes: nothing shown, and the attachments shown at open.
constexpr int32_t kPageModeNone = 1;
constexpr int32_t kPageModeAttachments = 7;
constexpr int32_t kPermObjDoc = 1;
constexpr int32_t kPermModify = 4;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// AttachmentPanelCreate hands the panel out as a QWidget pointer, so the void pointer must be
// turned back into that same type before the checked cast. A null view or a widget of another
// class gives null.
YSAttachmentPanel* asPanel(void* view)
{
  return view ? qobject_cast<YSAttachmentPanel*>(static_cast<QWidget*>(view)) : nullptr;
}

// One row of the options menu. A row without a name is a separator, and a null procedure is not
// installed.
struct Command {
  const char* name;
  const char* titleKey;
  DVComputeStateProc enabled;
  DVComputeStateProc marked;
  DVExecuteProc execute;
};

const Command kMenu[] = {
    {"AttachmentOpen", "attachment_menu_open", AttachmentOpenEnabled, nullptr,
     AttachmentOpenExecute},
    {"AttachmentSave", "attachment_menu_save", AttachmentSaveEnabled, nullptr,
     AttachmentSaveExecute},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {"AttachmentAdd", "attachment_menu_add", AttachmentAddEnabled, nullptr, AttachmentAddExecute},
    {"AttachmentDelete", "attachment_menu_delete", AttachmentDeleteEnabled, nullptr,
     AttachmentDeleteExecute},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {"AttachmentEdit", "attachment_menu_edit", AttachmentEditEnabled, nullptr,
     AttachmentEditExecute},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {"AttachmentDefault", "attachment_menu_default", AttachmentDefaultEnabled,
     AttachmentDefaultMarked, AttachmentDefaultExecute},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {"AttachmentReset", "attachment_menu_reset", nullptr, nullptr, AttachmentResetExecute},
};

// These rows use the same procedures as the menu, so a button and its menu entry agree on when
// they are enabled. Options has none, as it shows the menu instead.
const YSPanelButton kButtons[] = {
    {"AttachmentOpen", "panel_open_attachment_32", "attachment_toolbar_help_open",
     AttachmentOpenEnabled, AttachmentOpenExecute},
    {"AttachmentSave", "panel_save_attachment_32", "attachment_toolbar_help_save",
     AttachmentSaveEnabled, AttachmentSaveExecute},
    {"AttachmentAdd", "panel_add_32", "attachment_toolbar_help_add", AttachmentAddEnabled,
     AttachmentAddExecute},
    {"AttachmentDelete", "panel_delete_32", "attachment_toolbar_help_delete",
     AttachmentDeleteEnabled, AttachmentDeleteExecute},
    {"AttachmentOptions", "panel_options_32", "attachment_toolbar_help_option", nullptr, nullptr},
};

_t_DVToolBar makeToolBar()
{
  // Every panel's Options button shows the one shared menu.
  return YSMakePanelToolBar("AttachmentPanelToolBar", kButtons, [](const char*) {
    auto menu = static_cast<_t_DVMenu>(GetAttachmentOptionsMenu());
    DVMenuAcquire(menu);
    return menu;
  });
}

void updateItem(DVDoc doc, DabObj fileSpec)
{
  // The lambda captures nothing so that it can serve as a plain callback; fileSpec travels by
  // address instead. Returning 1 goes on to the next panel.
  DVDocEnumNavigationPanel(
      doc, DUAtomFromString(kPanelName), 0,
      [](DVPanelView view, void* data) -> DUBool {
        if (YSAttachmentPanel* panel = asPanel(view))
          panel->updateAttachItemByFSObj(*static_cast<DabObj*>(data));
        return 1;
      },
      &fileSpec);
}

void addThroughPanel(DVDoc doc, DUPathName* paths, int16_t count)
{
  // A negative count becomes 0 before the change to unsigned, where -1 would turn into 65535.
  // Without a panel nothing is added.
  if (YSAttachmentPanel* panel = asPanel(DVDocGetPanel(doc, DUAtomFromString(kPanelName))))
    panel->addAttachment(paths, count > 0 ? uint16_t(count) : 0);
}

void reloadDoc(DVDoc doc)
{
  ReloadAttachmentPanels(DVDocGetDDDoc(doc), nullptr);
}

void openAnnot(DVDoc doc, DDAnnot annot, int32_t pageNum)
{
  CallInEngineFrame([&] {
    DDDoc pdDoc = DVDocGetDDDoc(doc);
    if (!DDDocFilterAuthorize(pdDoc))
      return;
    DDPage page = DDDocAcquirePage(pdDoc, pageNum);
    int32_t index = -1;
    // An inner frame, so that a raise here still lets the page be released; index then stays -1.
    CallInEngineFrame([&] { index = DDPageGetAnnotIndex(page, annot); });
    DDPageRelease(page);
    const YSAttachItem item(DDAnnotGetDabObj(annot), pageNum, index);
    OpenAttachFile(doc, &item);
  });
}

} // namespace

void InitAttachmentPanel()
{
  InitAttachmentUndoHandler();
  InitializePackageHistory();
  SetAttachPanelsReloadProc(&ReloadAttachmentPanels);
  // Until this is set, updates from AttachTarget.cpp reach no panel.
  SetAttachPanelUpdateProc(&updateItem);
  DVAttachmentPanelProcs entries;
  entries.add = &addThroughPanel;
  entries.reload = &reloadDoc;
  entries.openAnnot = &openAnnot;
  DVSetAttachmentPanelProcs(entries);
  _t_DVPanelHandlerRec procs{};
  procs.Create = &AttachmentPanelCreate;
  procs.GetIcon = &AttachmentPanelGetIcon;
  procs.GetHelpText = &AttachmentPanelGetHelpText;
  procs.GetOrder = &AttachmentPanelGetOrder;
  DUText title = ASTextFromString(localized("attachment_panel_title"));
  DVAppRegisterNavigationPanel(kPanelName, DUTextGetEncoded(title, DVAppGetLanguageEncoding()), 0,
                               &procs, makeToolBar());
  // Destroyed only after the registration, which was given the title's encoded form.
  DUTextDestroy(title);
}

DUBool ReloadAttachPanelEnum(void* panel, void* skip)
{
  YSAttachmentPanel* view = asPanel(panel);
  // A null skip leaves out no panel, since view is not null here; reloadDoc relies on that.
  if (view && view != skip)
    view->reloadAttachments();
  return 1;
}

void ReloadAttachmentPanels(DDDoc doc, void* skip)
{
  if (DVDoc shown = doc ? DVDocFromDDDoc(doc) : nullptr)
    DVDocEnumNavigationPanel(shown, DUAtomFromString(kPanelName), 0, &ReloadAttachPanelEnum, skip);
}

YSAttachmentPanel* GetAttachmentPanel()
{
  // Looked up afresh on each call, as the active document may change between two commands. The
  // answer is null without an active document or without a panel in it.
  const DVDoc doc = DVAppGetActiveDoc();
  return doc ? asPanel(DVDocGetPanel(doc, DUAtomFromString(kPanelName))) : nullptr;
}

void* AttachmentPanelCreate(DVDoc doc, void*, void*)
{
  auto* panel = new YSAttachmentPanel(doc);
  UpdateAttachmentPanelIcon(doc, false);
  return static_cast<QWidget*>(panel);
}

void* AttachmentPanelGetIcon()
{
  // Static, because its address is handed out and must stay valid after the return.
  static QImage icon = YSImageNamed("panel_attachments_32");
  return &icon;
}

void AttachmentPanelGetHelpText(DUText text)
{
  ASTextSetString(text, localized("attachment_panel_help"));
}

int32_t AttachmentPanelGetOrder()
{
  return 0;
}

void* GetAttachmentOptionsMenu()
{
  // Built on the first call and kept, so the titles are looked up once. Enabled and marked states
  // come instead from the procedures set on the items.
  static void* menu = [] {
    _t_DVMenu made = DVMenuNew("", "AttachmentOptions", gExtensionID);
    for (const Command& row : kMenu) {
      _t_DVMenuItem item =
          row.name ? DVMenuItemNew(localized(row.titleKey).toUtf8().constData(), row.name, nullptr,
                                   0, 0, 0, nullptr, gExtensionID)
                   : DVMenuItemNew("-", "separator", nullptr, 0, 0, 0, nullptr, gExtensionID);
      if (row.enabled)
        DVMenuItemSetComputeEnabledProc(item, row.enabled, nullptr);
      if (row.marked)
        DVMenuItemSetComputeMarkedProc(item, row.marked, nullptr);
      if (row.execute)
        DVMenuItemSetExecuteProc(item, row.execute, nullptr);
      DVMenuAddMenuItem(made, item, 9999);
      DVMenuItemRelease(item);
    }
    return static_cast<void*>(made);
  }();
  return menu;
}

void PopUpAttachmentMenu(const QPoint& globalPos)
{
  DVMenuDoPopUp(static_cast<_t_DVMenu>(GetAttachmentOptionsMenu()),
                static_cast<int16_t>(globalPos.x()), static_cast<int16_t>(globalPos.y()), 0, 0);
}

// Defines the Enabled and Execute pair of one command. Open, for instance, gives
// AttachmentOpenEnabled, which asks canOpen, and AttachmentOpenExecute, which calls open. Each
// looks for the panel itself, so Execute does nothing when the panel has gone since Enabled was
// asked.
#define ATTACHMENT_COMMAND(Name, can, act)                                                         \
  DUBool Attachment##Name##Enabled(void*)                                                          \
  {                                                                                                \
    const YSAttachmentPanel* panel = GetAttachmentPanel();                                         \
    return panel && panel->can() ? 1 : 0;                                                          \
  }                                                                                                \
  void Attachment##Name##Execute(void*)                                                            \
  {                                                                                                \
    if (YSAttachmentPanel* panel = GetAttachmentPanel())                                           \
      panel->act();                                                                                \
  }

ATTACHMENT_COMMAND(Open, canOpen, open)
ATTACHMENT_COMMAND(Save, canSave, save)
ATTACHMENT_COMMAND(Delete, canRemove, remove)
ATTACHMENT_COMMAND(Edit, canEditDesc, editDesc)

#undef ATTACHMENT_COMMAND

// Add attachment needs no row: without a panel the files go into the active
// document and a panel made later lists them.
DUBool AttachmentAddEnabled(void*)
{
  const YSAttachmentPanel* panel = GetAttachmentPanel();
  return (panel ? panel->canAdd() : AttachmentsAddable(DVAppGetActiveDoc())) ? 1 : 0;
}

void AttachmentAddExecute(void*)
{
  if (YSAttachmentPanel* panel = GetAttachmentPanel())
    panel->add();
  else
    AddAttachmentsToDocument(DVAppGetActiveDoc());
}

DUBool AttachmentDefaultEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  // Switching the page mode changes the document, so the command needs the right to modify it;
  // showing the mark below does not.
  return doc && DVDocPermRequest(doc, kPermObjDoc, kPermModify) ? 1 : 0;
}

DUBool AttachmentDefaultMarked(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  // Stays false when the engine raises, so the item is then shown without its mark.
  bool marked = false;
  if (doc)
    CallInEngineFrame(
        [&] { marked = DDDocGetPageMode(DVDocGetDDDoc(doc)) == kPageModeAttachments; });
  return marked ? 1 : 0;
}

void AttachmentDefaultExecute(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  CallInEngineFrame([&] {
    DDDoc pdDoc = DVDocGetDDDoc(doc);
    // Switches between two modes: 7 becomes 1, and anything else becomes 7. A different earlier
    // mode is not restored, so 3 goes to 7 and then to 1.
    DDDocSetPageMode(pdDoc, DDDocGetPageMode(pdDoc) == kPageModeAttachments ? kPageModeNone
                                                                            : kPageModeAttachments);
  });
}

void AttachmentResetExecute(void*)
{
  // Works on the stored preferences alone, so it needs neither panel nor document, and its menu
  // row has no enabled procedure.
  ResetAttachOpenPolicies();
}
