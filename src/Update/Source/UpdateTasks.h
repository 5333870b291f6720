// What the update manager keeps while a check or a download runs.
#pragma once

#include "Update/Source/UpdateError.h"

#include <memory>
#include <optional>

class CheckUpdateEvent;
class DownloadEvent;

struct CheckUpdateTask {
  bool bForceCheck = false; // skip the once-a-day rule
  bool bSyncServer = true;  // fetch the description rather than use the stored one
  bool canceled = false;
  qint32 stage = 0;
  // Held weakly: the window is deleted when its run ends, and a receiver
  // that is gone gets nothing instead of a call into freed memory.
  std::weak_ptr<CheckUpdateEvent> event;
  std::optional<UpdateError> error;

  bool HasError() const { return error && error->hasError(); }
};

struct DownloadTask {
  bool canceled = false;
  std::weak_ptr<DownloadEvent> event;
  std::optional<UpdateError> error;
  // The detached signature comes first, then the package.
  bool signatureFetched = false;

  bool HasError() const { return error && error->hasError(); }
};
