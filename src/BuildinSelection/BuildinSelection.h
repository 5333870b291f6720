// Start-up registration of the built-in selection servers.
#pragma once

// After the tools and the action and annotation handlers, before the
// plug-ins load, so that a plug-in's server of the same type replaces the
// built-in one.
void InitBuildinSelection();
