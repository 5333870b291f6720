// Work a launch can leave until page 1 is on screen. While a launch has a
// first page to show, deferred work queues and runs on a zero-timer after
// that page's first sharp paint; otherwise it runs at once. Whoever needs
// the work done earlier calls flush().
#pragma once

#include <functional>

namespace StartupDeferral {

// The launch will show a document's page 1: defer from now on.
void expectFirstPage();
// Whether work is being held back for page 1.
bool pending();
// Runs work now, or after page 1 when pending.
void defer(std::function<void()> work);
// Page 1 is on screen sharp, or the launch shows none after all: run the
// queue on the next event-loop turn.
void release();
// Runs the queue now, in the order deferred; ends deferral.
void flush();

} // namespace StartupDeferral
