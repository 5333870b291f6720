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

/* Owned: close with DUStmClose. A read stream giving the same bytes as
 * DUUnicodeGetDDTextCopy (without the two zero bytes after them), made a
 * block at a time as they are read; the units are read in place and must
 * outlive the stream. *lengthOut: how many bytes the stream gives. Null when
 * the units hold a lone surrogate (DUUnicodeGetDDTextCopy answers for them).
 * Null units with a count, a negative count or a null lengthOut raise
 * 0x40000002. */
FOLVANE_API DUStm DUUnicodeDDTextStmOpen(const uint16_t* units, int32_t count, int32_t* lengthOut);

FOLVANE_END_DECLS

#endif
