// Start-up registration of the built-in tools, in enumeration order.
#pragma once

// Before the plug-ins load, so that a plug-in's tool of the same type
// replaces the built-in one in place.
void InitBuildinTool();
