/*
 * Drives one shared progress window through a table of plain procedures. YuGetProgressMonitor
 * fills the table once, makes the window if there is none, and hands it out as the client data
 * that the procedures cast back. Ending the operation on that window destroys it, so its pointer
 * must be fetched again for the next operation. The SM functions forward to whatever record the
 * caller supplies and skip missing parts.
 */
#include "DVAPI/ProgressMonitor.h"

#include "Common/StringConv.h"
#include "DVAPI/DVProgressWindow.h"

#include <QString>

namespace {

_t_ProgressMonitor s_progressMonitor;
bool bMonitorInited = false;
std::unique_ptr<DVProgressWindow> s_progress;

DVProgressWindow* window(void* clientData)
{
  // The cast is unchecked: client data must be a pointer to a live DVProgressWindow.
  return static_cast<DVProgressWindow*>(clientData);
}

void ProgressBeginOperation(void* clientData)
{
  if (!clientData)
    return;
  window(clientData)->setShowCancel(true);
  window(clientData)->startAnimation(false);
}

void ProgressBeginModalOperation(void* clientData)
{
  if (!clientData)
    return;
  window(clientData)->setShowCancel(true);
  window(clientData)->startAnimation(true);
}

void ProgressEndOperation(void* clientData)
{
  if (!clientData)
    return;
  // Stopping comes first because the reset below destroys the shared window. A window that is not
  // the shared one is only stopped.
  window(clientData)->stopAnimation();
  // The next operation gets a fresh window.
  if (clientData == s_progress.get())
    s_progress.reset();
}

void ProgressSetDuration(int32_t duration, void* clientData)
{
  if (clientData)
    window(clientData)->setDuration(duration);
}

void ProgressSetCurrValue(int32_t value, void* clientData)
{
  if (clientData)
    window(clientData)->setCurrValue(value);
}

int32_t ProgressGetDuration(void* clientData)
{
  return clientData ? window(clientData)->duration() : 0;
}

int32_t ProgressGetCurrValue(void* clientData)
{
  return clientData ? window(clientData)->currValue() : 0;
}

void ProgressSetText(DUText text, void* clientData)
{
  if (clientData)
    window(clientData)->setText(NSStringFromASText(text));
}

void ProgressSetShowCancel(DUBool show, void* clientData)
{
  // Only the low byte counts: 0x0100 hides the button, 0x0001 shows it.
  if (clientData)
    window(clientData)->setShowCancel((show & 0xFF) != 0);
}

} // namespace

const _t_ProgressMonitor* YuGetProgressMonitor(void** clientData)
{
  if (!bMonitorInited) {
    // The initialiser is positional, so its order must match the record's members.
    s_progressMonitor = {
        sizeof(_t_ProgressMonitor), ProgressBeginOperation, ProgressBeginModalOperation,
        ProgressEndOperation,       ProgressSetDuration,    ProgressSetCurrValue,
        ProgressGetDuration,        ProgressGetCurrValue,   ProgressSetText,
        ProgressSetShowCancel};
    bMonitorInited = true;
  }
  if (!s_progress) {
    // Kept apart from the fill-once block: the table is reused, while the window is made anew
    // after each ended operation.
    s_progress = DVMakeProgressWindow();
    s_progress->setShowCancel(true);
  }
  if (clientData)
    *clientData = s_progress.get();
  return &s_progressMonitor;
}

void* YuGetCurrentProgressData()
{
  return s_progress.get();
}

DUBool YuIsProgressCancelled(void* progressData)
{
  return progressData && window(progressData)->isCancelled() ? 1 : 0;
}

void SMBeginOperation(const _t_StatusMonitorProcs* monitor)
{
  if (monitor && monitor->progMon && monitor->progMon->beginOperation)
    monitor->progMon->beginOperation(monitor->progMonClientData);
}

void SMEndOperation(const _t_StatusMonitorProcs* monitor)
{
  if (monitor && monitor->progMon && monitor->progMon->endOperation)
    monitor->progMon->endOperation(monitor->progMonClientData);
}

void SMSetDuration(const _t_StatusMonitorProcs* monitor, int32_t duration)
{
  if (monitor && monitor->progMon && monitor->progMon->setDuration)
    monitor->progMon->setDuration(duration, monitor->progMonClientData);
}

void SMSetCurrValue(const _t_StatusMonitorProcs* monitor, int32_t value)
{
  if (monitor && monitor->progMon && monitor->progMon->setCurrValue)
    monitor->progMon->setCurrValue(value, monitor->progMonClientData);
}

DUBool SMIsCanceled(const _t_StatusMonitorProcs* monitor)
{
  if (!monitor || !monitor->cancelProc)
    return 0;
  return monitor->cancelProc(monitor->cancelProcClientData);
}
