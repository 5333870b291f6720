// The product family's image and cursor loaders by resource name. Icons
// come from the tool button images instead; these load nothing.
#pragma once

#include <cstdint>

class QCursor;
class QImage;

class CYImageLoader {
public:
  static QImage* LoadImageFromName(const char* name);
  static QImage* LoadImageFromName_i(const char* name);
  // Reads the resource folder first, as a loader would, then answers null.
  static QCursor* LoadCursorFromName(const char* name);
  static QCursor* LoadCursorFromName_i(const char* name);
};

// 1: every name parses.
int32_t ParseImageResName(const char* name);
void OVAppLoadImage(const char* name, int32_t size);
QCursor* OVAppLoadCursor(const char* name);
bool IsImageScaled();
