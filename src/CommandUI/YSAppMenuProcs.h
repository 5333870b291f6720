// The procedures behind the application's visible menus: revisions and
// sharing through outside function tables, buttons outside plug-ins add,
// revert, the properties dialog and the help pages. Enable procedures
// answer whether the command can run now; execute procedures do nothing
// when it cannot.
#pragma once

class QString;

bool SaveRevisionEnabled();
void SaveRevisionExecute();
bool OpenRevisionEnabled();
void OpenRevisionExecute();

bool CanRevertToLastSave();
void RevertToLastSave();

bool CanMakePDFSearchableExecute();
void MakePDFSearchableExecute();
bool CanReduceFileSizeExecute();
// Both run an outside command: enabled only while it is there.
bool CanReduceFileSize();
void ReduceFileSizeExecute();
bool CanShowSearch();
void ShowSearch();
bool CanShowCheckSpelling();
void ShowCheckSpelling();

bool CanShowDocumentProperties();

bool CanMailAsDocument();
void MailAsDocument();
bool CanMailAsFlatten();
void MailAsFlatten();
bool CanSendToMessages();
void SendToMessages();
bool CanSendToAirDrop();
void SendToAirDrop();
bool CanSendToNotes();
void SendToNotes();

// Navigation panels of the active document by name; executing shows a
// hidden panel and hides a shown one.
bool navigationPanelEnabled(const QString& name);
bool navigationPanelMarked(const QString& name);
void navigationPanelExecute(const QString& name);
// Panel and recent-document items are always shown.
bool navigationPanelVisible(const QString& name);
bool organizerPanelVisible();
bool CanOpenRecentDocument();

bool organizerPanelEnabled();
bool organizerPanelMarked(const QString& name);
void organizerPanelExecute(const QString& name);

// Help opens the help address the build names, else the help page shipped
// with the program (<resources>/help/index.html), as the online
// documentation does. The product's web pages open the addresses the build
// names (Info.json: HelpURL, PrivacyURL, ProductInformationURL,
// OnlineShopURL, ProductSupportURL); an item without one is not shown and
// opening it does nothing.
QString HelpPagePath();
bool CanShowHelp();
bool HasProductAddresses();
bool HasPrivacyAddress();
bool HasProductInformationAddress();
bool HasOnlineShopAddress();
bool HasProductSupportAddress();
void ShowHelpURL();
void ShowPrivacy();
void ShowProductInformation();
void ShowOnlineDocumentation();
void ShowOnlineShop();
void ShowProductSupport();

// The outside tables are kept once found; tests that withdraw a served
// table forget them so that the next use looks again.
void ForgetMenuOutsideTables();
