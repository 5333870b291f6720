// How the start screen opens what its recent tables show; start-up fills
// these with the application's Open dialog and recent-document opening.
#pragma once

#include "Recent/YRecentItem.h"

#include <QString>

#include <functional>

struct YRecentOpenProcs {
  // The open dialog for PDF files, starting in that folder. Missing: nothing.
  std::function<void(const QString& folder)> openFolder;
  // Opens a file entry; false when it did not open. Missing: nothing opens.
  std::function<bool(const YRecentItemPtr& entry)> openDocument;
};

void YSetRecentOpenProcs(const YRecentOpenProcs& procs);
const YRecentOpenProcs& YGetRecentOpenProcs();
