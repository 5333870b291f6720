// The application's handlers of engine and viewer notifications, registered
// once at start-up and kept for the process: they keep caches, views, the
// authoring selection and the undo lists in step with changes made by
// anyone, show the notices of opened documents and reconcile Info and XMP
// after a save.
#pragma once

#include <folvane/types.h>

#include <functional>

void RegisterNotifications();

// Drops a document's images from the page-image cache; null drops them all.
// Without a procedure the shared cache is used; tests set one to watch.
using YSPageCacheDropProc = std::function<void(DDDoc doc)>;
void YSSetPageCacheDropProc(YSPageCacheDropProc proc);
