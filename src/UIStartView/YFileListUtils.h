// The file-size text of the start screen's lists.
#pragma once

#include <QString>

#include <cstdint>

class YFileListUtils {
public:
  // "1023B", "1.0KB", "1023.5KB", "1.0MB", "5.0GB": the unit changes at
  // 1,023.5 of the smaller one, so no size shows as 1024.0 of a unit.
  static QString formatFileSize(uint64_t bytes);
};
