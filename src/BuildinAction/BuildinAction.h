// The start-up of the built-in link action handlers.
#pragma once

#include <folvane/types.h>

struct _t_DVActionHandlerProcs;

// Run once at start-up, after the built-in tools and before the plug-ins
// load, so that the built-in handlers are the ones kept.
void InitBuildinAction();
void InitGotoEAction();
void InitGotoRAction();
void InitURIAction();
void InitLaunchAction();
void InitNamedAction();

// Registers the viewer record under type with the localised name of
// uiNameKey (none: no viewer record), then the engine record, which must
// live for the whole run.
void RegisterBuildinActionHandler(const char* type, const char* uiNameKey,
                                  const _t_DVActionHandlerProcs* procs,
                                  const _t_DDActionHandler* engine);
