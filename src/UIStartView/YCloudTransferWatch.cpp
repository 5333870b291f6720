/*
 * Runs one transfer's progress window from start to a single end. The constructor takes the
 * monitor, start() arms the poll timer, and progress() feeds values until finish() or a noticed
 * Cancel closes the window. Both ends set finished_, which leaves later calls of progress(),
 * poll() and finish() without effect on the window or the state.
 */
#include "UIStartView/YCloudTransferWatch.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/ProgressMonitor.h"
#include "UIStartView/YCloudDrive.h"

#include <QTimer>

#include <folvane/du.h>

#include <algorithm>
#include <limits>

namespace {

int& defaultInterval()
{
  static int interval = 0;
  return interval;
}

} // namespace

YCloudTransferWatch::YCloudTransferWatch(const char* textKey, QObject* parent) : QObject(parent)
{
  monitor_ = DVAppGetDocProgressMonitor(&monitorData_);
  if (monitor_ && monitor_->setText) {
    DUText text = ASTextFromString(LocalizedString::Lookup(QString::fromLatin1(textKey)));
    monitor_->setText(text, monitorData_);
    DUTextDestroy(text);
  }
}

YCloudTransferWatch::~YCloudTransferWatch()
{
  // No signal is emitted here, so slots waiting for ended() hear nothing when a running watch is
  // destroyed.
  if (started_ && !finished_) {
    endMonitor();
    YCloudDrive::setState(YCloudDrive::Idle);
  }
}

bool YCloudTransferWatch::cancelChosen() const
{
  return YuIsProgressCancelled(monitorData_) != 0;
}

void YCloudTransferWatch::setDefaultPollInterval(int ms)
{
  defaultInterval() = ms;
}

int32_t YCloudTransferWatch::monitorValue(qint64 bytes, qint64 total)
{
  constexpr qint64 kMax = std::numeric_limits<int32_t>::max();
  // The test is on total, not on bytes, so position and duration share one unit. A total of
  // 3221225472 (3 GiB) becomes 3145728, and 1 GiB done becomes 1048576, still a third of it. The
  // clamp turns negative counts into 0.
  if (total > kMax)
    bytes /= 1024;
  return static_cast<int32_t>(std::clamp<qint64>(bytes, 0, kMax));
}

void YCloudTransferWatch::setDuration(qint64 total)
{
  if (monitor_ && monitor_->setDuration)
    monitor_->setDuration(monitorValue(total, total), monitorData_);
}

void YCloudTransferWatch::runModal()
{
  if (!finished_ && monitor_ && monitor_->beginModalOperation)
    monitor_->beginModalOperation(monitorData_);
}

void YCloudTransferWatch::start(int64_t state)
{
  started_ = true;
  pollTimer_ = new QTimer(this);
  pollTimer_->setInterval(defaultInterval() > 0 ? defaultInterval() : kPollInterval);
  connect(pollTimer_, &QTimer::timeout, this, &YCloudTransferWatch::poll);
  pollTimer_->start();
  YCloudDrive::setState(state);
}

void YCloudTransferWatch::endMonitor()
{
  if (monitor_ && monitor_->endOperation)
    monitor_->endOperation(monitorData_);
  // Cleared so that the window is ended once and later calls skip it.
  monitor_ = nullptr;
  monitorData_ = nullptr;
}

void YCloudTransferWatch::cancel()
{
  endMonitor();
  finished_ = true;
  cancelled_ = true;
  if (pollTimer_)
    pollTimer_->stop();
  YCloudDrive::setState(YCloudDrive::Idle);
  // finished_ and the idle state are already set, so a directly connected slot that calls finish()
  // gets false.
  emit cancelled();
  emit ended();
}

void YCloudTransferWatch::poll()
{
  if (finished_) {
    if (pollTimer_)
      pollTimer_->stop();
    return;
  }
  if (cancelChosen())
    cancel();
}

void YCloudTransferWatch::progress(qint64 soFar, qint64 total)
{
  if (finished_)
    return;
  // Checked here too, so a progress report notices Cancel without waiting for the next poll.
  if (cancelChosen()) {
    cancel();
    return;
  }
  if (!monitor_)
    return;
  const int32_t duration = monitorValue(total, total);
  if (monitor_->getDuration && monitor_->getDuration(monitorData_) != duration &&
      monitor_->setDuration)
    monitor_->setDuration(duration, monitorData_);
  if (monitor_->setCurrValue)
    monitor_->setCurrValue(monitorValue(soFar, total), monitorData_);
}

bool YCloudTransferWatch::finish()
{
  if (finished_)
    return false;
  finished_ = true;
  if (pollTimer_)
    pollTimer_->stop();
  YCloudDrive::setState(YCloudDrive::Idle);
  endMonitor();
  emit ended();
  return true;
}
