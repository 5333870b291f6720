// The procedures of a command with their client data, as menu items and tool
// buttons keep them; each kind reads the answers in its own way.
#pragma once

#include "Menu/DVMenuTypes.h"

template <class Proc> struct YSProcWithData {
  Proc proc = nullptr;
  void* data = nullptr;

  // A null procedure removes it.
  void set(Proc newProc, void* newData)
  {
    proc = newProc;
    data = newData;
  }
  explicit operator bool() const { return proc != nullptr; }
};

struct YSCommandProcs {
  YSProcWithData<DVExecuteProc> execute;
  YSProcWithData<DVComputeStateProc> enabled;
  YSProcWithData<DVComputeStateProc> marked;
  YSProcWithData<DVComputeStateProc> visible;
};
