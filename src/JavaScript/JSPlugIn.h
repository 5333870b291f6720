// The "PlugIn" script class: one loaded plug-in, described by the viewer's
// extension information record that the object owns.
#pragma once

#include "JavaScript/ESHFT.h"

// Releases the object's record when the engine finalizes the object.
DUBool JSPluginFinalizeProc(ESContext cx, ESObject object);
