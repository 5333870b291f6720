// The engine-side action handlers, by action type (process-wide).
#pragma once

#include <folvane/types.h>

namespace folvane::action {

// The handler registered for an action type, or null.
const _t_DDActionHandler* handlerFor(DUAtom type);

} // namespace folvane::action
