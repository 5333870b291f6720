/* Codes that only drawing-error lists carry. */
#pragma once

#include <folvane/errors.h>

/* The page holds more to draw than any page needs (or a resource the
 * engine will not run); what was drawn before the cut is shown. */
#define DU_ERR_PAGE_CUT ((DUErrorCode)0x40030035)
