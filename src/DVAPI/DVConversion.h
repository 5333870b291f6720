// Conversion handlers: records that turn other formats into PDF documents
// (to-PDF) and PDF documents into other formats (from-PDF), kept with the
// settings cabinet each supplies, in descending priority order.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// One file type description; the registry reads only the extension at its
// start (without the dot, or "*" for any file).
struct _t_DVConversionFileFilter {
  char extension[40];
};
static_assert(sizeof(_t_DVConversionFileFilter) == 40);

inline constexpr std::size_t kDVConversionIDLength = 256;
inline constexpr std::size_t kDVConversionMimeTypeLength = 256;

typedef DUCab (*DVConversionDefaultSettingsProc)(const char* uniqueID, void* clientData);
typedef void (*DVConversionSettingsDialogProc)(DUCab settings, void* clientData);
typedef uint16_t (*DVConversionToPDFConvertProc)(DUCab settings, uint32_t flags, DUPathName path,
                                                 DUFileSys fileSys, DDDoc* outDoc, void* status,
                                                 void* clientData);
typedef uint16_t (*DVConversionFromPDFConvertProc)(DUCab settings, uint32_t flags, DDDoc doc,
                                                   DUPathName path, DUFileSys fileSys, void* status,
                                                   void* clientData);
typedef uint16_t (*DVConversionStreamProc)(DUCab settings, uint32_t flags, void* a, void* b,
                                           void* c, void* d, void* clientData);

// The 336 bytes both records begin with; Convert is read in the form of
// its direction.
struct _t_DVConversionHandlerCommon {
  DUText title;
  const _t_DVConversionFileFilter* fileFilters;
  uint16_t numFileFilters;
  uint8_t pad18[6];
  uint64_t size; // 360 or 368
  char uniqueID[kDVConversionIDLength];
  int16_t flag;     // not read
  int16_t priority; // higher first
  uint8_t pad292[4];
  DVConversionDefaultSettingsProc GetDefaultSettings;
  void* reserved304;
  DVConversionSettingsDialogProc ShowSettingsDialog;
  void* Convert;
  void* clientData;
};
static_assert(sizeof(_t_DVConversionHandlerCommon) == 336);
static_assert(offsetof(_t_DVConversionHandlerCommon, numFileFilters) == 16);
static_assert(offsetof(_t_DVConversionHandlerCommon, size) == 24);
static_assert(offsetof(_t_DVConversionHandlerCommon, uniqueID) == 32);
static_assert(offsetof(_t_DVConversionHandlerCommon, priority) == 290);
static_assert(offsetof(_t_DVConversionHandlerCommon, GetDefaultSettings) == 296);
static_assert(offsetof(_t_DVConversionHandlerCommon, ShowSettingsDialog) == 312);
static_assert(offsetof(_t_DVConversionHandlerCommon, Convert) == 320);
static_assert(offsetof(_t_DVConversionHandlerCommon, clientData) == 328);

struct _t_DVConversionToPDFHandler {
  _t_DVConversionHandlerCommon common;
  const char (*mimeTypes)[kDVConversionMimeTypeLength];
  uint16_t numMimeTypes;
  uint8_t pad346[6];
  DVConversionStreamProc ConvertStream;
};
static_assert(sizeof(_t_DVConversionToPDFHandler) == 360);
static_assert(offsetof(_t_DVConversionToPDFHandler, mimeTypes) == 336);
static_assert(offsetof(_t_DVConversionToPDFHandler, numMimeTypes) == 344);
static_assert(offsetof(_t_DVConversionToPDFHandler, ConvertStream) == 352);

struct _t_DVConversionFromPDFHandler {
  _t_DVConversionHandlerCommon common;
  void* reserved336;
  uint16_t reserved344;
  uint8_t pad346[6];
  DVConversionStreamProc ConvertStream;
  DVConversionStreamProc ConvertStreamFromStructNode;
};
static_assert(sizeof(_t_DVConversionFromPDFHandler) == 368);
static_assert(offsetof(_t_DVConversionFromPDFHandler, ConvertStream) == 352);
static_assert(offsetof(_t_DVConversionFromPDFHandler, ConvertStreamFromStructNode) == 360);

typedef _t_DVConversionToPDFHandler* DVConversionToPDFHandler;
typedef _t_DVConversionFromPDFHandler* DVConversionFromPDFHandler;
typedef DUBool (*DVConversionToPDFEnumProc)(DVConversionToPDFHandler handler, void* clientData);
typedef DUBool (*DVConversionFromPDFEnumProc)(DVConversionFromPDFHandler handler, void* clientData);

// Inserted before the first kept handler of lower priority, unless one
// before that point already has the identifier.
void DVAppRegisterToPDFHandler(const _t_DVConversionToPDFHandler* handler);
void DVAppRegisterFromPDFHandler(const _t_DVConversionFromPDFHandler* handler);
void DVConversionEnumToPDFConverters(DVConversionToPDFEnumProc proc, void* clientData);
void DVConversionEnumFromPDFConverters(DVConversionFromPDFEnumProc proc, void* clientData);
// Null outside the list.
DVConversionFromPDFHandler DVGetFromPDFHandler(int32_t index);
// -1 when none.
int32_t DVGetPDFHandlerIndex(const char* uniqueID);
// The first kept from-PDF handler with the identifier, or null.
DVConversionFromPDFHandler DVConversionFromPDFHandlerWithID(const char* uniqueID);
// The kept handler's settings; null for anything but a kept handler.
DUCab DVConversionGetToPDFSetting(DVConversionToPDFHandler handler);
DUCab DVConversionGetFromPDFSetting(DVConversionFromPDFHandler handler);

// The first to-PDF handler that takes the file's extension (or "*")
// converts it; 0 when none does.
uint16_t DVConversionConvertToPDF(uint32_t flags, DUPathName path, DUFileSys fileSys, DDDoc* outDoc,
                                  void* status);
// The first to-PDF handler listing the MIME type (any case) converts.
uint16_t DVConversionConvertStreamToPDF(uint32_t flags, const char* mimeType, void* a, void* b,
                                        void* c, void* d);
// The first to-PDF handler with that extension (or "*"); null when none.
DVConversionToPDFHandler DVConversionToPDFHandlerForPath(const char* path);

uint16_t DVConversionConvertToPDFWithHandler(DVConversionToPDFHandler handler, DUCab settings,
                                             uint32_t flags, DUPathName path, DUFileSys fileSys,
                                             DDDoc* outDoc, void* status);
uint16_t DVConversionConvertFromPDFWithHandler(DVConversionFromPDFHandler handler, DUCab settings,
                                               uint32_t flags, DDDoc doc, DUPathName path,
                                               DUFileSys fileSys, void* status);
uint16_t DVConversionConvertStreamToPDFWithHandler(DVConversionToPDFHandler handler, DUCab settings,
                                                   uint32_t flags, void* a, void* b, void* c,
                                                   void* d);
uint16_t DVConversionConvertStreamFromPDFWithHandler(DVConversionFromPDFHandler handler,
                                                     DUCab settings, uint32_t flags, void* a,
                                                     void* b, void* c, void* d);
uint16_t DVConversionConvertStreamFromStructNodeWithHandler(DVConversionFromPDFHandler handler,
                                                            DUCab settings, uint32_t flags, void* a,
                                                            void* b, void* c, void* d);
