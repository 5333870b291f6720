// What the combine entry of the outside conversion table "RARA:ConvertFile"
// is given: one record per input document.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// A UTF-8 byte string as the conversion table reads it: the bytes with a
// terminating NUL, their number without it, and the bytes allocated.
struct _t_YSByteString {
  char* data;
  uint64_t length;
  uint64_t capacity;
};
static_assert(sizeof(_t_YSByteString) == 24);
static_assert(offsetof(_t_YSByteString, data) == 0);
static_assert(offsetof(_t_YSByteString, length) == 8);
static_assert(offsetof(_t_YSByteString, capacity) == 16);

// One input of the combine entry; built and freed by the caller.
struct _t_YSCombineRecord {
  DDDoc pdDoc; // null for a portfolio member
  _t_YSByteString path;
  _t_YSByteString name;
  uint8_t isTemp; // 1 for a temporary open document
  uint8_t reserved[3];
  int32_t unused; // always 0
};
static_assert(sizeof(_t_YSCombineRecord) == 64);
static_assert(offsetof(_t_YSCombineRecord, pdDoc) == 0);
static_assert(offsetof(_t_YSCombineRecord, path) == 8);
static_assert(offsetof(_t_YSCombineRecord, name) == 32);
static_assert(offsetof(_t_YSCombineRecord, isTemp) == 56);
static_assert(offsetof(_t_YSCombineRecord, reserved) == 57);
static_assert(offsetof(_t_YSCombineRecord, unused) == 60);

// Entry 7 of "RARA:ConvertFile" version 1: the combined document (owned
// by the caller) or null. No records: a null array and 0.
using YSCombineFilesProc = DDDoc (*)(_t_YSCombineRecord** records, uint32_t count);
inline constexpr uint32_t kConvertFileCombineEntry = 7;

// Entry 1 of "RARA:ConvertFile" version 1: writes a PDF of the clipboard's
// contents at the UTF-8 path and answers it opened (the caller closes it),
// or null when there is nothing to convert.
using YSConvertClipboardProc = DDDoc (*)(const char* path);
inline constexpr uint32_t kConvertFileClipboardEntry = 1;
