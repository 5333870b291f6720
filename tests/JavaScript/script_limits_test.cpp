// What one document's scripts may take: one time budget shared by the
// scripts of its events, a memory ceiling per engine, and error messages
// printed with their control characters escaped.
#include "ScriptTestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

namespace {

using script_test::RealEngine;

const auto kDoc = reinterpret_cast<DDDoc>(0x5000);
const auto kOther = reinterpret_cast<DDDoc>(0x6000);

// The most the process grew over its size at the start, sampled meanwhile.
class PeakGrowth {
public:
  PeakGrowth()
      : base_(EScriptWatchdog::residentBytes()), sampler_([this] {
          while (!done_) {
            peak_ = std::max<int64_t>(peak_, EScriptWatchdog::residentBytes() - base_);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        })
  {}
  ~PeakGrowth() { stop(); }
  int64_t stop()
  {
    done_ = true;
    if (sampler_.joinable())
      sampler_.join();
    return peak_;
  }

private:
  const int64_t base_;
  std::atomic<bool> done_{false};
  std::atomic<int64_t> peak_{0};
  std::thread sampler_;
};

class ScriptLimits : public RealEngine {
protected:
  void SetUp() override
  {
    RealEngine::SetUp();
    savedCeiling_ = EScriptRuntime::shared().memoryCeiling();
  }
  void TearDown() override
  {
    EScriptRuntime::shared().setMemoryCeiling(savedCeiling_);
    DVAppRemovePref("JSPrefs");
    RealEngine::TearDown();
  }

  void beginEvent(DDDoc doc)
  {
    ESEventRec event{};
    event.size = sizeof event;
    es->beginEvent(doc, &event);
  }

private:
  int64_t savedCeiling_ = 0;
};

TEST_F(ScriptLimits, ADocumentsEventScriptsShareOneBudgetUntilTheApplicationWaitsAgain)
{
  DVAppSetPrefInt("JSPrefs", "TimeoutSeconds", 1);
  QElapsedTimer timer;
  timer.start();
  for (const char* script : {"while (true) {}", "6 * 7", "while (true) {}"}) {
    beginEvent(kDoc);
    EXPECT_EQ(run(script, kDoc), "error") << script;
    es->endEvent(kDoc);
  }
  // One budget, not one per script or event.
  EXPECT_LT(timer.elapsed(), 1900);
  // Outside its events, and for another document, scripts run as usual.
  EXPECT_EQ(run("6 * 7", kDoc), "42");
  beginEvent(kOther);
  EXPECT_EQ(run("6 * 7", kOther), "42");
  es->endEvent(kOther);
  // Once the application waited for input, a new budget begins.
  QCoreApplication::processEvents();
  beginEvent(kDoc);
  EXPECT_EQ(run("6 * 7", kDoc), "42");
  es->endEvent(kDoc);
}

TEST_F(ScriptLimits, AScriptAllocatingWithoutEndIsStoppedAtTheCeiling)
{
  constexpr int64_t kCeiling = int64_t(96) << 20;
  EScriptRuntime::shared().setMemoryCeiling(kCeiling);
  // Only memory can stop it within the test's time.
  DVAppSetPrefInt("JSPrefs", "TimeoutSeconds", 120);
  EXPECT_EQ(run("var kept = 1; kept", kDoc), "1");
  QElapsedTimer timer;
  timer.start();
  PeakGrowth growth;
  EXPECT_EQ(run("var kept = []; for (;;) kept.push(new Array(1000000).fill(1.5));", kDoc), "error");
  EXPECT_LE(growth.stop(), 2 * kCeiling);
  EXPECT_LT(timer.elapsed(), 60000);
  // What it held went with its engine; the document's next script runs.
  EXPECT_EQ(run("typeof kept", kDoc), "undefined");
  EXPECT_EQ(run("6 * 7", kDoc), "42");
}

TEST_F(ScriptLimits, AnErrorMessageIsPrintedWithItsControlCharactersEscaped)
{
  testing::internal::CaptureStdout();
  EXPECT_EQ(run("throw new Error('\\x1b]0;owned\\x07\\x1b[2J\\r\\nEScript: fake')", kDoc), "error");
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("\\x1B]0;owned\\x07\\x1B[2J\\x0D\\x0AEScript: fake"), std::string::npos)
      << printed;
  EXPECT_EQ(printed.find('\x1b'), std::string::npos);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

} // namespace
