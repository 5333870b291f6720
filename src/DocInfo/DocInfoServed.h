// The served entries that document information implements: the
// document-properties dialog, the PDF/A checks and the metadata searches.
#pragma once

// Installs them in the viewer and product tables. Start-up calls it.
void DocInfoServeEntries();
