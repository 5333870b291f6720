/* PDF text bytes straight from UTF-16 units, for values too large to go
 * through a DUText first. */
#ifndef FOLVANE_DUTEXT16_H
#define FOLVANE_DUTEXT16_H

#include "types.h"

FOLVANE_BEGIN_DECLS

/* Owned: free with DUfree. The bytes DUTextGetDDTextCopy answers for a text
 * made by DUTextFromSizedUnicode(units, DU_UTF16HOST, 2 * count), without
 * that text. Null units with a count or a negative count raise 0x40000002.
 * lengthOut may be null. */
FOLVANE_API char* DUUnicodeGetDDTextCopy(const uint16_t* units, int32_t count, int32_t* lengthOut);

FOLVANE_END_DECLS

#endif
