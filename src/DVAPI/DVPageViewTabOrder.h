// The keyboard tab order of one page's annotations, by the page's "Tabs"
// entry: widgets first ("W"), rows ("R"), columns ("C"), structure ("S"),
// else the annotation array's order.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <vector>

// One entry of a page's annotation list in tab order.
struct YSAnnot {
  DDAnnot annot;
};

// Rows and columns are compared within ten device pixels at 100 %, through
// the page view's working-page transform. An engine error ends the order
// with what it holds by then.
std::vector<YSAnnot> DVPageViewTabOrder(DVPageView view, DDPage page);
