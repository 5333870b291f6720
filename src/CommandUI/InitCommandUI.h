// The start-up step that builds every built-in command: menus in the viewer
// menu bar and buttons in the application tool bar, in a fixed order, once,
// before the plug-ins load.
#pragma once

#include <concepts>
#include <span>

struct YSCommandStep {
  const char* name;
  void (*run)();
};

// The set-up procedures in the order they run.
std::span<const YSCommandStep> InitCommandUISteps();
// Runs one step and marks it in the start-up trace.
void RunCommandUIStep(const YSCommandStep& step);

// Runs every step; beforeStep is told each step's name before it runs.
void InitCommandUI(std::invocable<const char*> auto&& beforeStep)
{
  for (const YSCommandStep& step : InitCommandUISteps()) {
    beforeStep(step.name);
    RunCommandUIStep(step);
  }
}
// Runs every step, as start-up does.
void InitCommandUI();
