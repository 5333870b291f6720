// Queries about one page of a page view without moving the view: device
// coordinates are relative to the page view's working page, so a question
// about another page runs with that page as the working page, which comes
// back afterwards whatever the question does.
#pragma once

#include <folvane/notify.h>

#include <cstdint>
#include <functional>

// Nothing for a null handle or a page view without a layout.
void DVPageViewOnPage(DVPageView view, int32_t page, const std::function<void()>& query);
