/*
 * Authorises opening protected documents and brings up the security dialogs. DVAuthOpenNoRaise
 * holds the prompt loop and turns engine errors into a code, which DVAuthOpen raises again. The
 * dialogs go through one installed DVSecurityDialogs object; without it the calls report that they
 * are not implemented. The password store procedure is a second hook, called after the engine
 * accepts a password.
 */
#include "DVAPI/DVCrypt.h"

#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"

#include <folvane/dd.h>
#include <folvane/errors.h>

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstring>
#include <string.h>

namespace {

constexpr int kPasswordAttempts = 3;
constexpr int32_t kPermOpen = 1;

DVSecurityDialogs* gDialogs = nullptr;
std::atomic<DVAuthPasswordStoreProc> gStore{nullptr};

void noteWrongPassword()
{
  AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("error_incorrect_password")));
}

// Without an application object there is no event loop to post to, so the caller's thread counts
// as the main one.
bool onMainThread()
{
  return !qApp || QThread::currentThread() == qApp->thread();
}

} // namespace

DVSecurityDialogs* DVInstallSecurityDialogs(DVSecurityDialogs* dialogs)
{
  DVSecurityDialogs* previous = gDialogs;
  gDialogs = dialogs;
  return previous;
}

void DVSetAuthPasswordStoreProc(DVAuthPasswordStoreProc proc)
{
  gStore.store(proc);
}

// The outcome is gathered in locals so that the exception frame is popped on the normal and the
// error path before returning.
DUBool DVAuthOpenNoRaise(DDDoc doc, int32_t* error)
{
  int32_t code = 0;
  bool granted = false;
  DCExceptionFrame frame;
  DCPushExceptionFrame(&frame, RestorePlugInFrame);
  // Declared outside the try so that the handler can release it; it is reset to null after each
  // release.
  void* data = nullptr;
  try {
    // Null authorisation data tests whether the document opens without a password.
    if (DDDocAuthorize(doc, kPermOpen, nullptr) != 0) {
      granted = true;
    } else {
      for (int attempt = 0; attempt < kPasswordAttempts && !granted; ++attempt) {
        data = nullptr;
        // No data means the prompt was given up: the loop ends with granted false and code 0, so
        // no error is reported.
        if (!DDDocGetAuthData(doc, kPermOpen, &data) || !data)
          break;
        if (DDDocAuthorize(doc, kPermOpen, data) != 0) {
          // Only a password the engine accepted is kept.
          if (const DVAuthPasswordStoreProc store = gStore.load())
            store(doc, static_cast<const char*>(data));
          granted = true;
        } else {
          noteWrongPassword();
        }
        // Released after the store call, which only borrows the password.
        DDDocAuthDataRelease(doc, data);
        data = nullptr;
      }
    }
  } catch (const folvane::EngineError& e) {
    code = e.code();
    granted = false;
    if (data)
      DDDocAuthDataRelease(doc, data);
  }
  DCPopExceptionFrame();
  if (error)
    *error = code;
  return granted ? 1 : 0;
}

DUBool DVAuthOpen(DDDoc doc, void*)
{
  int32_t error = 0;
  const DUBool granted = DVAuthOpenNoRaise(doc, &error);
  // Raised here, after the inner call has popped its own frame.
  if (error != 0)
    DURaise(error);
  return granted;
}

DUBool DVCryptAlert()
{
  if (onMainThread())
    noteWrongPassword();
  else
    QMetaObject::invokeMethod(qApp, &noteWrongPassword, Qt::QueuedConnection);
  // Off the main thread this returns before the note is shown, since the call is only queued.
  return 1;
}

DUBool DVCryptDoStdSecurity(DDDoc doc, _t_StdSecurityDataV7* rec)
{
  if (!gDialogs) {
    DVNotImplemented("DVCryptDoStdSecurity");
    return 0;
  }
  DVAppBeginModal(nullptr);
  const bool accepted = gDialogs->doStdSecurity(doc, rec);
  DVAppEndModal();
  return accepted ? 1 : 0;
}

// Works on a local value and leaves rec alone. Revision 2 has 0xF00 cleared and rebuilt from bits
// 4, 8 and 0x10: permissions 0x14 become 0xA14. Other revisions keep those bits and only gain
// some: 0x10 becomes 0x210.
uint32_t DVCryptDisplayPermissions(const _t_StdSecurityDataV7* rec, bool activeOwnsAll)
{
  uint32_t bits = rec->permissions;
  if (rec->hasPermissionPassword)
    bits |= 2;
  if (rec->hasOpenPassword)
    bits |= 1;
  const bool modify = (bits & 8) != 0;
  const bool copy = (bits & 0x10) != 0;
  if (rec->revision == 2) {
    bits &= ~0xF00u;
    if (modify)
      bits |= 0x500;
    if (bits & 4)
      bits |= 0x800;
    if (copy)
      bits |= 0x200;
  } else if (modify || copy) {
    if (modify)
      bits |= 0x500;
    if (copy)
      bits |= 0x200;
  }
  // Comes last because it overrides whatever was worked out above.
  if (activeOwnsAll)
    bits = 0xFFFFFFFFu;
  return bits;
}

void DVCryptDisplayStdSecurity(DDDoc, const _t_StdSecurityDataV7* rec)
{
  if (!rec)
    return;
  if (!gDialogs) {
    DVNotImplemented("DVCryptDisplayStdSecurity");
    return;
  }
  // Stays false when no document is active.
  bool ownsAll = false;
  if (DVDoc active = DVAppGetActiveDoc()) {
    CallInEngineFrame(
        [&] { ownsAll = (DDDocGetPermissionsEx(DVDocToImpl(active)->pdDoc()) & 2) != 0; });
  }
  // The copy holds both passwords: wiped before it goes.
  _t_StdSecurityDataV7 copy;
  std::memcpy(&copy, rec, sizeof copy);
  copy.permissions = DVCryptDisplayPermissions(rec, ownsAll);
  DVAppBeginModal(nullptr);
  gDialogs->displayStdSecurity(&copy);
  DVAppEndModal();
  // explicit_bzero is used because a plain memset on a local about to die may be optimised away.
  explicit_bzero(&copy, sizeof copy);
}
