/*
 * Keeps two registries in YSGlobalData, one of handler records and one of global commands, and
 * runs command objects against the handlers. DVCommandNew binds a command to the first handler of
 * its name, config and inputs then merge into one "Config" cabinet inside the command's own, and
 * DVCommandExecute checks the documents found there and repeats Work while it answers working.
 * Cabinet reads and writes and the calls into a command's procedures go through CallInEngineFrame;
 * where its answer is checked, a raise becomes an error status, null or a default. InitAVCommand
 * frees the handler entries it drops, so it must run before commands are created from them.
 */
#include "DVAPI/DVCommand.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/YSGlobalData.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <cstdlib>
#include <cstring>

// handler points into a HandlerEntry that is allocated on its own, so later registrations do not
// move it. cab holds the command's data, with config and inputs together under the "Config" key.
struct _t_DVCommandRec {
  DUAtom name;
  const _t_DVCommandHandler* handler; // the registry's copy
  DVCommandStatus status;
  const _t_ProgressMonitor* progressMonitor; // nothing sets it
  void* reserved;
  DUCab cab;
};

namespace {

const char* const kConfigKey = "Config";
const char* const kUIPolicyKey = "UIPolicy";
// DVCommandExecute takes the dialog step only for policy 0, so a command without a UIPolicy of its
// own skips it.
const int32_t kDefaultUIPolicy = 3;

// Cabinet merge modes of the engine.
const int32_t kMungeCopyAll = 4;
const int32_t kMungeAddAbsent = 5;
const int32_t kMungeReplacePresent = 6;

// handler starts at offset 8 and takes 144 bytes, which gives the 152 asserted below.
struct HandlerEntry {
  DUAtom name;
  uint32_t pad;
  _t_DVCommandHandler handler;
};
static_assert(sizeof(HandlerEntry) == 152);
static_assert(offsetof(HandlerEntry, handler) == 8);

YSPtrArray* handlers()
{
  return YSGlobalData::shared().avCmdHandlers();
}

YSPtrArray* globalCommands()
{
  return YSGlobalData::shared().globalCommands();
}

HandlerEntry* entryAt(std::size_t index)
{
  return static_cast<HandlerEntry*>(handlers()->pointerAtIndex(index));
}

// Frees the command and its cabinet without touching the registry; the
// registry's own teardown destroys what it still holds this way.
void destroyObject(void* object)
{
  auto* command = static_cast<DVCommand>(object);
  // The cabinet is still null when creation raised before DUCabNew returned.
  if (command->cab)
    nASCabDestroy(command->cab);
  DUfree(command);
}

// Has no engine frame of its own, so callers must already be inside one. After storing a new
// cabinet it looks it up again and so answers the one the command holds, which stays the command's
// property.
DUCab configOf(DVCommand command, bool create)
{
  DUCab config = DUCabGetCab(command->cab, kConfigKey);
  if (!config && create) {
    DUCabPutCab(command->cab, kConfigKey, DUCabNew());
    config = DUCabGetCab(command->cab, kConfigKey);
  }
  return config;
}

// Runs Cancel or Reset: the status becomes its answer, stays without the
// procedure and becomes 4 when the engine raised.
DVCommandStatus runStep(DVCommand command, DVCommandStepProc _t_DVCommandHandler::*slot)
{
  if (!command)
    return kDVCommandInError;
  // Starting from the current status makes a missing procedure leave it unchanged. The status is
  // written only after the procedure returns, so the outer answer replaces whatever a nested step
  // stored.
  DVCommandStatus answer = command->status;
  const bool ok = CallInEngineFrame([&] {
    if (command->handler && command->handler->*slot)
      answer = (command->handler->*slot)(command);
  });
  command->status = ok ? answer : kDVCommandInError;
  return command->status;
}

DVCommandStatus setIntoConfig(DVCommand command, DUCab cab)
{
  if (!command)
    return kDVCommandInError;
  if (command->status != kDVCommandReady)
    return command->status;
  CallInEngineFrame([&] {
    DUCab config = configOf(command, true);
    // The two passes together let the incoming values win: with {a:1} in the config and {a:2, b:3}
    // coming in, the first pass adds b and the second replaces a, giving {a:2, b:3}.
    DUCabMunge(config, cab, kMungeAddAbsent);
    DUCabMunge(config, cab, kMungeReplacePresent);
  });
  return command->status;
}

void* inputPointer(DVCommand command, const char* key)
{
  void* pointer = nullptr;
  if (!command)
    return nullptr;
  CallInEngineFrame([&] {
    if (DUCab config = configOf(command, false))
      pointer = DUCabGetPointer(config, key, key);
  });
  return pointer;
}

void reportNothing(int32_t, int32_t, DUText, void*, void*) {}

DUBool commandIsCanceled(void* clientData)
{
  auto* command = static_cast<DVCommand>(clientData);
  return command && command->status == kDVCommandCanceled;
}

} // namespace

void DVAppRegisterCommandHandler(DUAtom name, const _t_DVCommandHandler* handler)
{
  // Zeroed memory means a null handler yields an entry without procedures, which InitAVCommand
  // drops. It is allocated with calloc because InitAVCommand releases it with free.
  auto* entry = static_cast<HandlerEntry*>(std::calloc(1, sizeof(HandlerEntry)));
  if (!entry)
    return;
  entry->name = name;
  if (handler)
    std::memcpy(&entry->handler, handler, sizeof entry->handler);
  handlers()->addPointer(entry);
}

const _t_DVCommandHandler* DVAppFindCommandHandlerByName(DUAtom name)
{
  for (std::size_t i = 0; i < handlers()->count(); ++i) {
    HandlerEntry* entry = entryAt(i);
    if (entry && entry->name == name)
      return &entry->handler;
  }
  return nullptr;
}

void InitAVCommand()
{
  // Going backwards keeps removal from disturbing entries still to be visited: with three entries,
  // dropping index 1 moves the old index 2 down, and that one is already done.
  for (std::size_t i = handlers()->count(); i-- > 0;) {
    HandlerEntry* entry = entryAt(i);
    if (!entry)
      continue;
    if (!entry->handler.Initialize || !entry->handler.Initialize(entry->name)) {
      handlers()->removePointerAtIndex(i);
      std::free(entry);
      continue;
    }
    // Runs straight after the entry's own Initialize, so handlers registered earlier are not yet
    // initialised at this point.
    if (entry->handler.PostInitialize)
      entry->handler.PostInitialize(entry->name);
  }
}

void DVAppRegisterGlobalCommand(DVCommand command)
{
  if (!command)
    return;
  // Installed before the command is added, so that the registry can destroy whatever it holds at
  // teardown. A command may be registered only once, as takeOutOfRegistry removes a single entry.
  YSGlobalData::setGlobalCommandDestroy(destroyObject);
  globalCommands()->addPointer(command);
}

DVCommand DVAppFindGlobalCommandByName(DUAtom name)
{
  for (std::size_t i = 0; i < globalCommands()->count(); ++i) {
    auto* command = static_cast<DVCommand>(globalCommands()->pointerAtIndex(i));
    if (command && command->name == name)
      return command;
  }
  return nullptr;
}

namespace {

// Answers whether the command was registered.
bool takeOutOfRegistry(DVCommand command)
{
  YSPtrArray* commands = globalCommands();
  for (std::size_t i = 0; i < commands->count(); ++i) {
    if (commands->pointerAtIndex(i) == command) {
      commands->removePointerAtIndex(i);
      return true;
    }
  }
  return false;
}

} // namespace

void DVAppUnregisterGlobalCommand(DVCommand command)
{
  // By identity: another command of the same name must neither leave the
  // registry nor be destroyed while still listed.
  if (command && takeOutOfRegistry(command))
    destroyObject(command);
}

DVCommand DVCommandNew(DUAtom name)
{
  const _t_DVCommandHandler* handler = DVAppFindCommandHandlerByName(name);
  if (!handler)
    return nullptr;
  DVCommand command = nullptr;
  const bool ok = CallInEngineFrame([&] {
    command = static_cast<DVCommand>(DUmalloc(sizeof(_t_DVCommandRec)));
    if (!command)
      return;
    std::memset(command, 0, sizeof *command);
    command->name = name;
    command->handler = handler;
    // Status and cabinet are in place before CreateCommand runs, so that procedure can already set
    // config or inputs on the command.
    command->status = kDVCommandReady;
    command->cab = DUCabNew();
    if (handler->CreateCommand)
      handler->CreateCommand(command);
  });
  // Covers a raise from DUCabNew as well as from CreateCommand. When the allocation itself answers
  // null there is nothing to destroy and null is returned.
  if (!ok && command) {
    destroyObject(command);
    command = nullptr;
  }
  return command;
}

void DVCommandDestroy(DVCommand command)
{
  if (!command)
    return;
  // Must come before the destruction, or the registry would keep a pointer to freed memory. The
  // answer is ignored because, unlike DVAppUnregisterGlobalCommand, this also destroys commands
  // that were never registered.
  takeOutOfRegistry(command);
  destroyObject(command);
}

DUAtom DVCommandGetName(DVCommand command)
{
  return command ? command->name : DU_ATOM_NULL;
}

DVCommandStatus DVCommandGetStatus(DVCommand command)
{
  return command ? command->status : kDVCommandInError;
}

DUCab DVCommandGetCab(DVCommand command, const char* key, DUBool create)
{
  if (!command)
    return nullptr;
  DUCab cab = nullptr;
  const bool ok = CallInEngineFrame([&] {
    cab = DUCabGetCab(command->cab, key);
    if (!cab && create) {
      DUCabPutCab(command->cab, key, DUCabNew());
      cab = DUCabGetCab(command->cab, key);
    }
  });
  return ok ? cab : nullptr;
}

void DVCommandPutCab(DVCommand command, const char* key, DUCab cab)
{
  if (!command)
    return;
  CallInEngineFrame([&] { DUCabPutCab(command->cab, key, cab); });
}

DVCommandStatus DVCommandSetParams(DVCommand command, DUCab params)
{
  if (!command)
    return kDVCommandInError;
  // The answer goes to the caller only; the command's stored status does not change, even after a
  // raise.
  DVCommandStatus answer = command->status;
  const bool ok = CallInEngineFrame([&] {
    if (command->handler && command->handler->SetParams)
      answer = command->handler->SetParams(command, params);
  });
  return ok ? answer : kDVCommandInError;
}

void DVCommandGetParams(DVCommand command, DUCab params)
{
  if (command && command->handler && command->handler->GetParams)
    CallInEngineFrame([&] { command->handler->GetParams(command, params); });
}

void DVCommandGetProps(DVCommand command, DUCab props)
{
  if (command && command->handler && command->handler->GetProps)
    CallInEngineFrame([&] { command->handler->GetProps(command, props); });
}

DVCommandStatus DVCommandSetConfig(DVCommand command, DUCab config)
{
  return setIntoConfig(command, config);
}

DVCommandStatus DVCommandSetInputs(DVCommand command, DUCab inputs)
{
  return setIntoConfig(command, inputs);
}

void DVCommandGetConfig(DVCommand command, DUCab config)
{
  if (!command)
    return;
  CallInEngineFrame([&] {
    DUCab own = configOf(command, true);
    // The default is written into the command's own config, so it stays there after this call.
    if (!DUCabKnown(own, kUIPolicyKey))
      DUCabPutInt(own, kUIPolicyKey, kDefaultUIPolicy);
    // An empty cabinet receives everything; a filled one gains only the keys it lacks. A caller
    // passing UIPolicy 0 therefore keeps 0 even when the command holds 3.
    DUCabMunge(config, own, DUCabNumKeys(config) > 0 ? kMungeAddAbsent : kMungeCopyAll);
  });
}

void DVCommandGetInputs(DVCommand command, DUCab inputs)
{
  if (!command)
    return;
  CallInEngineFrame([&] {
    if (DUCab own = configOf(command, false))
      DUCabMunge(inputs, own, kMungeCopyAll);
  });
}

int32_t DVCommandGetUIPolicy(DVCommand command)
{
  if (!command)
    return kDefaultUIPolicy;
  int32_t policy = kDefaultUIPolicy;
  // Declared outside the frame so that the copy is destroyed below even when the engine raised
  // halfway.
  DUCab copy = nullptr;
  const bool ok = CallInEngineFrame([&] {
    copy = DUCabNew();
    if (DUCab own = configOf(command, false))
      DUCabCopy(own, copy);
    policy = DUCabGetInt(copy, kUIPolicyKey, kDefaultUIPolicy);
  });
  if (copy)
    nASCabDestroy(copy);
  return ok ? policy : kDefaultUIPolicy;
}

DVDoc DVCommandGetDVDoc(DVCommand command)
{
  return static_cast<DVDoc>(inputPointer(command, "DVDoc"));
}

DDDoc DVCommandGetDDDoc(DVCommand command)
{
  return static_cast<DDDoc>(inputPointer(command, "DDDoc"));
}

DVCommandStatus DVCommandShowDialog(DVCommand)
{
  return kDVCommandReady;
}

DVCommandStatus DVCommandWork(DVCommand command)
{
  if (!command)
    return kDVCommandInError;
  // The result is returned without being stored; DVCommandExecute is what writes it to the status.
  DVCommandStatus answer = command->status;
  const bool ok = CallInEngineFrame([&] {
    if (command->handler && command->handler->Work) {
      answer = command->handler->Work(command);
      if (answer == kDVCommandCanceled) {
        // Lets the handler's Cancel procedure run. Its answer lands in the stored status, while
        // this function still answers cancelled.
        DVCommandCancel(command);
        answer = kDVCommandCanceled;
      }
    }
  });
  return ok ? answer : kDVCommandInError;
}

DVCommandStatus DVCommandCancel(DVCommand command)
{
  return runStep(command, &_t_DVCommandHandler::Cancel);
}

DVCommandStatus DVCommandReset(DVCommand command)
{
  return runStep(command, &_t_DVCommandHandler::Reset);
}

DVCommandStatus DVCommandExecute(DVCommand command)
{
  if (!command)
    return kDVCommandInError;
  // A command left in another state, such as 3 from an earlier run, must be brought back to 0 by
  // its Reset procedure. Without one the old status is returned and nothing runs.
  if (command->status != kDVCommandReady && DVCommandReset(command) != kDVCommandReady)
    return command->status;
  DDDoc pdDoc = DVCommandGetDDDoc(command);
  DVDoc doc = DVCommandGetDVDoc(command);
  // The DDDoc input is required. The DVDoc is optional, but when given it must show that same
  // document.
  if (!pdDoc || (doc && DVDocGetDDDoc(doc) != pdDoc)) {
    command->status = kDVCommandInError;
    return command->status;
  }
  const bool ok = CallInEngineFrame([&] {
    if (DVCommandGetUIPolicy(command) == 0) {
      command->status = DVCommandShowDialog(command);
      if (command->status != kDVCommandReady)
        return;
    }
    // Work answering 1, 1, 0 is called three times and ends ready. Each answer overwrites the
    // status, so a handler stops the loop by answering something other than working itself; a
    // DVCommandCancel made during Work does not end it.
    do
      command->status = DVCommandWork(command);
    while (command->status == kDVCommandWorking);
  });
  if (!ok)
    command->status = kDVCommandInError;
  return command->status;
}

DVCommandReportProc DVCommandGetReportProc(DVCommand)
{
  return reportNothing;
}

DUCancelProc DVCommandGetCancelProc(DVCommand command, void** clientData)
{
  // The procedure reads the status through this pointer, so the command must outlive its use.
  if (clientData)
    *clientData = command;
  return commandIsCanceled;
}

const _t_ProgressMonitor* DVCommandGetProgressMonitor(DVCommand command)
{
  return command ? command->progressMonitor : nullptr;
}
