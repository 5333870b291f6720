/*
 * Connects script actions to the viewer. Registration gathers the procedures an action needs from
 * four host tables into one shared record, then gives the viewer a callback. When an action is
 * performed, the callback finds its document, reads the script through that record and runs it.
 */
#include "EScriptActionHandler.h"

#include "DVAPI/DVActionHandler.h"
#include "EScriptAction.h"
#include "HFT/ZodeDivaEntries.h"

#include <QByteArray>

#include <cstring>

namespace {

namespace zodediva {
#define ESCRIPT_NUMBER(n, name) name = n,
enum : uint32_t { ZODEDIVA_ENTRIES(ESCRIPT_NUMBER, ESCRIPT_NUMBER, ESCRIPT_NUMBER) };
#undef ESCRIPT_NUMBER
} // namespace zodediva

constexpr uint32_t kVersion = 0x90000;
// The engine's published entry numbers.
constexpr uint32_t kCosObjGetType = 15;
constexpr uint32_t kCosStringValue = 23;
constexpr uint32_t kCosDictGet = 24;
constexpr uint32_t kCosStreamOpen = 37;
constexpr uint32_t kModelActionObject = 190;
constexpr uint32_t kSupportStreamRead = 38;
constexpr uint32_t kSupportStreamClose = 39;

EScriptActionImports gHost;

void perform(void*, DDAction action, DVDoc doc)
{
  DDDoc pd = nullptr;
  try {
    pd = gHost.docOf(doc);
  } catch (...) {
    return;
  }
  // A null document needs no test here: EScriptRunAction returns false for it, as for an empty
  // script.
  EScriptRunAction(pd, EScriptActionScript(gHost, action));
}

// The cast takes its type from `out`, so the entry number must match that field's signature; only
// a null table or entry is detected.
template <class Proc> bool take(Proc& out, HFT table, uint32_t n)
{
  out = table ? reinterpret_cast<Proc>(table[n]) : nullptr;
  return out != nullptr;
}

} // namespace

void EScriptRegisterActionHandler(HFT (*getHFT)(DUAtom, uint32_t), DUAtom (*atom)(const char*))
{
  HFT cos = getHFT(atom("Cos"), kVersion);
  HFT model = getHFT(atom("PDModel"), kVersion);
  HFT support = getHFT(atom("AcroSupport"), kVersion);
  HFT viewer = getHFT(atom("ZodeDiva"), kVersion);
  EScriptActionImports host;
  host.atomFromString = atom;
  void (*registerHandler)(const _t_DVActionHandlerProcs*, void*, const char*, const char*) =
      nullptr;
  // The chain stops at the first missing entry, leaving gHost untouched and nothing registered.
  if (!take(host.docOf, viewer, zodediva::DVDocGetDDDoc) ||
      !take(registerHandler, viewer, zodediva::DVAppRegisterActionHandler) ||
      !take(host.actionObject, model, kModelActionObject) ||
      !take(host.dictGet, cos, kCosDictGet) || !take(host.objType, cos, kCosObjGetType) ||
      !take(host.stringValue, cos, kCosStringValue) ||
      !take(host.streamOpen, cos, kCosStreamOpen) ||
      !take(host.streamRead, support, kSupportStreamRead) ||
      !take(host.streamClose, support, kSupportStreamClose))
    return;
  // Set before registering, because perform reads it when the viewer calls back.
  gHost = host;
  _t_DVActionHandlerProcs procs;
  // Zeroing leaves the fields not set below, other callbacks included, null.
  std::memset(&procs, 0, sizeof procs);
  procs.size = sizeof procs;
  procs.Perform = perform;
  registerHandler(&procs, nullptr, "JavaScript", "JavaScript");
}
