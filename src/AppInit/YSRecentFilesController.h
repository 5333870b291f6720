// The length of the desktop's recent-documents list: the setting
// nMaxRecentFileCount held to 0..50. One instance is made at start-up.
#pragma once

#include <cstdint>

class YSRecentFilesController {
public:
  static YSRecentFilesController& shared();
  int32_t maximumRecentDocumentCount() const;

private:
  YSRecentFilesController() = default;
};
