// The application's own observers of documents, installed once at start-up
// and kept for the process: they reconcile Info and XMP after a save and
// hand XMP changes to the metadata model. Everything else observes the
// change signal (YSDocChanges.h).
#pragma once

#include <folvane/types.h>

void RegisterNotifications();
