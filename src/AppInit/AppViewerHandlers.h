// Installs the viewer layer's handler registries where the page view and
// the document model call them: the annotation handlers behind the page
// view's event hub.
#pragma once

void AppInstallViewerHandlers();
