/*
 * Defines probeUp, which returns the constant 2 and calls nothing.
 */
#include "UIFrame/Up.h"

int probeUp() { return 2; }
