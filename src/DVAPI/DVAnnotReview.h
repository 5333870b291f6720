// What the comment tooltip shows of a note's review: the state its state
// replies set and how many replies answer it, counted on the visible page
// that holds it.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class QString;

// The review state as shown (localized for the known states); empty when
// none, when no visible page holds the annotation or the engine raises.
QString DVAnnotReviewState(DVPageView view, DDAnnot annot);
// The "Text" replies without a state whose chain reaches the annotation; 0
// when no visible page holds it or the engine raises.
int32_t DVAnnotReplyCount(DVPageView view, DDAnnot annot);
