// Authentication and the permission word of a document's opening.
#pragma once

#include "dd/DocRecord.h"

#include <cstdint>

namespace folvane::dd {

// The user-password word for the /P bits of a handler revision.
uint32_t userPermissionWord(int revision, uint32_t p);
// Tries a password (null = the empty one) and answers MuPDF's bits (0
// refused, 1 none needed, 2 user, 4 owner). A refused try keeps the key of
// the earlier successful authentication.
int tryPassword(_t_DDDocRec& doc, const char* password);
// Records the outcome of a successful authentication: level, word and the
// password kept for re-binding (when it raises the level).
void acceptAuthentication(_t_DDDocRec& doc, int bits, const char* password);
// Reads the document's security into the model (after open or re-bind).
void captureSecurity(_t_DDDocRec& doc, int emptyPasswordBits);

} // namespace folvane::dd
