// What the document-properties dialog asks of the document model beyond
// the viewer API: the document's page view and its cloud item. The model
// answers the cloud questions through the procedures it installs.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <functional>

class QString;

struct YDocPropDocumentProcs {
  std::function<CloudItemURL(DVDoc)> cloudURL;
  std::function<QString(const CloudItemURL&)> cloudName;
  // Offers to save a document whose security was just changed.
  std::function<void(DVDoc)> alertSetSecurityTip;
  // Whether the document is a member shown inside a portfolio's tab.
  std::function<bool(DVDoc)> inPackage;
};
// Missing procedures answer an empty URL, "" and false, and offer nothing.
void YDocPropSetDocumentProcs(const YDocPropDocumentProcs& procs);
const YDocPropDocumentProcs& YDocPropGetDocumentProcs();
void YDocPropAlertSetSecurityTip(DVDoc doc);

// The document's active page view, or null.
DVPageView YDocPropPageViewOf(DVDoc doc);
// The cloud item URL of a document that came from a cloud drive; empty
// otherwise.
CloudItemURL YDocPropCloudURL(DVDoc doc);
// The name of the cloud drive that holds the item; "" without cloud drives.
QString YDocPropCloudName(const CloudItemURL& item);
// Whether the document is a member opened from a portfolio.
bool YDocPropInPackage(DVDoc doc);
