// Installs the shared document helpers into the document model and the
// viewer layer: the viewer-side permission check, the initial view mode,
// the document scripts, and fitting and centring the frame window.
#pragma once

void AppInstallDocumentHelpers();
