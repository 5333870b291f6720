// The "General" selection server: the select tool's selections wrap a
// text, authoring or image selection, and this server forwards every
// request to the server of the wrapped kind.
#pragma once

#include "DVAPI/DVGeneralSelData.h"

void RegisterGeneralSelServer();
