// Commands: named operations that plug-ins define by registering a handler
// record and then run as command objects holding their data in engine
// cabinets. The application registers and calls none of them itself.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct _t_DVCommandRec;
typedef _t_DVCommandRec* DVCommand;

// 0 ready, 1 working, 3 cancelled, 4 error; handlers may answer others.
typedef int16_t DVCommandStatus;
inline constexpr DVCommandStatus kDVCommandReady = 0;
inline constexpr DVCommandStatus kDVCommandWorking = 1;
inline constexpr DVCommandStatus kDVCommandCanceled = 3;
inline constexpr DVCommandStatus kDVCommandInError = 4;

typedef DUBool (*DVCommandInitializeProc)(DUAtom name);
typedef void (*DVCommandPostInitializeProc)(DUAtom name);
typedef void (*DVCommandCreateProc)(DVCommand command);
typedef DVCommandStatus (*DVCommandSetParamsProc)(DVCommand command, DUCab params);
typedef void (*DVCommandFillCabProc)(DVCommand command, DUCab cab);
typedef DVCommandStatus (*DVCommandStepProc)(DVCommand command);

// Filled by the registrant; the registry keeps a copy.
struct _t_DVCommandHandler {
  uint64_t field0; // not read
  DVCommandInitializeProc Initialize;
  void* reserved16;
  DVCommandPostInitializeProc PostInitialize;
  DVCommandCreateProc CreateCommand;
  void* reserved40;
  DVCommandSetParamsProc SetParams;
  DVCommandFillCabProc GetParams;
  DVCommandFillCabProc GetProps;
  void* reserved72;
  DVCommandStepProc Work;
  DVCommandStepProc Cancel;
  DVCommandStepProc Reset;
  void* reserved104[5];
};
static_assert(sizeof(_t_DVCommandHandler) == 144);
static_assert(offsetof(_t_DVCommandHandler, Initialize) == 8);
static_assert(offsetof(_t_DVCommandHandler, PostInitialize) == 24);
static_assert(offsetof(_t_DVCommandHandler, CreateCommand) == 32);
static_assert(offsetof(_t_DVCommandHandler, SetParams) == 48);
static_assert(offsetof(_t_DVCommandHandler, GetParams) == 56);
static_assert(offsetof(_t_DVCommandHandler, GetProps) == 64);
static_assert(offsetof(_t_DVCommandHandler, Work) == 80);
static_assert(offsetof(_t_DVCommandHandler, Cancel) == 88);
static_assert(offsetof(_t_DVCommandHandler, Reset) == 96);
static_assert(offsetof(_t_DVCommandHandler, reserved104) == 104);

// Handler registry: appended, several entries may share a name; lookups
// find the first.
void DVAppRegisterCommandHandler(DUAtom name, const _t_DVCommandHandler* handler);
const _t_DVCommandHandler* DVAppFindCommandHandlerByName(DUAtom name);
// From the last entry to the first: drops handlers without Initialize or
// whose Initialize refuses, runs PostInitialize for the others.
void InitAVCommand();

// Global commands: the registry owns a command once it is registered.
void DVAppRegisterGlobalCommand(DVCommand command);
DVCommand DVAppFindGlobalCommandByName(DUAtom name);
// Takes this very command out of the registry and destroys it; a command
// that is not registered is left to its caller.
void DVAppUnregisterGlobalCommand(DVCommand command);

// Owned: release with DVCommandDestroy. Null without a handler of the name.
DVCommand DVCommandNew(DUAtom name);
// A registered global command leaves the registry first.
void DVCommandDestroy(DVCommand command);
DUAtom DVCommandGetName(DVCommand command);
DVCommandStatus DVCommandGetStatus(DVCommand command);
// Borrowed: owned by the command.
DUCab DVCommandGetCab(DVCommand command, const char* key, DUBool create);
// Takes cab over.
void DVCommandPutCab(DVCommand command, const char* key, DUCab cab);
DVCommandStatus DVCommandSetParams(DVCommand command, DUCab params);
void DVCommandGetParams(DVCommand command, DUCab params);
void DVCommandGetProps(DVCommand command, DUCab props);
// Both act only while the command is ready; they answer the status.
DVCommandStatus DVCommandSetConfig(DVCommand command, DUCab config);
DVCommandStatus DVCommandSetInputs(DVCommand command, DUCab inputs);
void DVCommandGetConfig(DVCommand command, DUCab config);
void DVCommandGetInputs(DVCommand command, DUCab inputs);
int32_t DVCommandGetUIPolicy(DVCommand command);
DVDoc DVCommandGetDVDoc(DVCommand command);
DDDoc DVCommandGetDDDoc(DVCommand command);
DVCommandStatus DVCommandShowDialog(DVCommand command);
DVCommandStatus DVCommandWork(DVCommand command);
DVCommandStatus DVCommandCancel(DVCommand command);
DVCommandStatus DVCommandReset(DVCommand command);
DVCommandStatus DVCommandExecute(DVCommand command);
// A report procedure (the viewer's report signature) that does nothing.
typedef void (*DVCommandReportProc)(int32_t reportType, int32_t errorCode, DUText message,
                                    void* replacement, void* clientData);
DVCommandReportProc DVCommandGetReportProc(DVCommand command);
// The procedure answers true while its client data, the command, is
// cancelled; clientData (may be null) receives the command.
DUCancelProc DVCommandGetCancelProc(DVCommand command, void** clientData);
const _t_ProgressMonitor* DVCommandGetProgressMonitor(DVCommand command);
