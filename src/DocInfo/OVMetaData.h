// Searches of a document's XMP metadata for keys: counting them in the
// packet, and listing the document-information lines that hold them.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// Occurrences of the non-empty keys in the packet text, upper-cased first
// when upperCase is set (the keys are used as given). 0 without a metadata
// stream or XMP model.
int32_t OVAppFindNumKeysInMetaData(DDDoc doc, const char** keys, int32_t keyCount,
                                   int16_t upperCase);
// The same over the document-information fields and custom values, line by
// line; each line holding a key gives one entry "<label><colon><line>".
// Answers the number of matches. lengths (may be null) receive the UTF-8
// byte lengths of the entries; each non-null buffer receives its entry
// with a terminating zero and must hold its length plus one byte;
// entryCount (may be null) receives the number of entries.
int32_t OVAppFindExportKeysInMetaData(DDDoc doc, const char** keys, int32_t keyCount,
                                      int16_t upperCase, char** buffers, int32_t* lengths,
                                      int32_t* entryCount);
