// Idle procedures, called from one repeating 0.018 s timer while no modal
// dialog or pop-up is active, and deferred calls, run once later when no
// modal window is open and no other deferred call is running.
#pragma once

#include <cstdint>

using YuIdleProc = void (*)(void* clientData);

// period in ticks of 1/60 s. A null procedure or a period of 0 is ignored;
// a pair (procedure, client data) already registered keeps its period.
void YuRegisterIdleProc(YuIdleProc proc, void* clientData, uint32_t period);
void YuUnregisterIdleProc(YuIdleProc proc, void* clientData);

// May be called from any thread.
void YuDelayExecute(YuIdleProc proc, void* clientData);
void YuDelayExecuteWithTimeInterval(YuIdleProc proc, void* clientData, double interval);

// One tick of the idle timer: calls the procedures whose period has passed.
void YuRunIdleProcs();
// Seconds on a steady clock; replaced in tests. Null restores the clock.
using YuClockProc = double (*)();
void YuSetIdleClock(YuClockProc clock);
