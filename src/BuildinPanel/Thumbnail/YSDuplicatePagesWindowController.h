// The duplicate pages dialog.
#pragma once

#include <folvane/notify.h>

#include <cstdint>

class YSDuplicatePagesWindowController {
public:
  YSDuplicatePagesWindowController();
  ~YSDuplicatePagesWindowController();

  // 1 after OK, 0 after Cancel or the close box, -1001 without a document.
  int64_t runModal(DVDoc doc);
};
