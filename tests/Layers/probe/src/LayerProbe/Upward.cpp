/*
 * Adds probeOk and probeUp, 1 + 2 = 3, using headers from both Common and UIFrame.
 */
#include "Common/Ok.h"
#include "UIFrame/Up.h"

int probeUpward() { return probeOk() + probeUp(); }
