/*
 * Defines probeOk, which returns 1 and needs only its own header.
 */
#include "Common/Ok.h"

int probeOk() { return 1; }
