// Cloud providers may report sign-ins on any thread; the views act on them
// on the main thread only.
#pragma once

#include <functional>

// Runs call now on the main thread, else queues it there.
void YStartRunOnMainThread(std::function<void()> call);
