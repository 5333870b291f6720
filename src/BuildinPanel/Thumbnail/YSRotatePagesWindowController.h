// The rotate pages dialog.
#pragma once

#include <folvane/notify.h>

#include <cstdint>

class YSRotatePagesWindowController {
public:
  YSRotatePagesWindowController();
  ~YSRotatePagesWindowController();

  // 1 after OK, 0 after Cancel or the close box, -1001 without a document.
  int64_t runModal(DVDoc doc);
};
