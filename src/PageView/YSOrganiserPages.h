// The page organiser's page operations and the rule that tells whether a
// move drop would leave the dragged pages where they are.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <vector>

// Moves the pages, in their old order, directly after the page that was
// target (the front for a negative target), in one engine move; undo
// cleared. An engine error is shown; pages already moved stay moved.
void __MovePages(DVDoc doc, const std::vector<int32_t>& pages, int32_t target);

// Whether dropping the ascending pages of the same document at the
// insertion page (before it when before is set) keeps every page in place.
bool YSOrganiserDropIsNoOp(const std::vector<int32_t>& pages, int64_t insertPos, bool before);
