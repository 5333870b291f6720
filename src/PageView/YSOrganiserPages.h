// The page organiser's page operations and the rule that tells whether a
// move drop would leave the dragged pages where they are.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <functional>
#include <vector>

// Moves the ascending pages, in their old order, directly after the page
// that was target (the front for a negative target); move(after, page)
// places page after after (-1: the front).
void YSOrganiserMoveOrder(const std::vector<int32_t>& pages, int32_t target,
                          const std::function<void(int32_t after, int32_t page)>& move);
// The engine form of the above on the document's pages; undo cleared.
// An engine error is shown; pages already moved stay moved.
void __MovePages(DVDoc doc, const std::vector<int32_t>& pages, int32_t target);

// Whether dropping the ascending pages of the same document at the
// insertion page (before it when before is set) keeps every page in place.
bool YSOrganiserDropIsNoOp(const std::vector<int32_t>& pages, int64_t insertPos, bool before);
