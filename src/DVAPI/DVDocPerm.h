// Permission requests on viewer documents: the viewer-side check, the
// container of an attached document, an XFA form's own check, then the
// engine.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// 1 when the operation on that kind of object is allowed, else 0.
DUBool DVDocPermRequest(DVDoc doc, int32_t object, int32_t operation);
DUBool DVDocPermRequest2(DVDoc doc, int32_t object, int32_t operation);

// The viewer-side check asked first; the document helpers install it.
// Without one, requests go straight on to the further checks.
using DVDocPermCheckProc = DUBool (*)(DVDoc doc, int32_t object, int32_t operation);
void DVSetDocPermCheck(DVDocPermCheckProc check);
