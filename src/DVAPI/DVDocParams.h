// The parameter records of the document API: opening, save as and
// printing. Plug-ins fill them, so every layout is fixed; fields that
// nothing here reads are named by their offset.
#pragma once

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVWindowHandle.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// Declaring these four types is enough, because the records below hold them by pointer and their
// size never enters a layout.
struct _t_DVDocViewDef;
struct _t_DVDocPrintTileData;
struct _t_DVDocPrintRasterizeData;
struct _t_DVDocPrintOverrideData;
struct _t_DVDocPrintNupData;

// Accepted by the opening functions and handed on; no field is read.
struct _t_DVDocOpenParams {
  // Eight bytes, so the next field starts at offset 8. The declarations assume 8-byte pointers and
  // handles throughout.
  uint64_t size;
  uint16_t u8;
  // The field before it ends at 10, and two more bytes bring the rectangle to offset 12.
  uint8_t pad10[2];
  // Takes 16 bytes, from 12 up to u28.
  DVRect rect12;
  uint16_t u28;
  uint16_t u30;
  uint16_t u32;
  // Written out so the gap before the pointer stays visible: 34 + 6 = 40, a multiple of eight.
  uint8_t pad34[6];
  const char* string40;
  void* pointer48;
  uint16_t u56;
  uint8_t pad58[6];
  DVDoc doc64;
  uint16_t u72;
  uint16_t u74;
  uint16_t u76;
  uint8_t pad78[2];
  const char* string80;
  uint16_t u88;
  uint8_t pad90[6];
  _t_DVDocViewDef* viewDef96;
  uint16_t u104;
  uint8_t pad106[6];
  void* proc112;
  DUCab cab120;
  uint16_t u128;
  // Tail padding: 130 + 6 = 136, which keeps the size a multiple of eight as the pointer members
  // require.
  uint8_t pad130[6];
};
// These checks turn a changed type, order or padding into a build error. Without them a plug-in
// built against the old layout would fill the wrong bytes. Change a field only if each offset
// below still holds.
static_assert(sizeof(_t_DVDocOpenParams) == 136);
static_assert(offsetof(_t_DVDocOpenParams, u8) == 8);
static_assert(offsetof(_t_DVDocOpenParams, rect12) == 12);
static_assert(offsetof(_t_DVDocOpenParams, u28) == 28);
static_assert(offsetof(_t_DVDocOpenParams, u30) == 30);
static_assert(offsetof(_t_DVDocOpenParams, u32) == 32);
static_assert(offsetof(_t_DVDocOpenParams, string40) == 40);
static_assert(offsetof(_t_DVDocOpenParams, pointer48) == 48);
static_assert(offsetof(_t_DVDocOpenParams, u56) == 56);
static_assert(offsetof(_t_DVDocOpenParams, doc64) == 64);
static_assert(offsetof(_t_DVDocOpenParams, u72) == 72);
static_assert(offsetof(_t_DVDocOpenParams, u74) == 74);
static_assert(offsetof(_t_DVDocOpenParams, u76) == 76);
static_assert(offsetof(_t_DVDocOpenParams, string80) == 80);
static_assert(offsetof(_t_DVDocOpenParams, u88) == 88);
static_assert(offsetof(_t_DVDocOpenParams, viewDef96) == 96);
static_assert(offsetof(_t_DVDocOpenParams, u104) == 104);
static_assert(offsetof(_t_DVDocOpenParams, proc112) == 112);
static_assert(offsetof(_t_DVDocOpenParams, cab120) == 120);
static_assert(offsetof(_t_DVDocOpenParams, u128) == 128);

// DVDocDoSaveAsWithParams reads pdfOnly, filterID, useDefaults and openFile, and ignores the rest.
// A zero-filled record is valid: it asks for no filter, no default name and no opening afterwards.
struct _t_DVDocSaveParams {
  uint64_t size; // not examined
  uint16_t u8;
  // Passed on inverted, as pdfOnly == 0, so a zero-filled record offers more filters rather than
  // fewer.
  DUBool pdfOnly; // zero also offers the from-PDF conversion filters
  uint8_t pad12[4];
  const char* filterID; // null: no conversion filter
  // This flag and openFile are tested as whole 16-bit values, so 0x0100 counts as set here, unlike
  // flags of which only the low byte is read.
  DUBool useDefaults;   // save under the default name without asking
  DUBool openFile;      // open the saved file afterwards
  uint8_t pad28[4];
};
// The last flag ends at 28, and four bytes of padding round the record up to 32.
static_assert(sizeof(_t_DVDocSaveParams) == 32);
static_assert(offsetof(_t_DVDocSaveParams, u8) == 8);
static_assert(offsetof(_t_DVDocSaveParams, pdfOnly) == 10);
static_assert(offsetof(_t_DVDocSaveParams, filterID) == 16);
static_assert(offsetof(_t_DVDocSaveParams, useDefaults) == 24);
static_assert(offsetof(_t_DVDocSaveParams, openFile) == 26);

// Page subsets of _t_DVDocPrintParams::pageSubset.
enum : int32_t { kDVPrintAllPages = -3, kDVPrintOddPagesOnly = -4, kDVPrintEvenPagesOnly = -5 };

// Page numbers are zero-based; -1 leaves an end open.
struct _t_DVDocPrintParams {
  // DVDocPrintPagesWithParams takes the record as const but hands the bridge a writable pointer,
  // so pass a record that was not itself defined const.
  uint64_t size; // not examined
  DUBool interactive;
  uint16_t u10;
  int32_t firstPage;
  int32_t lastPage;
  int32_t i20;
  uint16_t u24;
  DUBool shrinkToFit;
  uint32_t u28;
  DUPathName path32;
  void* printer40;
  uint16_t u48;
  // Closes the gap before the 4-byte aligned rectangle: 50 + 2 = 52, and the rectangle then ends
  // at 68.
  uint8_t pad50[2];
  DVRect rect52;
  uint16_t u68;
  uint16_t u70;
  uint16_t u72;
  int16_t i74;
  int16_t i76;
  uint8_t pad78[2];
  uint32_t u80;
  uint8_t pad84[4];
  // May be null, which skips the range check. Otherwise it must point to at least numPageRanges
  // entries, since the check reads that many. Either end of an entry may be the larger one.
  _t_DDPageRange* pageRanges;
  // Zero means no ranges even when the array is set. A negative count is refused only when the
  // array is not null, because the null test comes first.
  int16_t numPageRanges;
  uint16_t u98;
  DUBool printAsImage;
  uint16_t u102;
  DUBool reverse;
  uint8_t pad106[2];
  // Takes the negative values of the enum above. Zero is none of them, so a zero-filled record
  // does not name a subset.
  int32_t pageSubset;
  int32_t i112;
  // 256 bytes, so the next field starts at 116 + 256 = 372.
  char chars116[256];
  int16_t i372;
  uint8_t pad374[2];
  _t_DVDocPrintTileData* tileData376;
  _t_DVDocPrintRasterizeData* rasterizeData384;
  _t_DVDocPrintOverrideData* overrideData392;
  _t_DUFixedRect* rect400;
  DDOCContext ocContext408;
  // 256 two-byte units take 512 bytes: 416 + 512 = 928.
  uint16_t chars416[256];
  int16_t i928;
  uint8_t pad930[2];
  uint32_t u932;
  _t_DVDocPrintNupData* nupData936;
  int32_t i944;
  uint16_t u948;
  uint8_t pad950[2];
  DVWindow window952;
  // Ends the record exactly at 960 + 256 = 1216, a multiple of eight, so no tail padding is
  // needed.
  char chars960[256];
};
// As with the opening record, a field that moves must fail here rather than at run time in a
// plug-in.
static_assert(sizeof(_t_DVDocPrintParams) == 1216);
static_assert(offsetof(_t_DVDocPrintParams, interactive) == 8);
static_assert(offsetof(_t_DVDocPrintParams, u10) == 10);
static_assert(offsetof(_t_DVDocPrintParams, firstPage) == 12);
static_assert(offsetof(_t_DVDocPrintParams, lastPage) == 16);
static_assert(offsetof(_t_DVDocPrintParams, i20) == 20);
static_assert(offsetof(_t_DVDocPrintParams, u24) == 24);
static_assert(offsetof(_t_DVDocPrintParams, shrinkToFit) == 26);
static_assert(offsetof(_t_DVDocPrintParams, u28) == 28);
static_assert(offsetof(_t_DVDocPrintParams, path32) == 32);
static_assert(offsetof(_t_DVDocPrintParams, printer40) == 40);
static_assert(offsetof(_t_DVDocPrintParams, u48) == 48);
static_assert(offsetof(_t_DVDocPrintParams, rect52) == 52);
static_assert(offsetof(_t_DVDocPrintParams, u68) == 68);
static_assert(offsetof(_t_DVDocPrintParams, u70) == 70);
static_assert(offsetof(_t_DVDocPrintParams, u72) == 72);
static_assert(offsetof(_t_DVDocPrintParams, i74) == 74);
static_assert(offsetof(_t_DVDocPrintParams, i76) == 76);
static_assert(offsetof(_t_DVDocPrintParams, u80) == 80);
static_assert(offsetof(_t_DVDocPrintParams, pageRanges) == 88);
static_assert(offsetof(_t_DVDocPrintParams, numPageRanges) == 96);
static_assert(offsetof(_t_DVDocPrintParams, u98) == 98);
static_assert(offsetof(_t_DVDocPrintParams, printAsImage) == 100);
static_assert(offsetof(_t_DVDocPrintParams, u102) == 102);
static_assert(offsetof(_t_DVDocPrintParams, reverse) == 104);
static_assert(offsetof(_t_DVDocPrintParams, pageSubset) == 108);
static_assert(offsetof(_t_DVDocPrintParams, i112) == 112);
static_assert(offsetof(_t_DVDocPrintParams, chars116) == 116);
static_assert(offsetof(_t_DVDocPrintParams, i372) == 372);
static_assert(offsetof(_t_DVDocPrintParams, tileData376) == 376);
static_assert(offsetof(_t_DVDocPrintParams, rasterizeData384) == 384);
static_assert(offsetof(_t_DVDocPrintParams, overrideData392) == 392);
static_assert(offsetof(_t_DVDocPrintParams, rect400) == 400);
static_assert(offsetof(_t_DVDocPrintParams, ocContext408) == 408);
static_assert(offsetof(_t_DVDocPrintParams, chars416) == 416);
static_assert(offsetof(_t_DVDocPrintParams, i928) == 928);
static_assert(offsetof(_t_DVDocPrintParams, u932) == 932);
static_assert(offsetof(_t_DVDocPrintParams, nupData936) == 936);
static_assert(offsetof(_t_DVDocPrintParams, i944) == 944);
static_assert(offsetof(_t_DVDocPrintParams, u948) == 948);
static_assert(offsetof(_t_DVDocPrintParams, window952) == 952);
static_assert(offsetof(_t_DVDocPrintParams, chars960) == 960);
