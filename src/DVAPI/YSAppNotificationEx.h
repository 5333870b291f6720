// Named notifications: procedures registered under a key (by convention
// the atom of the name) and called when that key is posted. Names in use:
// "SpellDictChange", "WindowNew" (pointer parameter: the document),
// "cancelAction", "LosingSelection", "SecurityMethodChange".
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <vector>

using DVNotificationExProc = void (*)(uint32_t key, int32_t iParam, void* pParam, void* clientData);

struct _t_NotifyDataRec {
  uint32_t key;
  DVNotificationExProc proc;
  void* clientData;
};

class YSAppNotificationEx {
public:
  static YSAppNotificationEx& shared();
  YSAppNotificationEx(const YSAppNotificationEx&) = delete;
  YSAppNotificationEx& operator=(const YSAppNotificationEx&) = delete;

  // 0 when an equal entry is already there, else appends and answers 1.
  DUBool registerProc(uint32_t key, DVNotificationExProc proc, void* clientData);
  // Removes the last equal entry; 0 when there is none.
  DUBool unregisterProc(uint32_t key, DVNotificationExProc proc, void* clientData);
  // Calls every entry of the key in order, entries appended meanwhile too.
  void execute(uint32_t key, int32_t iParam, void* pParam);

  const std::vector<_t_NotifyDataRec>& notifications() const { return notifications_; }

private:
  YSAppNotificationEx() = default;
  std::vector<_t_NotifyDataRec> notifications_;
};

DUBool DVAppRegisterNotificationEx(uint32_t key, DVNotificationExProc proc, void* clientData);
DUBool DVAppUnregisterNotificationEx(uint32_t key, DVNotificationExProc proc, void* clientData);
void DVAppNotificationEx(uint32_t key, int32_t iParam, void* pParam);
