// Commands: the handler and global-command registries, command objects with
// their cabinets, and the status machine that drives a handler.
#include "DocApiFakes.h"

#include "DVAPI/DVCommand.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

// What the test handler does; the procedures are plain functions.
struct Script {
  std::vector<std::string> calls;
  // Each Work call takes one answer from the front without checking for more, so a test must
  // supply at least as many answers as the calls it causes.
  std::deque<DVCommandStatus> workAnswers;
  // The value 7 differs from the statuses the tests expect, so an execution that passed on
  // Cancel's own answer would be noticed.
  DVCommandStatus cancelAnswer = 7;
  DVCommandStatus resetAnswer = 0;
  bool raiseInWork = false;
  bool refuseInit = false;
};
// The handler's slots are plain function pointers and cannot capture anything, so their script and
// their log live in this global.
Script gScript;

// Builds a handler whose procedures log their name and then answer as the script says. The record
// is zeroed first, so a slot that is not set here is null.
_t_DVCommandHandler fullHandler()
{
  _t_DVCommandHandler h{};
  h.Initialize = [](DUAtom) -> DUBool {
    gScript.calls.push_back("init");
    return gScript.refuseInit ? 0 : 1;
  };
  h.PostInitialize = [](DUAtom) { gScript.calls.push_back("post"); };
  h.CreateCommand = [](DVCommand) { gScript.calls.push_back("create"); };
  h.SetParams = [](DVCommand, DUCab) -> DVCommandStatus {
    // The answer 5 is a marker: a test can see it come back from DVCommandSetParams and check that
    // it was not stored as the status.
    gScript.calls.push_back("params");
    return 5;
  };
  h.Work = [](DVCommand) -> DVCommandStatus {
    gScript.calls.push_back("work");
    // The error is raised after the call is logged and before an answer is taken, so a raising
    // test needs no answers in the queue.
    if (gScript.raiseInWork)
      DURaise(0x40000002);
    DVCommandStatus answer = gScript.workAnswers.front();
    gScript.workAnswers.pop_front();
    return answer;
  };
  h.Cancel = [](DVCommand) -> DVCommandStatus {
    gScript.calls.push_back("cancel");
    return gScript.cancelAnswer;
  };
  h.Reset = [](DVCommand) -> DVCommandStatus {
    gScript.calls.push_back("reset");
    return gScript.resetAnswer;
  };
  return h;
}

class Commands : public testing::Test {
protected:
  void SetUp() override
  {
    // The old registry is dropped before the handler is registered, which makes this handler the
    // first and only one of its name when a test begins.
    YSGlobalData::destroySharedForTesting();
    gScript = Script{};
    handler = fullHandler();
    DVAppRegisterCommandHandler(name, &handler);
  }
  void TearDown() override { YSGlobalData::destroySharedForTesting(); }

  // A command whose inputs name pd (and doc, when given).
  DVCommand commandFor(DDDoc pd, DVDoc doc = nullptr)
  {
    DVCommand command = DVCommandNew(name);
    DUCab inputs = DUCabNew();
    DUCabPutPointer(inputs, "DDDoc", "DDDoc", pd, nullptr);
    if (doc)
      DUCabPutPointer(inputs, "DVDoc", "DVDoc", doc, nullptr);
    // The cabinet stays the caller's and is destroyed straight after. The command still finds its
    // documents later, so it does not depend on this cabinet.
    DVCommandSetInputs(command, inputs);
    DUCabDestroy(inputs);
    return command;
  }

  const DUAtom name = DUAtomFromString("TestCommand");
  _t_DVCommandHandler handler{};
  // A made-up address that is compared but not opened; the handler's procedures ignore their
  // command.
  DDDoc pd = reinterpret_cast<DDDoc>(0x1000);
};

TEST_F(Commands, NewFindsTheFirstHandlerOfTheNameAndNothingForOthers)
{
  EXPECT_EQ(DVCommandNew(DUAtomFromString("Unregistered")), nullptr);
  EXPECT_TRUE(gScript.calls.empty());

  // The second record is empty, so the Work pointer tells the two apart: the lookup returns the
  // one registered first.
  _t_DVCommandHandler second{};
  DVAppRegisterCommandHandler(name, &second);
  const _t_DVCommandHandler* found = DVAppFindCommandHandlerByName(name);
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found, &handler) << "the registry keeps a copy";
  EXPECT_EQ(found->Work, handler.Work);

  DVCommand command = DVCommandNew(name);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(gScript.calls, std::vector<std::string>{"create"});
  EXPECT_EQ(DVCommandGetName(command), name);
  EXPECT_EQ(DVCommandGetStatus(command), kDVCommandReady);
  EXPECT_EQ(DVCommandGetProgressMonitor(command), nullptr);
  // SetParams answers without touching the status.
  EXPECT_EQ(DVCommandSetParams(command, nullptr), 5);
  EXPECT_EQ(DVCommandGetStatus(command), kDVCommandReady);
  DVCommandDestroy(command);
}

TEST_F(Commands, NullCommandsAnswerErrorOrNothing)
{
  EXPECT_EQ(DVCommandGetName(nullptr), DU_ATOM_NULL);
  EXPECT_EQ(DVCommandGetStatus(nullptr), kDVCommandInError);
  EXPECT_EQ(DVCommandExecute(nullptr), kDVCommandInError);
  EXPECT_EQ(DVCommandCancel(nullptr), kDVCommandInError);
  EXPECT_EQ(DVCommandGetUIPolicy(nullptr), 3);
  EXPECT_EQ(DVCommandGetCab(nullptr, "Config", 1), nullptr);
  EXPECT_EQ(DVCommandGetDDDoc(nullptr), nullptr);
  // The pointer starts out as something other than null, so the null found afterwards must have
  // been written by the call. The procedure returned for a null command can still be called and
  // answers false.
  void* data = &data;
  DUCancelProc cancel = DVCommandGetCancelProc(nullptr, &data);
  EXPECT_EQ(data, nullptr);
  EXPECT_FALSE(cancel(nullptr));
  DVCommandDestroy(nullptr);
}

TEST_F(Commands, ConfigurationDefaultsAndCabinets)
{
  DVCommand command = DVCommandNew(name);
  EXPECT_EQ(DVCommandGetUIPolicy(command), 3);
  // The last argument says whether a missing cabinet is to be created. With 0 the answer is null,
  // so the default policy of 3 came from no stored value.
  EXPECT_EQ(DVCommandGetCab(command, "Config", 0), nullptr) << "reading the policy adds nothing";

  DUCab config = DUCabNew();
  DUCabPutString(config, "Mine", "kept");
  // The defaults are merged into the caller's cabinet, next to the entry already there. Unlike
  // reading the policy, this also gives the command a "Config" cabinet of its own.
  DVCommandGetConfig(command, config);
  EXPECT_EQ(DUCabGetInt(config, "UIPolicy", -1), 3);
  EXPECT_STREQ(DUCabGetString(config, "Mine"), "kept");
  DUCab own = DVCommandGetCab(command, "Config", 0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(DUCabGetInt(own, "UIPolicy", -1), 3);
  DUCabDestroy(config);

  DUCab policy = DUCabNew();
  DUCabPutInt(policy, "UIPolicy", 0);
  EXPECT_EQ(DVCommandSetConfig(command, policy), kDVCommandReady);
  DUCabDestroy(policy);
  // The policy is read after the caller's cabinet is gone, so the command kept the value itself.
  EXPECT_EQ(DVCommandGetUIPolicy(command), 0);

  DUCab made = DVCommandGetCab(command, "Results", 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(DVCommandGetCab(command, "Results", 0), made);
  DVCommandDestroy(command);
}

TEST_F(Commands, InputsSetWhileWorkingAreIgnored)
{
  DVCommand command = commandFor(pd);
  // The first execution uses up both answers: 1 keeps it working and 3 cancels it.
  gScript.workAnswers = {1, 3};
  // A Work answer of 3 leaves the command cancelled, not ready.
  EXPECT_EQ(DVCommandExecute(command), kDVCommandCanceled);
  gScript.resetAnswer = 1; // Reset leaves it working
  DUCab inputs = DUCabNew();
  DUCabPutPointer(inputs, "DDDoc", "DDDoc", nullptr, nullptr);
  // The command is cancelled, so this execution resets it first. Reset answers 1, the command
  // stays working and Work is not called; the queue is empty by now, so a call would have no
  // answer to take.
  EXPECT_EQ(DVCommandExecute(command), 1);
  EXPECT_EQ(DVCommandSetInputs(command, inputs), 1);
  DUCabDestroy(inputs);
  // The ignored inputs held a null document, so finding pd here shows that the earlier inputs are
  // still in place.
  EXPECT_EQ(DVCommandGetDDDoc(command), pd);
  DVCommandDestroy(command);
}

TEST_F(Commands, ExecutionNeedsAMatchingEngineDocument)
{
  DVCommand command = DVCommandNew(name);
  EXPECT_EQ(DVCommandExecute(command), kDVCommandInError);
  EXPECT_EQ(DVCommandGetStatus(command), kDVCommandInError);
  // The next execution resets first; still without a document.
  EXPECT_EQ(DVCommandExecute(command), kDVCommandInError);
  // The first execution starts from a ready command and calls no Reset; the second starts from the
  // error and does. Work is missing from the log because the document is checked before it.
  EXPECT_EQ(gScript.calls, (std::vector<std::string>{"create", "reset"}));
  DVCommandDestroy(command);

  viewer_test::FakeDocModel model;
  // The viewer document belongs to engine document 0x2000 while the inputs name 0x1000, and that
  // mismatch alone stops the execution.
  DVDoc other = model.make(QStringLiteral("/other.pdf"), reinterpret_cast<DDDoc>(0x2000));
  DVCommand mismatched = commandFor(pd, other);
  EXPECT_EQ(DVCommandGetDVDoc(mismatched), other);
  EXPECT_EQ(DVCommandExecute(mismatched), kDVCommandInError);
  DVCommandDestroy(mismatched);

  DVDoc same = model.make(QStringLiteral("/same.pdf"), pd);
  DVCommand matching = commandFor(pd, same);
  gScript.workAnswers = {0};
  EXPECT_EQ(DVCommandExecute(matching), kDVCommandReady);
  DVCommandDestroy(matching);
  // Not the engine's documents: the model must not close them.
  model.doc(other).pd = nullptr;
  model.doc(same).pd = nullptr;
}

TEST_F(Commands, WorkRunsWhileItAnswersWorking)
{
  // Work is repeated for as long as it answers 1. The answers 1, 1, 2 make three calls and end in
  // 2; the answers 1, 3 make two calls, then one to Cancel, and end in 3 although Cancel answers
  // 7.
  const struct {
    std::deque<DVCommandStatus> answers;
    DVCommandStatus result;
    int works;
    bool cancelled;
  } cases[] = {
      {{1, 1, 2}, 2, 3, false},
      {{0}, 0, 1, false},
      // Whatever Cancel answers, the execution ends cancelled.
      {{1, 3}, 3, 2, true},
  };
  for (const auto& c : cases) {
    gScript.calls.clear();
    gScript.workAnswers = c.answers;
    DVCommand command = commandFor(pd);
    EXPECT_EQ(DVCommandExecute(command), c.result);
    EXPECT_EQ(DVCommandGetStatus(command), c.result);
    EXPECT_EQ(std::count(gScript.calls.begin(), gScript.calls.end(), "work"), c.works);
    EXPECT_EQ(std::count(gScript.calls.begin(), gScript.calls.end(), "cancel"), c.cancelled);
    void* data = nullptr;
    DUCancelProc cancel = DVCommandGetCancelProc(command, &data);
    EXPECT_EQ(data, command);
    // The cancel procedure takes the command as its data and answers true just for the execution
    // that was cancelled.
    EXPECT_EQ(bool(cancel(data)), c.cancelled);
    DVCommandDestroy(command);
  }
}

TEST_F(Commands, AnEngineErrorInWorkEndsInError)
{
  DVCommand command = commandFor(pd);
  gScript.raiseInWork = true;
  // A single step turns the raised error into an answer but leaves the status ready. Execute
  // stores the same answer as the status.
  EXPECT_EQ(DVCommandWork(command), kDVCommandInError);
  EXPECT_EQ(DVCommandGetStatus(command), kDVCommandReady) << "a single step stores nothing";
  EXPECT_EQ(DVCommandExecute(command), kDVCommandInError);
  EXPECT_EQ(DVCommandGetStatus(command), kDVCommandInError);
  DVCommandDestroy(command);
}

TEST_F(Commands, UnregisteringRemovesAndDestroysThatVeryCommand)
{
  // Both commands share one name, so removal has to go by the command itself. Registering null
  // adds nothing, which keeps the count at 2.
  DVCommand first = DVCommandNew(name);
  DVCommand second = DVCommandNew(name);
  DVAppRegisterGlobalCommand(first);
  DVAppRegisterGlobalCommand(second);
  DVAppRegisterGlobalCommand(nullptr);
  ASSERT_EQ(YSGlobalData::shared().globalCommands()->count(), 2u);
  EXPECT_EQ(DVAppFindGlobalCommandByName(name), first);

  // The second of two commands with one name: the first stays listed and
  // usable.
  DVAppUnregisterGlobalCommand(second);
  ASSERT_EQ(YSGlobalData::shared().globalCommands()->count(), 1u);
  EXPECT_EQ(DVAppFindGlobalCommandByName(name), first);
  EXPECT_EQ(DVCommandGetName(first), name);

  // A command that is not registered stays its caller's.
  DVCommand loose = DVCommandNew(name);
  DVAppUnregisterGlobalCommand(loose);
  EXPECT_EQ(DVCommandGetName(loose), name);
  EXPECT_EQ(YSGlobalData::shared().globalCommands()->count(), 1u);
  DVCommandDestroy(loose);

  // Destroying a registered command takes it out first.
  DVCommandDestroy(first);
  EXPECT_EQ(YSGlobalData::shared().globalCommands()->count(), 0u);
  EXPECT_EQ(DVAppFindGlobalCommandByName(name), nullptr);

  // The registry destroys what it still holds.
  DVAppRegisterGlobalCommand(DVCommandNew(name));
}

TEST_F(Commands, InitialisationDropsRefusingHandlersFromTheEnd)
{
  // This handler has no procedures at all. Without an Initialize to accept it, it is dropped,
  // while the full one gets "init" and then "post".
  _t_DVCommandHandler bare{};
  const DUAtom bareName = DUAtomFromString("BareCommand");
  DVAppRegisterCommandHandler(bareName, &bare);
  InitAVCommand();
  EXPECT_EQ(gScript.calls, (std::vector<std::string>{"init", "post"}));
  EXPECT_EQ(DVAppFindCommandHandlerByName(bareName), nullptr);
  EXPECT_NE(DVAppFindCommandHandlerByName(name), nullptr);

  // Initialisation can run again on the handlers that were kept. A refusal now removes the last
  // one and leaves the registry empty.
  gScript.refuseInit = true;
  InitAVCommand();
  EXPECT_EQ(DVAppFindCommandHandlerByName(name), nullptr);
  EXPECT_EQ(YSGlobalData::shared().avCmdHandlers()->count(), 0u);
}

} // namespace
