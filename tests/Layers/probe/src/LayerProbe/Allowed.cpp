/*
 * Passes on probeOk's value unchanged, so LayerProbe reaches only into Common here.
 */
#include "Common/Ok.h"

int probeAllowed() { return probeOk(); }
