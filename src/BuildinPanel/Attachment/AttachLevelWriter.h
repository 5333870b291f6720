// Writes one level of an attachment chain to its own file: a signed
// document gets a revision appended so that its signatures stay valid,
// any other document a full save. Raises engine errors.
#pragma once

#include <folvane/types.h>

void AttachLevelWrite(DDDoc doc);
