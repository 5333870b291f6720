// What the start screen's quick-launch buttons run; start-up fills these
// with the application's commands. A missing one makes its click do nothing.
#pragma once

#include <functional>

struct YStartQuickLaunchProcs {
  // The open dialog for PDF files.
  std::function<void()> open;
  // A new untitled document.
  std::function<void()> create;
  // The application tool bar's "ReduceFile" button, when a plug-in added it.
  std::function<void()> reduce;
  // The application tool bar's "NewDocFromCombineAll" button.
  std::function<void()> combine;
  // Whether those buttons exist now; a quick-launch button without its
  // command is disabled.
  std::function<bool()> canReduce;
  std::function<bool()> canCombine;
};

void YSetStartQuickLaunchProcs(const YStartQuickLaunchProcs& procs);
const YStartQuickLaunchProcs& YGetStartQuickLaunchProcs();
