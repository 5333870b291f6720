/*
 * Provides the File menu, the Pages buttons and the tab bar menu, with the procedures behind them.
 * Constant tables name the commands, and the Init functions turn them into items and buttons in a
 * fixed order. Enabled procedures answer from the current document or frame, and execute
 * procedures look their target up again rather than receiving it. Creating, opening and quitting
 * go to YSAppCommandHooks, saving and printing to the viewer's document calls or the print bridge.
 * Portfolio members need care throughout: saving under a new name and printing treat them
 * differently from plain documents.
 */
#include "CommandUI/YSFileCommands.h"

#include "CommandUI/YDocuSign.h"
#include "CommandUI/YSAppCommands.h"
#include "CommandUI/YSAppMenuProcs.h"
#include "CommandUI/YSCombineCommands.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSEditCommands.h"
#include "CommandUI/YSPortfolioPrintProcs.h"
#include "CommandUI/YSReadOutLoudCommands.h"
#include "Common/StringConv.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocPrint.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/DVRoutedCalls.h"
#include "DocInfo/YDocPropShow.h"
#include "Document/YSDoc.h"
#include "Menu/DVMenu.h"
#include "PDF/NoThrow.h"
#include "Print/PrintBridge.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameViewController.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>

#include <vector>

namespace {

constexpr int16_t kCommand = 4;

// Null when there is no active frame or when it is another kind of DVFrame, so callers test the
// result.
YSFrameController* activeFrame()
{
  return dynamic_cast<YSFrameController*>(DVActiveFrame());
}

// The active document, else the document of the active frame.
DVDoc docWithFallback()
{
  // The active document wins; the registry is asked only when there is none.
  if (DVDoc doc = DVAppGetActiveDoc())
    return doc;
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  return registry ? registry->currentDocument() : nullptr;
}

bool canPrint(DVDoc doc)
{
  return doc && DVDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT);
}

bool isInPackage(DVDoc doc)
{
  return YSIsInPackage(doc);
}

bool isPackage(DVDoc doc)
{
  // The null test guards DVDocGetDDDoc, since the portfolio question is put to the underlying
  // DDDoc.
  return doc && YuPDDocIsPackage(DVDocGetDDDoc(doc));
}

// The active portfolio, else the active document, else the frame's.
DVDoc activePackageDoc()
{
  return YSPackageOrSelf(docWithFallback());
}

void CreateFromFileExecute(void*)
{
  YSAppCommandHooks::newDocumentFromFile();
}

void CreateFromClipboardExecute(void*)
{
  YSAppCommandHooks::newDocumentFromClipboard();
}

void CreateFromScannerExecute(void*)
{
  YSAppCommandHooks::newDocumentFromScanner();
}

// Like scanning itself: without a scanner service there is nothing to set.
DUBool ScanSettingEnabled(void* data)
{
  return ScanToolEnabledProc(data);
}

void ScanSettingExecute(void*)
{
  YSAppCommandHooks::scanSetting();
}

void CreateFromWebExecute(void*)
{
  YSAppCommandHooks::newDocumentFromWebPage();
}

void CreatePortfolioExecute(void*)
{
  YSAppCommandHooks::newPortfolio();
}

DUBool DocPropEnabled(void*)
{
  return CanShowDocumentProperties() ? 1 : 0;
}

void DocPropExecute(void*)
{
  ShowDocumentProperties(0);
}

DUBool MailAsDocumentEnabled(void*)
{
  return CanMailAsDocument() ? 1 : 0;
}

void MailAsDocumentExecute(void*)
{
  MailAsDocument();
}

DUBool MailAsFlattenEnabled(void*)
{
  return CanMailAsFlatten() ? 1 : 0;
}

void MailAsFlattenExecute(void*)
{
  MailAsFlatten();
}

DUBool PreferencesEnabled(void*)
{
  return 1;
}

void PreferencesExecute(void*)
{
  YSAppCommandHooks::preferences();
}

DUBool CombineAllEnabled(void*)
{
  return 1;
}

// Looks the button up by name at the moment of use and does nothing when the bar has none. The
// menu commands that rely on it therefore need the create buttons to be on the tool bar first.
void runToolButton(const char* name)
{
  if (_t_DVToolButton button = DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name)))
    DVToolButtonExecute(button);
}

void CombineAllExecute(void*)
{
  // Runs the tool bar button instead of repeating its work, so the menu, the tab bar and the
  // button share one implementation.
  runToolButton("NewDocFromCombineAll");
}

// The help and web commands are on only where they have a page to show,
// so an enabled item always opens something.
DUBool HelpEnabled(void*)
{
  return CanShowHelp() ? 1 : 0;
}

DUBool ProductInfoEnabled(void*)
{
  return HasProductInformationAddress() ? 1 : 0;
}

DUBool OnlineStoreEnabled(void*)
{
  return HasOnlineShopAddress() ? 1 : 0;
}

DUBool ProductSupportEnabled(void*)
{
  return HasProductSupportAddress() ? 1 : 0;
}

void HelpExecute(void*)
{
  ShowHelpURL();
}

void ProductInfoExecute(void*)
{
  ShowProductInformation();
}

void OnlineStoreExecute(void*)
{
  ShowOnlineShop();
}

void ProductSupportExecute(void*)
{
  ShowProductSupport();
}

DUBool MakeSearchableEnabled(void*)
{
  return CanMakePDFSearchableExecute() ? 1 : 0;
}

void MakeSearchableExecute(void*)
{
  MakePDFSearchableExecute();
}

// The page feature gives the Pages buttons their commands at start-up;
// until then they stay disabled.
DUBool PagesCommandEnabled(void*)
{
  return 0;
}

DUBool PagesCommandMarked(void*)
{
  return 0;
}

void PagesCommandExecute(void*) {}

// Some commands stand here under two names, such as Properties and DocumentProperties or Exit and
// Quit, so that a lookup by either name finds an item. Change the procedures of such a pair
// together. A row of nulls is a separator, and the empty title key of ScanSetting gives an item
// without text.
const YSMenuRow kFileMenu[] = {
    {"Open", "menu_title_file_open", 'o', kCommand, &FileOpenEnabled, &FileOpenExecute},
    {"FromBlankPage", "menu_title_file_newblankpdf", 'n', kCommand, &CreateBlankPDFEnabled,
     &CreateBlankPDFExecute},
    {"CreateDocumentFromBlankPage", "menu_title_file_newblankpdf", 'n', kCommand,
     &CreateBlankPDFEnabled, &CreateBlankPDFExecute},
    {"CreateFromFile", "menu_title_file_newfromfile", 'n', kCommand, &CreateBlankPDFEnabled,
     &CreateFromFileExecute},
    {"CreateDocumentFromClipboard", "menu_title_file_newfromclipboard", 'n', kCommand,
     &CreateBlankPDFEnabled, &CreateFromClipboardExecute},
    // Scanning is on only where a scanner service answers, as on the tool bar.
    {"ScanNew", "menu_title_file_newfromscanner", 'n', kCommand, &ScanToolEnabledProc,
     &CreateFromScannerExecute},
    {"ScanSetting", "", 'n', kCommand, &ScanSettingEnabled, &ScanSettingExecute},
    {"NewFromWeb", "menu_title_file_newfromweb", 'n', kCommand, &CreateBlankPDFEnabled,
     &CreateFromWebExecute},
    {"CreatePortfolio", "menu_title_file_newportfolio", 'n', kCommand, &CreateBlankPDFEnabled,
     &CreatePortfolioExecute},
    {"Close", "menu_title_file_close", 'w', kCommand, &FileCloseEnabled, &FileCloseExecute},
    {"Properties", "menu_title_properties", 0, kCommand, &DocPropEnabled, &DocPropExecute},
    {"DocumentProperties", "menu_title_properties", 0, kCommand, &DocPropEnabled, &DocPropExecute},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
    {"Save", "menu_title_file_save", 's', kCommand, &FileSaveEnabled, &FileSaveExecute},
    {"SaveAs", "menu_title_file_saveas", 'S', kCommand, &SaveAsEnabled, &SaveAsExecute},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
    {"Print", "menu_title_file_print", 'p', kCommand, &PageViewPrintEnabled, &PageViewPrintExecute},
    {"Email", "menu_title_file_email", 0, kCommand, &MailAsDocumentEnabled, &MailAsDocumentExecute},
    {"FaxViaEmail", "menu_title_file_email_Flatten", 0, kCommand, &MailAsFlattenEnabled,
     &MailAsFlattenExecute},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
    {"Preferences", "menu_title_preferences", 0, kCommand, &PreferencesEnabled,
     &PreferencesExecute},
    {"Exit", "menu_title_file_exit", 0, kCommand, &QuitEnabled, &QuitExecute},
    {"Quit", "menu_title_file_quit", 'q', kCommand, &QuitEnabled, &QuitExecute},
};

// A null enabled procedure is allowed and leaves the command always enabled.
struct HiddenCommand {
  const char* name;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
};

// The read-aloud step adds its own hidden commands here.
void InitCombineMenu(_t_DVMenu menu)
{
  AddCombineAllMenuItem(menu);
}

// The hidden commands are split into three tables because InitFileMenu places the items of other
// features between them. Moving a row to another table changes its position in the menu.
const HiddenCommand kHiddenBeforeCombine[] = {
    {"CombineMultipleFiles", &CombineAllEnabled, &CombineAllExecute},
    {"CloseAll", &FileCloseAllEnabled, &FileCloseAllExecute},
};
const HiddenCommand kHiddenBeforeReadAloud[] = {
    {"Help", &HelpEnabled, &HelpExecute},
    {"ProductInfo", &ProductInfoEnabled, &ProductInfoExecute},
    {"OnlineStore", &OnlineStoreEnabled, &OnlineStoreExecute},
    {"ProductSupport", &ProductSupportEnabled, &ProductSupportExecute},
};
// DocuSignSend has no enabled procedure because its execute procedure decides what to do when an
// upload is not possible.
const HiddenCommand kHiddenLast[] = {
    {"MakeSearchableSettings", &MakeSearchableEnabled, &MakeSearchableExecute},
    {"MakeSearchable", &MakeSearchableEnabled, &MakeSearchableExecute},
    {"DocuSignSend", nullptr, &DocuSignSendExecute},
};

// Both client data pointers are null, so the procedures in these tables cannot depend on them.
void addHidden(_t_DVMenu menu, std::span<const HiddenCommand> rows)
{
  for (const HiddenCommand& row : rows)
    AddActionMenuItem(menu, row.name, row.enabled, row.execute, nullptr, nullptr);
}

// Pages_Insert must stay the first row, because InitDocumentToolBar takes the name of the button
// that gets the menu from there. Its execute procedure is null, so none is set and the button
// works through that menu alone.
const YSButtonRow kPagesButtons[] = {
    {"Pages_Insert", "icon_pages_insert_32", "label_pages_insert", "help_pages_insert",
     &PagesCommandEnabled, nullptr},
    {"Pages_Extract", "icon_pages_extract_32", "label_pages_extract", "help_pages_extract",
     &PagesCommandEnabled, &PagesCommandExecute},
    {"Pages_Replace", "icon_pages_replace_32", "label_pages_replace", "help_pages_replace",
     &PagesCommandEnabled, &PagesCommandExecute},
    {"Pages_Delete", "icon_pages_delete_32", "label_pages_delete", "help_pages_delete",
     &PagesCommandEnabled, &PagesCommandExecute},
    {"Pages_Rotate", "icon_pages_advanced_32", "label_pages_advanced", "help_pages_advanced",
     &PagesCommandEnabled, &PagesCommandExecute},
    {"Pages_RotateRight", "icon_pages_rotateright_32", "label_pages_rotateright",
     "help_pages_rotateright", &PagesCommandEnabled, &PagesCommandExecute},
    {"Pages_RotateLeft", "icon_pages_rotateleft_32", "label_pages_rotateleft",
     "help_pages_rotateleft", &PagesCommandEnabled, &PagesCommandExecute},
    {"Pages_Swap", "icon_pages_swap_32", "label_pages_swap", "help_pages_swap",
     &PagesCommandEnabled, &PagesCommandExecute},
    {"Pages_Duplicate", "icon_pages_duplicate_32", "label_pages_duplicate", "help_pages_duplicate",
     &PagesCommandEnabled, &PagesCommandExecute},
    {"Pages_DocumentAssembly", "icon_scroll_document_assembly_32", "label_pages_docassembly",
     "help_pages_docassembly", &PagesCommandEnabled, &PagesCommandExecute, &PagesCommandMarked},
};

DUBool AlwaysVisible(void*)
{
  return 1;
}

// These rows reuse the procedures of the File menu under names with a "Tab:" prefix, which keeps a
// lookup for "Close" apart from one for "Tab:Close". They have no shortcuts. Print is the one row
// that can disappear, when PrintVisible finds a portfolio member active.
const YSMenuRow kTabBarMenu[] = {
    {"Tab:New", "tabbar_menu_title_new", 0, 0, &CreateBlankPDFEnabled, &CreateBlankPDFExecute},
    {"Tab:Open", "tabbar_menu_title_open", 0, 0, &FileOpenEnabled, &FileOpenExecute},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
    {"Tab:Save", "tabbar_menu_title_save", 0, 0, &FileSaveEnabled, &FileSaveExecute},
    {"Tab:SaveAll", "tabbar_menu_title_saveall", 0, 0, &FileSaveAllEnabled, &FileSaveAllExecute},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
    {"Tab:CombineAll", "tabbar_menu_title_combineall", 0, 0, &CombineAllEnabled, &CombineAllExecute,
     &AlwaysVisible},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
    {"Tab:Close", "tabbar_menu_title_close", 0, 0, &FileCloseEnabled, &FileCloseExecute},
    {"Tab:CloseAll", "tabbar_menu_title_closeall", 0, 0, &FileCloseAllEnabled,
     &FileCloseAllExecute},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
    {"Tab:Print", "tabbar_menu_title_print", 0, 0, &PrintEnabled, &PrintExecute, &PrintVisible},
    {"Tab:PrintAll", "tabbar_menu_title_printall", 0, 0, &PrintAllEnabled, &PrintAllExecute},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
    {"Tab:OpenInNewInstance", "tabbar_menu_title_openinnewinstance", 0, 0,
     &OpenInNewInstanceEnabled, &OpenInNewInstanceExecute},
};

// The open documents in registry order.
std::vector<DVDoc> openDocuments()
{
  std::vector<DVDoc> docs;
  // documentAt answers null past the end, which stops the loop: with three documents, index 3 ends
  // it. The result is a list of its own, so a caller can work through it without consulting the
  // registry again.
  if (DVDocumentRegistry* registry = DVCurrentDocumentRegistry())
    for (int32_t i = 0; DVDoc doc = registry->documentAt(i); ++i)
      docs.push_back(doc);
  return docs;
}

} // namespace

DUBool FileOpenEnabled(void*)
{
  // Opening is switched off while the active document is external; QuitEnabled follows the same
  // rule.
  return DVDocIsExternal(DVAppGetActiveDoc()) ? 0 : 1;
}

void FileOpenExecute(void*)
{
  YSAppCommandHooks::openDocument();
}

DUBool CreateBlankPDFEnabled(void*)
{
  return 1;
}

void CreateBlankPDFExecute(void*)
{
  YSAppCommandHooks::newDocument();
}

DUBool FileCloseEnabled(void*)
{
  return DVAppGetActiveDoc() ? 1 : 0;
}

void FileCloseExecute(void*)
{
  // The frame closes its current tab; no document is passed to it.
  if (YSFrameController* frame = activeFrame())
    frame->closeCurrentTab();
}

DUBool FileCloseAllEnabled(void*)
{
  YSFrameController* frame = activeFrame();
  return frame && frame->numDocs() > 0 ? 1 : 0;
}

void FileCloseAllExecute(void*)
{
  if (YSFrameController* frame = activeFrame())
    frame->closeDocs();
}

DUBool FileSaveEnabled(void*)
{
  // Uses the same fallback as FileSaveExecute, so the document that enables the command is the one
  // that gets saved.
  DVDoc doc = docWithFallback();
  return doc && DVDocCanSave(doc) ? 1 : 0;
}

void FileSaveExecute(void*)
{
  if (DVDoc doc = docWithFallback())
    DVDocSave(doc);
}

DUBool SaveAsEnabled(void*)
{
  DVDoc doc = docWithFallback();
  DDDoc pdDoc = doc ? DVDocGetDDDoc(doc) : nullptr;
  // Tests the single save-as bit of the permission mask; other permissions have no influence. The
  // DDDoc is checked first because a document may be missing.
  return pdDoc && (nPDDocGetPermissions(pdDoc) & DD_PERM_SAVE_AS) ? 1 : 0;
}

void SaveAsExecute(void*)
{
  DVDoc doc = docWithFallback();
  // External documents are turned away here, since SaveAsEnabled looks at the permissions only.
  if (!doc || DVDocIsExternal(doc))
    return;
  DVDoc portfolio = YSPackageOrSelf(doc);
  // YSPackageOrSelf gives back the document itself unless it belongs to a portfolio, so equality
  // means a plain document or the portfolio itself, and one save is enough.
  if (portfolio == doc) {
    HFT_AVDocDoSaveAs(doc);
    return;
  }
  // A member shown in its portfolio's tab goes into the portfolio first;
  // then the portfolio is saved under the new name.
  if (DVDocIsModified(doc))
    HFT_AVDocDoSave(doc);
  HFT_AVDocDoSaveAs(portfolio);
}

// One tab that can be saved is enough, and the search stops there. Without a frame the tab count
// is 0 and the answer is no.
DUBool FileSaveAllEnabled(void*)
{
  YSFrameController* frame = activeFrame();
  const int32_t tabs = frame ? frame->numTabs() : 0;
  for (int32_t i = 0; i < tabs; ++i)
    if (DVDoc doc = frame->documentAt(i); doc && DVDocCanSave(doc))
      return 1;
  return 0;
}

void FileSaveAllExecute(void*)
{
  YSFrameController* frame = activeFrame();
  // The frame is tested first, so the question is not shown when there is nothing to save.
  if (!frame || !AlertConfirm("AlertPref.SaveAll", "confirm_save_all"))
    return;
  // Saving may close or reorder nothing, but read the tabs once anyway.
  std::vector<DVDoc> docs;
  for (int32_t i = 0; i < frame->numTabs(); ++i)
    if (DVDoc doc = frame->documentAt(i))
      docs.push_back(doc);
  // Each document is asked again whether it can be saved, because one savable tab enables the
  // command for the whole frame.
  for (DVDoc doc : docs)
    if (DVDocCanSave(doc))
      DVDocSave(doc);
}

DUBool PrintEnabled(void*)
{
  return canPrint(DVAppGetActiveDoc()) ? 1 : 0;
}

DUBool PrintVisible(void*)
{
  // A portfolio member hides the item instead of disabling it.
  return isInPackage(DVAppGetActiveDoc()) ? 0 : 1;
}

void PrintExecute(void*)
{
  // Tests the permission again, because a command can be run by name without its enabled state
  // having been consulted.
  if (PrintEnabled(nullptr))
    HFT_AVDocDoPrint(DVAppGetActiveDoc());
}

DUBool PageViewPrintEnabled(void* clientData)
{
  return PrintEnabled(clientData);
}

void PageViewPrintExecute(void*)
{
  if (DVDoc doc = DVAppGetActiveDoc())
    DVDocDoPrint(doc);
}

DUBool PrintAllEnabled(void*)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  // A document at index 0 means that at least one is open. Print permission is not looked at here.
  return registry && registry->documentAt(0) ? 1 : 0;
}

void PrintAllExecute(void*)
{
  if (!AlertConfirm("AlertPref.PrintAll", "confirm_print_all"))
    return;
  // Works on a copied list. With portfolio P, its open member M and plain document D, P is printed
  // entire, D is printed normally, and M gets no job of its own.
  for (DVDoc doc : openDocuments()) {
    if (isPackage(doc))
      PrintBridge_PrintPortofioEntire(doc);
    else if (!isInPackage(doc))
      DVDocDoPrint(doc);
  }
}

DUBool PrintPortofioEnabled(void*)
{
  // An active document decides alone: it must be a portfolio or a member of one. Only without an
  // active document does the frame's own document count.
  if (DVDoc doc = DVAppGetActiveDoc())
    return isInPackage(doc) || isPackage(doc) ? 1 : 0;
  YSFrameController* frame = activeFrame();
  return frame && frame->getDocument() ? 1 : 0;
}

DUBool PrintPortofioCurrentDocumentEnabled(void*)
{
  DVDoc doc = DVAppGetActiveDoc();
  // activePackageDoc returns the document itself when it is not a member, so the inequality holds
  // only while a member is active. A plain document or the portfolio's own view leaves the command
  // off.
  return doc && doc != activePackageDoc() && canPrint(doc) ? 1 : 0;
}

DUBool PrintPortofioSelectedDocumentEnabled(void*)
{
  // The package may be a plain document here, because YSPackageOrSelf passes those through; the
  // count of selected PDFs decides.
  DVDoc package = activePackageDoc();
  return package && YSPortfolioPrintHooks::selectedPDFCount(package) > 0 ? 1 : 0;
}

DUBool PrintPortofioEntireDocumentEnabled(void*)
{
  DVDoc package = activePackageDoc();
  // The null test must come first, as the permission and the DDDoc are both read from the package.
  // After that the portfolio has to be printable and hold a PDF member.
  return package && canPrint(package) && YSPortfolioPrintHooks::hasPDFMember(DVDocGetDDDoc(package))
             ? 1
             : 0;
}

void PrintPortofioCurrentDocumentExecute(void*)
{
  if (DVDoc doc = DVAppGetActiveDoc())
    PrintBridge_PrintPortofioCurrent(doc);
}

void PrintPortofioSelectedDocumentExecute(void*)
{
  PrintBridge_PrintPortofioSelected();
}

void PrintPortofioEntireDocumentExecute(void*)
{
  // Names no portfolio, unlike PrintAllExecute, which passes each one it meets.
  PrintBridge_PrintPortofioEntire(nullptr);
}

DUBool OpenInNewInstanceEnabled(void*)
{
  YSFrameController* frame = activeFrame();
  // Needs more than one document in the frame, so the last one cannot be moved out of its window.
  return DVAppGetActiveDoc() && frame && frame->numDocs() > 1 ? 1 : 0;
}

void OpenInNewInstanceExecute(void*)
{
  // Walks from the frame down to the presenter of the document on show. Every link yields null
  // when the one before it is null, so the single test of presenter below also covers frame,
  // client, controller and doc.
  YSFrameController* frame = activeFrame();
  YSFrameViewController* content = frame ? frame->frameViewController() : nullptr;
  YSClientViewController* client = content ? content->clientViewController() : nullptr;
  DocViewControllerProtocol* controller = client ? client->getCurrentDocViewController() : nullptr;
  YSFrameDocument* doc = controller ? controller->getDoc() : nullptr;
  YSDocPresenter* presenter = doc ? YSDocPresenter::of(YSDoc::fromFrameDocument(doc)) : nullptr;
  if (!presenter)
    return;
  // The document is taken out of this window before its controller is shown in the new one.
  // Controller and document were fetched earlier because the client's current controller may be
  // another one after this call.
  client->hideWithDoc(doc);
  presenter->showInNewWindow(controller, frame->window());
}

DUBool QuitEnabled(void*)
{
  return DVDocIsExternal(DVAppGetActiveDoc()) ? 0 : 1;
}

void QuitExecute(void*)
{
  YSAppCommandHooks::quit();
}

void DocuSignSendExecute(void*)
{
  // Without a possible upload the user gets a note instead, so the command always gives some
  // response.
  if (CanDocuSignUploadExecute())
    DocuSignUploadExecute();
  else
    DVAlertNote(YSLocalized("IDS_DOCUSIGN_LOGINTIP").toUtf8().constData());
}

// Asks a yes-or-no question that the user can switch off. A stored preference other than 0 counts
// as yes and no alert appears. The tick in the check box is stored only together with a yes:
// ticking it and declining changes nothing, and the question comes again next time.
bool AlertConfirm(const char* alertName, const char* messageKey)
{
  if (DVAlertGetPref(alertName) != 0)
    return true;
  // params holds just this handle, so the text has to live until the alert has returned and is
  // destroyed right after it.
  DUText message = ASTextFromString(YSLocalized(messageKey));
  _t_DVAlertParams params{};
  params.size = sizeof(params);
  params.iconType = 4;
  params.message = message;
  params.beep = 1;
  params.checkBoxShown = 1;
  params.checkBoxState = 0;
  params.buttonSet = 3;
  const int16_t answer = DVAlertWithParams(&params);
  if (message)
    nASTextDestroy(message);
  if (answer != 1)
    return false;
  // The box starts unticked, and the alert writes the user's choice back into params, so it can be
  // read only after the call.
  if (params.checkBoxState)
    DVAlertSetPref(alertName, 1);
  return true;
}

// The visible rows come first, then the hidden commands in the order of the calls, with the
// combine and read-aloud items between the tables. The menu must stay acquired until the last call
// has added its items.
void InitFileMenu()
{
  _t_DVMenu menu = YSAcquireMenubarMenu("File", YSLocalized("menu_title_file"));
  YSAppendMenuRows(menu, kFileMenu);
  addHidden(menu, kHiddenBeforeCombine);
  InitCombineMenu(menu);
  addHidden(menu, kHiddenBeforeReadAloud);
  InitReadOutLoudActMenus(menu);
  addHidden(menu, kHiddenLast);
  DVMenuRelease(menu);
}

void InitDocumentToolBar()
{
  // The buttons must be on the bar before the lookup below, which finds the Insert button by its
  // name there.
  YSAddToolButtons(kPagesButtons);
  // The Insert button drops down its menu; the page feature fills it.
  _t_DVToolButton insert =
      DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(kPagesButtons[0].name));
  _t_DVMenu menu = DVMenuNew(nullptr, "InsertPageMenu", {});
  DVToolButtonSetMenu(insert, menu);
  // The button has been given the menu by now, so the local reference can go.
  DVMenuRelease(menu);
}

// Builds the menu on the first call and returns the same handle afterwards. The static variable
// holds its reference for the life of the program, so callers must not release it.
_t_DVMenu GetTabBarPopupMenu()
{
  static _t_DVMenu menu = [] {
    _t_DVMenu made = DVMenuNew(nullptr, "TabBarMenu", {});
    YSAppendMenuRows(made, kTabBarMenu);
    return made;
  }();
  return menu;
}

void AddPrintMenuItem(_t_DVMenu menu)
{
  // Uses the procedures of the File menu's Print row under a separate name and title, so context
  // menus follow the same permission test.
  static const YSMenuRow kPrint[] = {{"PageViewPrint", "tooltip_print", 'p', kCommand,
                                      &PageViewPrintEnabled, &PageViewPrintExecute}};
  YSAppendMenuRows(menu, kPrint);
}
