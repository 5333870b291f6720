// The viewer's application object: name, version and language, the open
// documents, the modal state, full screen, dark mode, the cancel and report
// procedures, and registrations forwarded to their owners.
#pragma once

#include "DVAPI/DVWindowHandle.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct _t_ProgressMonitor;
#include <QtCore/qcontainerfwd.h>

// Wires the application object into the alerts and the settings; called
// once at start-up.
void InitDVAppObject();

void DVAppGetVersion(int16_t* major, int16_t* minor);
DUAtom DVAppGetName();
void DVAppGetTitle(DUText title);
// Writes three letters and a NUL.
void DVAppGetLanguage(char* code);
int32_t DVAppGetLanguageEncoding();
int32_t DVAppGetLanguageWithParams();
// The user's preferred languages, first choice first; replaced in tests.
// Null restores the platform's list.
using DVPreferredLanguagesProc = QStringList (*)();
void DVAppSetPreferredLanguagesProc(DVPreferredLanguagesProc proc);

DVDoc DVAppGetActiveDoc();
int32_t DVAppGetNumDocs();
// Answer 0 to stop.
using DVDocEnumProc = DUBool (*)(DVDoc doc, void* clientData);
void DVAppEnumDocs(DVDocEnumProc proc, void* clientData);
const _t_ProgressMonitor* DVAppGetDocProgressMonitor(void** clientData);

void DVAppBeginModal(DVWindow window);
void DVAppEndModal();
DUBool DVAppModalWindowIsOpen();
DUBool DVAppBeginFullScreen(void* ignored);
void DVAppEndFullScreen();
DUBool DVAppDoingFullScreen();
DUBool DVAppIsDarkMode();

DUBool DVAppCanQuit();
DUBool DVAppIsIdle();
void DVAppShowHelp();
void InitOpenSavePanel();

// Forwarded unchanged.
using DVIdleProc = void (*)(void* clientData);
void DVAppRegisterIdleProc(DVIdleProc proc, void* clientData, uint32_t period);
void DVAppUnregisterIdleProc(DVIdleProc proc, void* clientData);
void DVAppRegisterNotification(int32_t index, DUExtension extension, void* proc, void* clientData);
void DVAppUnregisterNotification(int32_t index, DUExtension extension, void* proc,
                                 void* clientData);

DUCancelProc DVAppGetCancelProc(void** clientData);
// Shows message in a note alert; the other arguments are not read.
using DVReportProc = void (*)(int32_t reportType, int32_t errorCode, DUText message,
                              void* replacement, void* clientData);
DVReportProc DVAppGetReportProc(void** clientData);

// Entries of the published interface that this application does not
// provide: each shows a note naming itself and answers 0.
DUBool DVAppHandlePlatformEvent(void* event);
void DVAppDidOrWillSwitchForDialog(DUBool willSwitch);
DUBool DVAppYieldToOtherApps(double seconds);
void DVAppRegisterLateInitProc(void* proc, void* clientData, uint32_t delay);
DUBool DVAppShouldKeyDeleteObject(void* event, DUBool* deleteObject);
void* DVAppGetUUID(int32_t type, void* uuid);
void* DVAppCreateIconBundle6(void* flavors, int32_t count);
void* DVAppGetTransHandlerByType(DUAtom type);
void DVAppEnumTransHandlers(void* proc, void* clientData);
void DVAppRegisterTransHandler(void* handler);
DUBool DVAppOpenHelpFile(const char* fileName, DUBool doSearch);
DUBool DVAppHelpShowContents(const char* fileName);
DUBool DVAppHelpSearch(const char* fileName, DUText text);
DUBool DVAppHelpShowIndex(const char* fileName);
DUBool DVAppOpenHelpFileWithParams(const char* fileName, void* params);
void DVAppRegisterHowToPanel(void* panel);
void DVAppSetHowToPanelAutoShowText(DUAtom panelName, DUText text);
DUBool DVAppGetHowToPanelAutoShow(DUAtom panelName);
void DVAppSetHowToPanelAutoShow(DUAtom panelName, DUBool autoShow);
DUBool DVAppAutoShowHowToPanel(DVDoc doc, DUAtom panelName);
void DVAppSetHowToPanelComputeVisibleProc(DUAtom panelName, void* proc, void* clientData);
DUBool DVHasAuxDataHandler(DUAtom dataType);
DUBool DVRegisterAuxDataHandler(DUExtension extension, DUAtom dataType, void* handler);
DUBool DVUnregisterAuxDataHandler(DUExtension extension, DUAtom dataType, void* handler);

// The note of an entry that is not implemented: name followed by
// " is not implemented yet!".
void DVNotImplemented(const char* name);
