// What the script probe recorded: one line per registration call it served
// as the script engine's table.
#pragma once

#include <string>
#include <vector>

struct ScriptProbeState {
  std::vector<std::string> calls;
};

using ScriptProbeGetStateProc = ScriptProbeState* (*)();
