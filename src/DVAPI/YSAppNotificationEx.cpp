/*
 * Keeps one process-wide list of key, procedure and client data, and calls the entries that match
 * a posted key. The three free functions forward to the instance that shared() creates on first
 * use, so callers need no set-up step. An entry is identified by its whole triple: one procedure
 * may stand under several keys, or several times under one key with different client data.
 */
#include "DVAPI/YSAppNotificationEx.h"

namespace {

bool equal(const _t_NotifyDataRec& entry, uint32_t key, DVNotificationExProc proc, void* clientData)
{
  return entry.key == key && entry.proc == proc && entry.clientData == clientData;
}

} // namespace

YSAppNotificationEx& YSAppNotificationEx::shared()
{
  static YSAppNotificationEx* registry = new YSAppNotificationEx;
  return *registry;
}

DUBool YSAppNotificationEx::registerProc(uint32_t key, DVNotificationExProc proc, void* clientData)
{
  for (const _t_NotifyDataRec& entry : notifications_) {
    if (equal(entry, key, proc, clientData))
      return 0;
  }
  notifications_.push_back({key, proc, clientData});
  return 1;
}

DUBool YSAppNotificationEx::unregisterProc(uint32_t key, DVNotificationExProc proc,
                                           void* clientData)
{
  for (auto it = notifications_.rbegin(); it != notifications_.rend(); ++it) {
    if (equal(*it, key, proc, clientData)) {
      // The base() of a reverse iterator points one element past the one it denotes, so the extra
      // std::next is needed to erase the match itself.
      notifications_.erase(std::next(it).base());
      return 1;
    }
  }
  return 0;
}

void YSAppNotificationEx::execute(uint32_t key, int32_t iParam, void* pParam)
{
  // The entry is copied before the call: the procedure may change the list.
  for (std::size_t i = 0; i < notifications_.size(); ++i) {
    const _t_NotifyDataRec entry = notifications_[i];
    // An entry with a null procedure can be registered, but it is passed over here.
    if (entry.key == key && entry.proc)
      entry.proc(key, iParam, pParam, entry.clientData);
  }
}

DUBool DVAppRegisterNotificationEx(uint32_t key, DVNotificationExProc proc, void* clientData)
{
  return YSAppNotificationEx::shared().registerProc(key, proc, clientData);
}

DUBool DVAppUnregisterNotificationEx(uint32_t key, DVNotificationExProc proc, void* clientData)
{
  return YSAppNotificationEx::shared().unregisterProc(key, proc, clientData);
}

void DVAppNotificationEx(uint32_t key, int32_t iParam, void* pParam)
{
  YSAppNotificationEx::shared().execute(key, iParam, pParam);
}
