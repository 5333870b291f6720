/*
 * Puts the service's commands into the menu of a tool button and decides when each one shows or
 * can run. AddDocuSignButton builds the menu with the titles of that moment; later the state
 * procedures also rewrite the account and upload titles, so asking for an item's state is what
 * keeps its text current. The void* procedures only adapt the shared functions to the menu's
 * signatures. All state comes from the account and the active document.
 */
#include "CommandUI/YDocuSign.h"

#include "CommandUI/YSBasicCommands.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSPortfolioPrintProcs.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PDF/NoThrow.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>

namespace {

void setItemTitle(void* item, const QString& title)
{
  DVMenuItemSetTitle(static_cast<_t_DVMenuItem>(item), title.toUtf8().constData());
}

// One item of the button's menu, its procedures given the item itself.
void appendItem(_t_DVMenu menu, const char* name, const QString& title, DVComputeStateProc enabled,
                DVComputeStateProc visible, DVExecuteProc execute)
{
  _t_DVMenuItem item =
      DVMenuItemNew(title.toUtf8().constData(), name, nullptr, 0, 0, 0, nullptr, {});
  // The state procedures get the item as client data because some of them rewrite its title; the
  // execute procedures ignore theirs and get null.
  if (enabled)
    DVMenuItemSetComputeEnabledProc(item, enabled, item);
  if (visible)
    DVMenuItemSetComputeVisibleProc(item, visible, item);
  if (execute)
    DVMenuItemSetExecuteProc(item, execute, nullptr);
  DVMenuAddMenuItem(menu, item, 9999);
  // Gives up the reference from DVMenuItemNew, only after the menu has taken the item.
  DVMenuItemRelease(item);
}

// A member shown inside a portfolio's tab, by the portfolio's own records
// or by the document model's.
bool isPortfolioMember(DVDoc doc)
{
  // The document model may know no such document, so member is tested for null before its hook is
  // asked.
  YSDoc* member = YSDoc::fromDVDoc(doc);
  return YSIsInPackage(doc) || (member && YSDocHooks::isInPackage(member));
}

} // namespace

QString GetDocuSignUploadString()
{
  DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return YSLocalized("IDS_DOCUSIGN_UPLOAD_NONE");
  DUText name = DUTextNew();
  DVDocGetFileName(doc, name);
  // Converted to a QString before the text it came from is destroyed.
  const QString file = NSStringFromASText(name);
  DUTextDestroy(name);
  return YSLocalizedFormat("IDS_DOCUSIGN_UPLOAD", {file});
}

bool CanDocuSignUploadExecute()
{
  DVDoc doc = DVAppGetActiveDoc();
  DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  // A token alone names no account to post to: the user information must be in.
  if (!pd || !YDocuSignHasUserInfo())
    return false;
  // XFA forms, portfolios and their members, and encrypted or secured documents are refused. The
  // checks need a real document, hence the early return above.
  return !nPDDocIsXFA(pd) && !YuPDDocIsPackage(pd) && !isPortfolioMember(doc) &&
         !YuIsDRPEncrypted(pd) && !nPDDocGetSecurityData(pd);
}

void sDocuSignLoginExecute(void*)
{
  DocuSignLoginExecute();
}

void sDocuSignUploadExecute(void*)
{
  DocuSignUploadExecute();
}

void sDocuSignLogoutExecute(void*)
{
  DocuSignLogoutExecute();
}

DUBool sDocuSignLoginVisible(void*)
{
  return CanDocuSignLoginExecute() ? 1 : 0;
}

DUBool sDocuSignLogoutVisible(void*)
{
  return CanDocuSignLogoutExecute() ? 1 : 0;
}

DUBool sDocuSignAccountEnabled(void*)
{
  // The account line is a label: always disabled and added without an execute procedure.
  return 0;
}

DUBool sDocuSignAccountVisible(void* item)
{
  if (!CanDocuSignAccountExecute())
    return 0;
  // Renewed here because the name arrives after the menu was built, with the user information.
  setItemTitle(item, GetDocuSignAccountString());
  return 1;
}

DUBool sDocuSignUploadEnabled(void* item)
{
  // Set even when the item ends up disabled, so that it still names the active document or says
  // that there is none.
  setItemTitle(item, GetDocuSignUploadString());
  return CanDocuSignUploadExecute() ? 1 : 0;
}

void AddDocuSignButton()
{
  const YSButtonRow row{"Docusign", "icon_docusign_32", "DocuSign", "IDS_DOCUSIGN_HELP", nullptr,
                        nullptr};
  _t_DVToolButton button = YSMakeToolButton(row);

  _t_DVMenu menu = DVMenuNew("", "menuDocusign", {});
  // Sign-in and sign-out test the same token in opposite ways, so one of the two shows at a time.
  appendItem(menu, "DocusignLogin", GetDocuSignLoginString(), nullptr, &sDocuSignLoginVisible,
             &sDocuSignLoginExecute);
  appendItem(menu, "DocusignAccount", GetDocuSignAccountString(), &sDocuSignAccountEnabled,
             &sDocuSignAccountVisible, nullptr);
  appendItem(menu, "DocusignLogout", GetDocuSignLogoutString(), nullptr, &sDocuSignLogoutVisible,
             &sDocuSignLogoutExecute);
  appendItem(menu, "-", QStringLiteral("-"), nullptr, nullptr, nullptr);
  appendItem(menu, "DocusignUpload", GetDocuSignUploadString(), &sDocuSignUploadEnabled, nullptr,
             &sDocuSignUploadExecute);
  DVToolButtonSetMenu(button, menu);
  // Released once the button has the menu, as the items are once the menu has them.
  DVMenuRelease(menu);
  DVToolBarAddButton(DVAppGetToolBar(), button, 0, nullptr);
}
