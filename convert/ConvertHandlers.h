// The from-PDF conversion handlers of the bundle: plain and Unicode text,
// PNG, JPEG and TIFF images, one image per page. They register under the
// identifiers File > Export To and Save As look up.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// Setting keys of the image handlers' cabinets.
inline constexpr char kConvertResolutionKey[] = "Resolution";
inline constexpr char kConvertGrayKey[] = "Gray";
inline constexpr int32_t kConvertDefaultResolution = 150;
inline constexpr int32_t kConvertMinResolution = 12;
inline constexpr int32_t kConvertMaxResolution = 2400;

void RegisterConvertHandlers();

// The handler's Convert procedure for the identifier, for the benchmark and
// the tests that call it with a cabinet of their own; null for another.
using ConvertFromPDFProc = uint16_t (*)(DUCab settings, uint32_t flags, DDDoc doc, DUPathName path,
                                        DUFileSys fileSys, void* status, void* clientData);
struct ConvertHandlerCall {
  ConvertFromPDFProc convert = nullptr;
  void* clientData = nullptr;
};
ConvertHandlerCall ConvertHandlerFor(const char* uniqueID);
