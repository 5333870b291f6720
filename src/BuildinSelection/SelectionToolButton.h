// Tool buttons of the selection bars, made from one row each.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>

#include <cstdint>

struct SelectionButtonRow {
  const char* name;
  const char* icon;
  const char* labelKey;
  const char* helpKey;
  int32_t labelPriority;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
  void* clientData;
};

// A new button with its image, label, help text and procedures; on no bar.
_t_DVToolButton MakeSelectionToolButton(const SelectionButtonRow& row);
