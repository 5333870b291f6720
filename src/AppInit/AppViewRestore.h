// Binds the document model's last-view and full-screen procedures and the
// page view's panel activation to the window side.
#pragma once

void AppInstallViewRestore();
