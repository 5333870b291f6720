// The select-edit tool ("SelecEditTool"): it claims presses on annotations
// and shows the object-editing cursor; a plug-in that edits page objects
// replaces it by registering a tool of the same type.
#pragma once

void RegisterSelectEditTool();
