// The progress monitor record over one shared progress window, and the
// status-monitor shims.
#include "DVAPI/DVApp.h"
#include "DVAPI/DVProgressWindow.h"
#include "DVAPI/ProgressMonitor.h"

#include <folvane/du.h>

#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts live outside the windows because the code under test destroys them, and the tests read
// the numbers afterwards. Modal and plain starts are kept apart so that a test can tell which
// begin call was used.
struct WindowLog {
  int made = 0, starts = 0, modalStarts = 0, stops = 0, destroyed = 0;
  QString text;
};
WindowLog gLog;

class RecordingWindow final : public DVProgressWindow {
public:
  RecordingWindow() { ++gLog.made; }
  ~RecordingWindow() override { ++gLog.destroyed; }
  void startAnimation(bool modal) override { ++(modal ? gLog.modalStarts : gLog.starts); }
  void stopAnimation() override { ++gLog.stops; }
  void setShowCancel(bool show) override { showCancel_ = show; }
  bool showCancel() const override { return showCancel_; }
  void setDuration(int32_t duration) override { duration_ = duration; }
  int32_t duration() const override { return duration_; }
  void setCurrValue(int32_t value) override { value_ = value; }
  int32_t currValue() const override { return value_; }
  // The text goes to the log and not to the window, as the window interface has no getter for it.
  void setText(const QString& text) override { gLog.text = text; }
  bool isCancelled() const override { return false; }

private:
  bool showCancel_ = false;
  int32_t duration_ = 0, value_ = 0;
};

class Progress : public testing::Test {
protected:
  void SetUp() override
  {
    gLog = {};
    // The factory captures nothing; each window it makes reports to gLog, which was reset just
    // before.
    DVSetProgressWindowFactory(
        []() -> std::unique_ptr<DVProgressWindow> { return std::make_unique<RecordingWindow>(); });
  }
  void TearDown() override
  {
    // End whatever operation a test left open.
    void* data = nullptr;
    // Works with or without an open operation: when no window exists, asking for the monitor makes
    // one, and ending it drops it again. It has to come before the factory is cleared, so that
    // such a window is still a recording one.
    YuGetProgressMonitor(&data)->endOperation(data);
    DVSetProgressWindowFactory(nullptr);
  }
};

} // namespace

TEST_F(Progress, OneRecordOneSharedWindowUntilItsOperationEnds)
{
  void* first = nullptr;
  void* second = nullptr;
  const _t_ProgressMonitor* monitor = DVAppGetDocProgressMonitor(&first);
  EXPECT_EQ(YuGetProgressMonitor(&second), monitor);
  // Both entry points return the same record and hand out the same window, so a second request
  // joins the running operation: gLog.made stays at 1.
  EXPECT_EQ(second, first);
  EXPECT_EQ(YuGetCurrentProgressData(), first);
  EXPECT_EQ(monitor->size, 80u);
  EXPECT_EQ(gLog.made, 1);
  EXPECT_TRUE(static_cast<DVProgressWindow*>(first)->showCancel());

  monitor->setDuration(40, first);
  monitor->setCurrValue(12, first);
  EXPECT_EQ(monitor->getDuration(first), 40);
  EXPECT_EQ(monitor->getCurrValue(first), 12);
  // A null window is tolerated by the record's procedures; a getter answers 0 for it.
  EXPECT_EQ(monitor->getDuration(nullptr), 0);
  DUText text = DUTextFromEncoded("Saving \xE2\x80\xA6", 2);
  monitor->setText(text, first);
  DUTextDestroy(text);
  EXPECT_EQ(gLog.text, QString::fromUtf8("Saving \xE2\x80\xA6"));

  // Ending the operation stops and destroys the window, so first and second dangle from here on
  // and must not be used again.
  monitor->endOperation(first);
  EXPECT_EQ(gLog.stops, 1);
  EXPECT_EQ(gLog.destroyed, 1);
  EXPECT_EQ(YuGetCurrentProgressData(), nullptr);
  void* fresh = nullptr;
  EXPECT_EQ(YuGetProgressMonitor(&fresh), monitor);
  // Compared with null and not with first, since the allocator may reuse the address of the
  // destroyed window. The count of 2 is what proves that it is a new one.
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(gLog.made, 2);
}

TEST_F(Progress, EndingAnotherWindowKeepsTheSharedOne)
{
  void* shared = nullptr;
  const _t_ProgressMonitor* monitor = YuGetProgressMonitor(&shared);
  // This window lives on the stack, so endOperation may stop it but must not delete it. Just the
  // shared window is owned by the monitor code.
  RecordingWindow other;
  monitor->endOperation(&other);
  EXPECT_EQ(gLog.stops, 1);
  EXPECT_EQ(YuGetCurrentProgressData(), shared);
  monitor->endOperation(nullptr);
  // Still 1: ending a null window stops nothing, and it does not fall back to the shared window.
  EXPECT_EQ(gLog.stops, 1);
}

TEST_F(Progress, EveryBeginShowsCancel)
{
  void* data = nullptr;
  const _t_ProgressMonitor* monitor = YuGetProgressMonitor(&data);
  auto* window = static_cast<DVProgressWindow*>(data);
  // The value 0x100 is not zero, but its low byte is, so the button is hidden. The begin call that
  // follows must show it again.
  monitor->setShowCancel(0x100, data); // only the low byte counts
  EXPECT_FALSE(window->showCancel());
  monitor->beginOperation(data);
  EXPECT_TRUE(window->showCancel());
  monitor->setShowCancel(0, data);
  monitor->beginModalOperation(data);
  EXPECT_TRUE(window->showCancel());
  EXPECT_EQ(gLog.starts, 1);
  EXPECT_EQ(gLog.modalStarts, 1);
  monitor->beginOperation(nullptr);
  EXPECT_EQ(gLog.starts, 1);
}

namespace {
std::vector<int> gShimCalls;
DUBool cancelYes(void* data)
{
  // Logs the value behind the pointer, so a test can see that the shim passed the cancel procedure
  // its own data (42) and not the window.
  gShimCalls.push_back(*static_cast<int*>(data));
  return 1;
}
} // namespace

TEST_F(Progress, StatusMonitorShimsSkipWhatIsMissing)
{
  void* data = nullptr;
  const _t_ProgressMonitor* monitor = YuGetProgressMonitor(&data);
  int cancelData = 42;
  gShimCalls.clear();
  _t_StatusMonitorProcs status{56, monitor, data, cancelYes, &cancelData, nullptr, nullptr};
  SMBeginOperation(&status);
  SMSetDuration(&status, 9);
  SMSetCurrValue(&status, 3);
  EXPECT_EQ(gLog.starts, 1);
  EXPECT_EQ(monitor->getDuration(data), 9);
  EXPECT_EQ(monitor->getCurrValue(data), 3);
  EXPECT_EQ(SMIsCanceled(&status), 1);
  EXPECT_EQ(gShimCalls, std::vector<int>{42});

  // A changed copy of the record: the shared one is used by every caller and must keep its
  // procedures. With beginOperation null the shim has to skip the call, so starts stays at 1.
  _t_ProgressMonitor partial = *monitor;
  partial.beginOperation = nullptr;
  _t_StatusMonitorProcs bare{56, &partial, data, nullptr, nullptr, nullptr, nullptr};
  SMBeginOperation(&bare);
  EXPECT_EQ(gLog.starts, 1);
  // Without a cancel procedure the answer is not cancelled, and the same holds for a null status.
  EXPECT_EQ(SMIsCanceled(&bare), 0);
  _t_StatusMonitorProcs empty{56, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  SMBeginOperation(&empty);
  SMEndOperation(&empty);
  SMSetDuration(nullptr, 1);
  EXPECT_EQ(SMIsCanceled(nullptr), 0);
  // The complete status ends last, as this destroys the window that data points to.
  SMEndOperation(&status);
  EXPECT_EQ(gLog.stops, 1);
}
