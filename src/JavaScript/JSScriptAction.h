// A new "JavaScript" action whose "JS" entry holds a script.
#pragma once

#include <folvane/types.h>

#include <string>

// The action in doc with the script's PDF text bytes as "JS"; the null
// action when the engine makes none. May raise: call inside an engine frame.
DDAction JSNewScriptAction(DDDoc doc, const std::string& script);
