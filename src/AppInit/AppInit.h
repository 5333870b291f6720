// The one-time start-up and shut-down of the whole application. The order
// of both sequences is the step lists in AppInit.cpp, each step by name.
#pragma once

#include <cstdint>
#include <functional>

class QString;

// The start-up sequence; true at once when it has already run. False when
// the engine could not start, with nothing else done.
bool AppInit();
bool AppIsInited();
// The program's launch: the start-up, whose hooks are checked before any
// window, then the first frame. Null when the start-up failed. From here
// on a window made before every hook is installed reports the missing ones.
class YSFrameController;
YSFrameController* AppLaunchFirstFrame();
// Before termination proceeds: releases the authoring copy buffer.
void AppPreFini();
// The shut-down sequence; nothing unless AppInit succeeded.
void AppFini();

// The engine's answer of the last initialisation (0 or -1 is success).
int32_t AppEngineInitResult();
bool FolvaneInit();
void FolvaneFini();
void LoadPreference();
void SavePreference();

// The file a launch shows: once the engine has started, the renderer's
// worker opens it and records its first page while start-up goes on.
// AppOpenLaunchDocuments waits for that work, runs open (whose opening of
// the same file shares the engine's document) and gives the worker's
// reference back. Without a file both do nothing more than run open.
void AppSetOpenAheadFile(const QString& path);
void AppOpenLaunchDocuments(const std::function<void()>& open);

// "appdarkmode": -1 dark, 1 light, anything else follows the system.
void AppLoadDarkMode();
void AppSetDarkMode(int mode);
int AppGetDarkMode();

// Seams for tests: each step's name is reported before it runs; the engine
// calls and the plug-ins folder can be replaced. Null or empty restores.
using AppStepObserver = std::function<void(const char* step)>;
void AppSetStepObserver(AppStepObserver observer);
using AppEngineInitProc = int32_t (*)(const char* resources, const char* reserved,
                                      const char* temp);
using AppEngineFinProc = void (*)();
void AppSetEngineProcs(AppEngineInitProc init, AppEngineFinProc fin);
void AppSetPluginsFolder(const QString& folder);
// What the document model reaches above it: actions run through the
// registered action handlers, labels follow the logical page numbers
// setting. Part of start-up; tests of the open path call it alone.
void AppInstallDocumentProcs();
