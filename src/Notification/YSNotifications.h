// The application's own observers of documents, installed once at start-up
// and kept for the process: they date a changed document before its save,
// reconcile Info and XMP after it and hand XMP changes to the metadata
// model. Everything else observes the
// change signal (YSDocChanges.h).
#pragma once

#include <folvane/types.h>

void RegisterNotifications();
