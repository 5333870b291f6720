// The viewer suites' name for the shared scripted modal runner.
#pragma once

#include "common/ScriptedModalRunner.h"

namespace viewer_test {
using ScriptedModalRunner = tessarin::test::ScriptedModalRunner;
} // namespace viewer_test
