// The File commands of the viewer menu bar, the Pages buttons of the
// application tool bar, the tab bar's context menu and the Print item of
// the page-view context menus. Scripts and plug-ins find them by name.
#pragma once

#include "Menu/DVMenuTypes.h"

void InitFileMenu();
void InitDocumentToolBar();
// Built on the first call and kept for the run.
_t_DVMenu GetTabBarPopupMenu();
void AddPrintMenuItem(_t_DVMenu menu);
// A yes/no question the user can switch off under alertName; true to go on.
// Only Yes with the box ticked stores the answer.
bool AlertConfirm(const char* alertName, const char* messageKey);

// Procedures, called with null client data; some are called directly by
// the application menu and the frame.
DUBool FileOpenEnabled(void*);
void FileOpenExecute(void*);
DUBool CreateBlankPDFEnabled(void*);
void CreateBlankPDFExecute(void*);
DUBool FileCloseEnabled(void*);
void FileCloseExecute(void*);
DUBool FileCloseAllEnabled(void*);
void FileCloseAllExecute(void*);
DUBool FileSaveEnabled(void*);
void FileSaveExecute(void*);
DUBool SaveAsEnabled(void*);
void SaveAsExecute(void*);
DUBool FileSaveAllEnabled(void*);
void FileSaveAllExecute(void*);
DUBool PrintEnabled(void*);
DUBool PrintVisible(void*);
void PrintExecute(void*);
DUBool PageViewPrintEnabled(void*);
void PageViewPrintExecute(void*);
DUBool PrintAllEnabled(void*);
void PrintAllExecute(void*);
DUBool PrintPortofioEnabled(void*);
DUBool PrintPortofioCurrentDocumentEnabled(void*);
DUBool PrintPortofioSelectedDocumentEnabled(void*);
DUBool PrintPortofioEntireDocumentEnabled(void*);
void PrintPortofioCurrentDocumentExecute(void*);
void PrintPortofioSelectedDocumentExecute(void*);
void PrintPortofioEntireDocumentExecute(void*);
DUBool OpenInNewInstanceEnabled(void*);
void OpenInNewInstanceExecute(void*);
DUBool QuitEnabled(void*);
void QuitExecute(void*);
void DocuSignSendExecute(void*);
