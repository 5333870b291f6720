/* folvane: counts of engine handles alive, for checks that callers give back
 * what they take. Kept out of the umbrella header: only such checks include it. */
#ifndef FOLVANE_DIAGNOSTICS_H
#define FOLVANE_DIAGNOSTICS_H

#include "types.h"

FOLVANE_BEGIN_DECLS

/* Word finders alive in the process; *heldListsOut (when given) the
 * word-list counts they hold. */
FOLVANE_API int32_t DDWordFinderGetLiveCount(int32_t* heldListsOut);
/* Text selections alive in the process. */
FOLVANE_API int32_t DDTextSelectGetLiveCount(void);
/* Documents open in the process (each counted once, whatever its open count). */
FOLVANE_API int32_t DDDocGetLiveCount(void);

FOLVANE_END_DECLS

#endif
