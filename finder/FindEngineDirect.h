// Find's engine procedures taken from the engine itself, for the tests and
// the benchmark, which link the engine.
#pragma once

#include "FindEngine.h"

FindEngineProcs FindEngineDirect();
