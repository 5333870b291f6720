// The start-up step that builds every built-in command: menus in the viewer
// menu bar and buttons in the application tool bar, in a fixed order, once,
// before the plug-ins load.
#pragma once

#include <functional>
#include <span>

struct YSCommandStep {
  const char* name;
  void (*run)();
};

// The set-up procedures in the order they run.
std::span<const YSCommandStep> InitCommandUISteps();
void InitCommandUI();
// Told each step's name before it runs; empty to stop.
void SetCommandUIStepObserver(std::function<void(const char*)> observer);
