// The user's identity texts, kept as preferences "identity.*".
#pragma once

#include <folvane/types.h>

#include <cstdint>

// Sets text to the identity text of index (0 login name, 1 name, 2 company,
// 3 e-mail, 4 department, 5 title), empty for other indexes; answers text.
DUText DVIdentityGetText(uint32_t index, DUText text);
// Other indexes store nothing.
void DVIdentitySetText(uint32_t index, DUText text);
