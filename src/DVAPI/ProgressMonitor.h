// The application's progress monitor: one record of procedures over one
// shared progress window, a cancel query on that window, and the shims
// that drive a status-monitor record.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// Filled by the caller.
struct _t_StatusMonitorProcs {
  uint64_t size; // 56
  const _t_ProgressMonitor* progMon;
  void* progMonClientData;
  DUCancelProc cancelProc;
  void* cancelProcClientData;
  void* reportProc; // not used here
  void* reportProcClientData;
};
static_assert(sizeof(_t_StatusMonitorProcs) == 56);
static_assert(offsetof(_t_StatusMonitorProcs, size) == 0);
static_assert(offsetof(_t_StatusMonitorProcs, progMon) == 8);
static_assert(offsetof(_t_StatusMonitorProcs, progMonClientData) == 16);
static_assert(offsetof(_t_StatusMonitorProcs, cancelProc) == 24);
static_assert(offsetof(_t_StatusMonitorProcs, cancelProcClientData) == 32);
static_assert(offsetof(_t_StatusMonitorProcs, reportProc) == 40);
static_assert(offsetof(_t_StatusMonitorProcs, reportProcClientData) == 48);

// The one record, filled on first use; makes the shared window when there
// is none and writes it to clientData when given. Its procedures take that
// window as client data.
const _t_ProgressMonitor* YuGetProgressMonitor(void** clientData);
// The shared window, or null after its operation ended.
void* YuGetCurrentProgressData();
// False for null; else whether the window's Cancel was chosen.
DUBool YuIsProgressCancelled(void* progressData);

void SMBeginOperation(const _t_StatusMonitorProcs* monitor);
void SMEndOperation(const _t_StatusMonitorProcs* monitor);
void SMSetDuration(const _t_StatusMonitorProcs* monitor, int32_t duration);
void SMSetCurrValue(const _t_StatusMonitorProcs* monitor, int32_t value);
// The record's cancel procedure's answer, or 0.
DUBool SMIsCanceled(const _t_StatusMonitorProcs* monitor);
