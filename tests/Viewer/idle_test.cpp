// Idle procedures (due by period, registration order, changes during a
// tick, skipped while a dialog is modal) and deferred calls (after the
// modal window, after the running deferred call).
#include "ModalScript.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/IdleProc.h"

#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// Time in seconds, moved by hand so that the tests need not wait.
double gNow = 1000.0;
double fakeClock()
{
  return gNow;
}

std::vector<std::string> gCalls;

void procA(void* data)
{
  gCalls.push_back(std::string("A") + static_cast<const char*>(data));
}

void procB(void* data)
{
  gCalls.push_back(std::string("B") + static_cast<const char*>(data));
}

// Unregisters itself from inside its own call, so the list changes while YuRunIdleProcs is walking
// it.
void selfRemoving(void* data)
{
  gCalls.push_back("S");
  YuUnregisterIdleProc(selfRemoving, data);
}

class IdleClock : public testing::Test {
protected:
  void SetUp() override
  {
    gCalls.clear();
    gNow = 1000.0;
    // TearDown passes null to take the fake clock out again; the timer test further down depends
    // on real time passing.
    YuSetIdleClock(fakeClock);
  }
  void TearDown() override { YuSetIdleClock(nullptr); }
};

// A registration is identified by procedure and data together, so two arrays make two
// registrations of one procedure.
char k1[] = "1", k2[] = "2";

} // namespace

TEST_F(IdleClock, DueByPeriodOncePerPairInRegistrationOrder)
{
  YuRegisterIdleProc(procA, k1, 6);
  // Periods count sixtieths of a second: 6 is 0.1 s and 1 about 0.017 s. Had the 1 replaced the 6,
  // A1 would already run at 0.09 s.
  YuRegisterIdleProc(procA, k1, 1); // same pair: the first period stays
  YuRegisterIdleProc(procA, k2, 6);
  YuRegisterIdleProc(nullptr, k1, 6);
  // A period of 0 is not registered, just like the null procedure above, so B does not appear in
  // the log.
  YuRegisterIdleProc(procB, k1, 0);

  gNow += 0.09;
  YuRunIdleProcs();
  EXPECT_TRUE(gCalls.empty()) << "the first call comes one period after registration";
  // 0.09 + 0.011 = 0.101 s, just past the period of 0.1 s.
  gNow += 0.011;
  YuRunIdleProcs();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A1", "A2"}));
  gCalls.clear();
  // Counting restarts at the last run: 0.06 s later nothing is due, and at 0.12 s both are.
  gNow += 0.06;
  YuRunIdleProcs();
  EXPECT_TRUE(gCalls.empty());
  gNow += 0.06;
  YuRunIdleProcs();
  EXPECT_EQ(gCalls.size(), 2u);

  YuUnregisterIdleProc(procB, k1); // not registered: nothing changes
  YuUnregisterIdleProc(procA, k1);
  YuUnregisterIdleProc(procA, k2);
  gCalls.clear();
  gNow += 1.0;
  YuRunIdleProcs();
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(IdleClock, SelfUnregisteringProcedureSkipsItsSuccessorForOneTick)
{
  YuRegisterIdleProc(selfRemoving, k1, 1);
  YuRegisterIdleProc(procB, k1, 1);
  gNow += 0.1;
  YuRunIdleProcs();
  // Both were due. When S removes itself, B moves up into its place and the walk steps past it, so
  // B has to wait for the next tick.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"S"}));
  gNow += 0.1;
  YuRunIdleProcs();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"S", "B1"}));
  YuUnregisterIdleProc(procB, k1);
}

namespace {
int gTicks = 0;
void countTick(void*)
{
  ++gTicks;
}
} // namespace

TEST(IdleTimer, PeriodSixRunsAboutEveryTenthAndNotWhileADialogIsModal)
{
  gTicks = 0;
  YuRegisterIdleProc(countTick, nullptr, 6);
  QTest::qWait(520);
  // 520 ms hold about five periods of 100 ms; the bounds leave room for a late or uneven timer.
  EXPECT_GE(gTicks, 3);
  EXPECT_LE(gTicks, 6);

  ScriptedModalRunner runner;
  // Starting at -1, the check for 0 also fails if the dialog step never ran.
  int duringModal = -1;
  runner.steps.push_back({"QDialog",
                          [&](QDialog&) {
                            const int before = gTicks;
                            // Long enough for two ticks if the dialog did not hold them back.
                            QTest::qWait(250);
                            duringModal = gTicks - before;
                          },
                          QDialog::Accepted});
  QDialog dialog;
  DVRunModalDialog(dialog);
  EXPECT_EQ(duringModal, 0);
  const int after = gTicks;
  QTest::qWait(250);
  EXPECT_GT(gTicks, after) << "idle procedures resume after the dialog";
  YuUnregisterIdleProc(countTick, nullptr);
}

namespace {
std::vector<std::string> gDeferred;
void deferredMark(void* data)
{
  gDeferred.push_back(static_cast<const char*>(data));
}
char kInner[] = "inner", kOuter[] = "outer", kModal[] = "modal";
void deferredOuter(void*)
{
  YuDelayExecute(deferredMark, kInner);
  // A nested loop inside a deferred call keeps the others waiting.
  QTest::qWait(60);
  gDeferred.push_back(kOuter);
}
} // namespace

TEST(DeferredCall, WaitsForTheModalWindowToClose)
{
  gDeferred.clear();
  ScriptedModalRunner runner;
  runner.steps.push_back({"QDialog",
                          [](QDialog&) {
                            YuDelayExecute(deferredMark, kModal);
                            // The event loop keeps turning here, so an empty list means the call
                            // is being held back, not that it had no chance to run.
                            QTest::qWait(120);
                            EXPECT_TRUE(gDeferred.empty()) << "ran while the dialog was modal";
                          },
                          QDialog::Accepted});
  QDialog dialog;
  DVRunModalDialog(dialog);
  EXPECT_FALSE(DVAppModalWindowIsOpen());
  // The call is not made by DVRunModalDialog on its way out; it needs the event loop to turn once
  // more.
  EXPECT_TRUE(QTest::qWaitFor([] { return !gDeferred.empty(); }, 1000));
  EXPECT_EQ(gDeferred, (std::vector<std::string>{"modal"}));
}

TEST(DeferredCall, CallMadeInsideADeferredCallRunsAfterIt)
{
  gDeferred.clear();
  // The interval is given in seconds, here 10 ms.
  YuDelayExecuteWithTimeInterval(deferredOuter, nullptr, 0.01);
  EXPECT_TRUE(QTest::qWaitFor([] { return gDeferred.size() == 2; }, 1000));
  EXPECT_EQ(gDeferred, (std::vector<std::string>{"outer", "inner"}));
}
