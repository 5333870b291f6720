/*
 * Answers application-wide questions (name, language, open documents, modal and full-screen state,
 * dark mode) and hands out the default cancel and report procedures. Most calls pass straight on
 * to the document registry, the frames or the window functions. The state kept here is a modal
 * depth and an optional language source. InitDVAppObject hooks the alerts and the preferences up
 * to these functions. The entries from DVAppHandlePlatformEvent on only raise a notice with their
 * name.
 */
#include "DVAPI/DVApp.h"

#include "Common/AlertShortcuts.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVDocPrint.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/EscapeWatcher.h"
#include "DVAPI/FrameBridge.h"
#include "DVAPI/IdleProc.h"
#include "DVAPI/ProgressMonitor.h"
#include "DVAPI/WinModeless.h"
#include "DVAPI/YSAppearance.h"
#include "DVAPI/YSPrefsEnvironment.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstring>

namespace {

// The product runs on Linux, so its name says so.
const char kAppTitle[] = "Vestrail Tessarin for Linux";

// Depth of nested modal windows, not a flag: an inner dialog that ends must not make the outer one
// look closed.
int32_t gModalCount = 0;
// While null, the list comes from platformLanguages.
DVPreferredLanguagesProc gPreferredLanguages = nullptr;

QStringList platformLanguages()
{
  return QLocale::system().uiLanguages();
}

// clientData is the progress data that DVAppGetCancelProc gave out. A cancelled progress answers
// first, and the Escape watcher is then not asked.
DUBool defaultCancelProc(void* clientData)
{
  if (clientData && YuIsProgressCancelled(clientData))
    return 1;
  return EscapeWatcher::shared().takeEscape() ? 1 : 0;
}

// Only the message is used, so every report appears as the same kind of note whatever its numbers
// say.
void defaultReportProc(int32_t, int32_t, DUText message, void*, void*)
{
  AVAlertNoteString(NSStringFromASText(message));
}

// Calls proc for each tab's document of frame, and after a portfolio tab
// for the documents shown inside it; false once proc answered 0.
bool enumFrame(const DVFrame& frame, DVDocEnumProc proc, void* clientData)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  const int32_t tabs = frame.numTabs();
  for (int32_t tab = 0; tab < tabs; ++tab) {
    DVDoc doc = frame.documentAt(tab);
    if (!doc)
      continue;
    if (!proc(doc, clientData))
      return false;
    // Only a portfolio has members to look for; any other tab is finished after its own call.
    if (!registry || !registry->packageDocOf(doc))
      continue;
    for (int32_t i = 0; i < registry->numDocs(); ++i) {
      DVDoc member = registry->documentAt(i);
      // Members are found by scanning the whole registry for documents hosted by this one. A 0
      // from proc here ends the entire enumeration, not just this portfolio.
      if (member && registry->hostingPackageOf(member) == doc && !proc(member, clientData))
        return false;
    }
  }
  return true;
}

} // namespace

void InitDVAppObject()
{
  // The lambdas capture nothing, so they convert to plain function pointers. The end hook drops
  // its window because only the depth is counted.
  DVAlertSetModalProcs([](void* window) { DVAppBeginModal(static_cast<DVWindow>(window)); },
                       [](void*) { DVAppEndModal(); });
  YSPrefsSetLanguageProc([](char code[4]) { DVAppGetLanguage(code); });
}

void DVAppGetVersion(int16_t* major, int16_t* minor)
{
  // Either pointer may be null when the caller wants just one number.
  if (major)
    *major = 9;
  if (minor)
    *minor = 0;
}

DUAtom DVAppGetName()
{
  return nASAtomFromString(kAppTitle);
}

void DVAppGetTitle(DUText title)
{
  if (title)
    ASTextSetString(title, QString::fromLatin1(kAppTitle));
}

void DVAppSetPreferredLanguagesProc(DVPreferredLanguagesProc proc)
{
  gPreferredLanguages = proc;
}

// Fills code with a three-letter code and its terminator, so the buffer must hold at least 4
// bytes. Only the first preferred language counts; later ones are not tried when it is unknown.
// "fr-CA" gives "FRA", while "pt-BR" matches no entry and gives "ENU".
void DVAppGetLanguage(char* code)
{
  // English is tested first, so "en-JP" is English.
  static const struct {
    const char* part;
    const char* code;
  } kLanguages[] = {{"en", "ENU"}, {"ja", "JPN"}, {"ko", "KOR"}, {"fr", "FRA"},
                    {"de", "DEU"}, {"it", "ITA"}, {"es", "ESN"}};
  if (!code)
    return;
  // value(0) yields an empty string for an empty list, which keeps the "ENU" default.
  const QString first = (gPreferredLanguages ? gPreferredLanguages : platformLanguages)().value(0);
  const char* answer = "ENU";
  if (!first.isEmpty()) {
    // The match is a case-sensitive substring search and the first hit wins, so the order of the
    // table decides.
    for (const auto& language : kLanguages) {
      if (first.contains(QLatin1String(language.part))) {
        answer = language.code;
        break;
      }
    }
  }
  std::memcpy(code, answer, 4);
}

int32_t DVAppGetLanguageEncoding()
{
  return DUScriptToHostEncoding(0);
}

int32_t DVAppGetLanguageWithParams()
{
  return 0;
}

DVDoc DVAppGetActiveDoc()
{
  // A temporary active document, while in use, takes precedence over the registry, and its answer
  // is returned as it is.
  if (YuUseTempActiveDoc())
    return YuGetTempActiveDoc();
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  return registry ? registry->currentDocument() : nullptr;
}

int32_t DVAppGetNumDocs()
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  return registry ? registry->numDocs() : 0;
}

void DVAppEnumDocs(DVDocEnumProc proc, void* clientData)
{
  DVFrameList* list = DVCurrentFrameList();
  if (!proc || !list)
    return;
  // Every frame, the active one first, so documents are found even when
  // no frame is active.
  DVFrame* active = list->activeFrame();
  if (active && !enumFrame(*active, proc, clientData))
    return;
  for (DVFrame* frame : list->frames()) {
    // The active frame was already visited, so it is skipped here; otherwise its documents would
    // be reported twice.
    if (frame && frame != active && !enumFrame(*frame, proc, clientData))
      return;
  }
}

const _t_ProgressMonitor* DVAppGetDocProgressMonitor(void** clientData)
{
  return YuGetProgressMonitor(clientData);
}

// Every begin needs a matching DVAppEndModal, or the count stays above 0 and
// DVAppModalWindowIsOpen keeps answering 1.
void DVAppBeginModal(DVWindow)
{
  ++gModalCount;
  WinShowModeless(nullptr, 0);
}

void DVAppEndModal()
{
  const int32_t before = gModalCount;
  // An unmatched end must not leave the count below 0.
  if (gModalCount > 0)
    --gModalCount;
  // Tests the depth before the decrement, so only the outermost end makes this call: from 2 to 1
  // nothing happens, from 1 to 0 it runs. An unmatched end at 0 runs it too.
  if (before <= 1)
    WinShowModeless(nullptr, 1);
}

DUBool DVAppModalWindowIsOpen()
{
  return gModalCount > 0 ? 1 : 0;
}

DUBool DVAppBeginFullScreen(void*)
{
  DVFrame* frame = DVActiveFrame();
  // Full screen belongs to the active frame's window; without an active frame the answer is 0.
  return frame ? DVWindowBeginFullScreen(DVWindowFromQWidget(frame->window())) : 0;
}

void DVAppEndFullScreen()
{
  if (DVFrame* frame = DVActiveFrame())
    DVWindowEndFullScreen(DVWindowFromQWidget(frame->window()));
}

DUBool DVAppDoingFullScreen()
{
  DVFrame* frame = DVActiveFrame();
  return frame ? DVWindowDoingFullScreen(DVWindowFromQWidget(frame->window())) : 0;
}

DUBool DVAppIsDarkMode()
{
  const QWidget* window = YSAppearanceSourceWindow();
  const YSAppearance appearance = window ? YSGetWindowAppearance(window) : YSAppearance::None;
  // The window's own appearance wins over the system's. The system is asked only when there is no
  // source window or it has no appearance set.
  if (appearance != YSAppearance::None)
    return appearance == YSAppearance::Dark ? 1 : 0;
  return YSSystemIsDark() ? 1 : 0;
}

DUBool DVAppCanQuit()
{
  return 1;
}

DUBool DVAppIsIdle()
{
  // A print job runs on the main thread and lets events through only to
  // look for its Cancel button.
  return DVPrintJobRunning() ? 0 : 1;
}

// Does nothing and, unlike the entries at the end, raises no notice.
void DVAppShowHelp() {}

void InitOpenSavePanel() {}

void DVAppRegisterIdleProc(DVIdleProc proc, void* clientData, uint32_t period)
{
  YuRegisterIdleProc(proc, clientData, period);
}

void DVAppUnregisterIdleProc(DVIdleProc proc, void* clientData)
{
  YuUnregisterIdleProc(proc, clientData);
}

void DVAppRegisterNotification(int32_t index, DUExtension extension, void* proc, void* clientData)
{
  __DVAppRegisterNotification(index, extension, proc, clientData);
}

void DVAppUnregisterNotification(int32_t index, DUExtension extension, void* proc, void* clientData)
{
  __DVAppUnregisterNotification(index, extension, proc, clientData);
}

DUCancelProc DVAppGetCancelProc(void** clientData)
{
  // A new operation asks for the procedure: only an Escape from now on
  // cancels it.
  EscapeWatcher::shared().arm();
  // The caller must pass this value back to the procedure, which looks there for a cancelled
  // progress. With null, only Escape can cancel.
  if (clientData)
    *clientData = YuGetCurrentProgressData();
  return defaultCancelProc;
}

DVReportProc DVAppGetReportProc(void** clientData)
{
  // defaultReportProc ignores its client data, so null is enough.
  if (clientData)
    *clientData = nullptr;
  return defaultReportProc;
}

void DVNotImplemented(const char* name)
{
  // Held in a named variable because constData points into it and must stay valid during the
  // alert.
  const QByteArray text = QByteArray(name) + " is not implemented yet!";
  DVAlertNote(text.constData());
}

DUBool DVAppHandlePlatformEvent(void*)
{
  DVNotImplemented("AVAppHandlePlatformEvent");
  return 0;
}

void DVAppDidOrWillSwitchForDialog(DUBool)
{
  DVNotImplemented("AVAppDidOrWillSwitchForDialog");
}

DUBool DVAppYieldToOtherApps(double)
{
  DVNotImplemented("AVAppYieldToOtherApps");
  return 0;
}

void DVAppRegisterLateInitProc(void*, void*, uint32_t)
{
  DVNotImplemented("AVAppRegisterLateInitProc");
}

// The DUBool pointer is not written, so a caller must not read a result from it.
DUBool DVAppShouldKeyDeleteObject(void*, DUBool*)
{
  DVNotImplemented("AVAppShouldKeyDeleteObject");
  return 0;
}

void* DVAppGetUUID(int32_t, void*)
{
  DVNotImplemented("AVAppGetUUID");
  return nullptr;
}

void* DVAppCreateIconBundle6(void*, int32_t)
{
  DVNotImplemented("AVAppCreateIconBundle6");
  return nullptr;
}

void* DVAppGetTransHandlerByType(DUAtom)
{
  DVNotImplemented("AVAppGetTransHandlerByType");
  return nullptr;
}

// The procedure passed in is never called.
void DVAppEnumTransHandlers(void*, void*)
{
  DVNotImplemented("AVAppEnumTransHandlers");
}

void DVAppRegisterTransHandler(void*)
{
  DVNotImplemented("AVAppRegisterTransHandler");
}

DUBool DVAppOpenHelpFile(const char*, DUBool)
{
  DVNotImplemented("AVAppOpenHelpFile");
  return 0;
}

DUBool DVAppHelpShowContents(const char*)
{
  DVNotImplemented("AVAppHelpShowContents");
  return 0;
}

DUBool DVAppHelpSearch(const char*, DUText)
{
  DVNotImplemented("AVAppHelpSearch");
  return 0;
}

DUBool DVAppHelpShowIndex(const char*)
{
  DVNotImplemented("AVAppHelpShowIndex");
  return 0;
}

DUBool DVAppOpenHelpFileWithParams(const char*, void*)
{
  DVNotImplemented("AVAppOpenHelpFileWithParams");
  return 0;
}

void DVAppRegisterHowToPanel(void*)
{
  DVNotImplemented("AVAppRegisterHowToPanel");
}

void DVAppSetHowToPanelAutoShowText(DUAtom, DUText)
{
  DVNotImplemented("AVAppSetHowToPanelAutoShowText");
}

DUBool DVAppGetHowToPanelAutoShow(DUAtom)
{
  DVNotImplemented("AVAppGetHowToPanelAutoShow");
  return 0;
}

void DVAppSetHowToPanelAutoShow(DUAtom, DUBool)
{
  DVNotImplemented("AVAppSetHowToPanelAutoShow");
}

DUBool DVAppAutoShowHowToPanel(DVDoc, DUAtom)
{
  DVNotImplemented("AVAppAutoShowHowToPanel");
  return 0;
}

void DVAppSetHowToPanelComputeVisibleProc(DUAtom, void*, void*)
{
  DVNotImplemented("AVAppSetHowToPanelComputeVisibleProc");
}

DUBool DVHasAuxDataHandler(DUAtom)
{
  DVNotImplemented("AVHasAuxDataHandler");
  return 0;
}

// Registers nothing; the 0 tells the caller so.
DUBool DVRegisterAuxDataHandler(DUExtension, DUAtom, void*)
{
  DVNotImplemented("AVRegisterAuxDataHandler");
  return 0;
}

DUBool DVUnregisterAuxDataHandler(DUExtension, DUAtom, void*)
{
  DVNotImplemented("AVUnregisterAuxDataHandler");
  return 0;
}
