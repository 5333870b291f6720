// The built-in preference pages: the type "General" with its seven pages,
// registered once at start-up like the pages of plug-ins.
#pragma once

#include "Common/YSHookRegistry.h"

#include <folvane/types.h>

#include <memory>

class YSPrefViewController;

void InitPrefsPage();

namespace YSPrefsPageHooks {

// Makes the view controller of a built-in page by its name ("Startup",
// "PageDisplay", ...). The preferences window installs it. Missing, and
// for a null answer: the page is empty.
inline YSHook<std::unique_ptr<YSPrefViewController>(const char* pageName)> makeController{
    "PrefsPage.makeController"};

} // namespace YSPrefsPageHooks

// The page procedures of the handler records; the view is the YSPrefView
// that Create answered.
void* StartupPageCreate(void*);
DUBool StartupPageCheckData(void* view);
DUBool StartupPageUpdateData(void* view);
void* DisplayPageCreate(void*);
DUBool DisplayPageCheckData(void* view);
DUBool DisplayPageUpdateData(void* view);
void* GridPageCreate(void*);
DUBool GridPageCheckData(void* view);
DUBool GridPageUpdateData(void* view);
void* IdentityPageCreate(void*);
DUBool IdentityPageCheckData(void* view);
DUBool IdentityPageUpdateData(void* view);
void* FullScreenPageCreate(void*);
DUBool FullScreenPageCheckData(void* view);
DUBool FullScreenPageUpdateData(void* view);
void* MiscPageCreate(void*);
DUBool MiscPageCheckData(void* view);
DUBool MiscPageUpdateData(void* view);
void* RecentFilesPageCreate(void*);
DUBool RecentFilesPageCheckData(void* view);
// Stores the page, then lets the recent list follow its new maximum; true
// whatever the page answered.
DUBool RecentFilesPageUpdateData(void* view);
