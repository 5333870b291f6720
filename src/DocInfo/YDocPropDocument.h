// What the document-properties dialog asks of the document model beyond
// the viewer API: the document's page view, its cloud item and whether it
// is a portfolio member. The model answers through named hooks that
// start-up installs.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "Common/YSHookRegistry.h"

class QString;

namespace YDocPropHooks {

// Missing: an empty URL, "" and false.
inline YSHook<CloudItemURL(DVDoc)> cloudURL{"DocProp.cloudURL"};
inline YSHook<QString(const CloudItemURL&)> cloudName{"DocProp.cloudName"};
// Whether the document is a member shown inside a portfolio's tab.
inline YSHook<bool(DVDoc)> inPackage{"DocProp.inPackage"};

} // namespace YDocPropHooks

// The document's active page view, or null.
DVPageView YDocPropPageViewOf(DVDoc doc);
// The cloud item URL of a document that came from a cloud drive; empty
// otherwise.
CloudItemURL YDocPropCloudURL(DVDoc doc);
// The name of the cloud drive that holds the item; "" without cloud drives.
QString YDocPropCloudName(const CloudItemURL& item);
// Whether the document is a member opened from a portfolio.
bool YDocPropInPackage(DVDoc doc);
