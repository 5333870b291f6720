// Security changes and prompts through the viewer's "ZodeDiva" table: the
// standard security dialog, the password prompt and the security display.
// Entries are looked up at call time so a plug-in's replacement wins; a
// missing table answers as a cancel. No document lock is held while the
// viewer runs its dialogs.
#include "dd/SecurityChange.h"

#include "core/MuTry.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"
#include "dd/Security.h"
#include "hft/Registry.h"

#include <folvane/dd.h>
#include <folvane/errors.h>

#include <cstring>
#include <memory>
#include <string.h>

using namespace folvane;
using namespace folvane::dd;

namespace {

constexpr const char* kViewerTable = "ZodeDiva";
constexpr unsigned kViewerVersion = 0x90000;
constexpr unsigned kDoStdSecurity = 208;
constexpr unsigned kGetPassword = 209;
constexpr unsigned kDisplayStdSecurity = 1053;

using DoStdSecurityProc = DUBool (*)(DDDoc doc, void* securityData);
using GetPasswordProc = DUBool (*)(DDDoc doc, int32_t permWanted, void** authDataOut);
using DisplayStdSecurityProc = void (*)(DDDoc doc, void* securityData);

// A record wiped when it goes (it may hold passwords).
struct WipedRecord {
  _t_StdSecurityDataV7 rec{};
  ~WipedRecord() { explicit_bzero(&rec, sizeof rec); }
};

// Settings of a document that has no security yet: revision 6, AES-256,
// every permission, metadata encrypted.
void defaults(_t_StdSecurityDataV7* rec)
{
  std::memset(rec, 0, sizeof *rec);
  rec->size = sizeof *rec;
  rec->permissions = 0xFFFFFFFCu; // every /P bit; bits 1 and 2 must be clear
  rec->keyLength = 32;
  rec->revision = 6;
  rec->encryptMetadata = 1;
  rec->cryptMethod = DD_CRYPT_METHOD_AES256;
}

// The engine never keeps passwords in its records: a password the dialog
// left unchanged is taken from the session, and one that cannot be known
// is refused rather than silently written empty.
void completePasswords(_t_DDDocRec& doc, _t_StdSecurityDataV7* rec)
{
  auto& m = modelOf(doc);
  rec->openPassword[DD_STD_SECURITY_PASSWORD_SIZE - 1] = 0;
  rec->permissionPassword[DD_STD_SECURITY_PASSWORD_SIZE - 1] = 0;
  if (!rec->hasOpenPassword)
    explicit_bzero(rec->openPassword, sizeof rec->openPassword);
  if (!rec->hasPermissionPassword)
    explicit_bzero(rec->permissionPassword, sizeof rec->permissionPassword);
  const bool keptIsOwner = m.security.authLevel == 4 && !m.password.empty();
  const bool keptIsUser = keptIsOwner && (tryPassword(doc, m.password.c_str()) & 2);
  auto fill = [&](bool has, bool changed, char* text, bool keptFits) {
    if (!has || changed || text[0])
      return;
    if (!keptFits)
      DURaise(DU_ERR_BAD_PARAMETER);
    std::strncpy(text, m.password.c_str(), DD_STD_SECURITY_PASSWORD_SIZE - 1);
  };
  fill(rec->hasPermissionPassword, rec->permissionPasswordChanged, rec->permissionPassword,
       keptIsOwner);
  fill(rec->hasOpenPassword, rec->openPasswordChanged, rec->openPassword, keptIsUser);
}

} // namespace

namespace folvane::dd {

int32_t changeStandardSecurity(DDDoc doc, DocLock& lock)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  auto& sec = modelOf(rec).security;
  auto edit = std::make_unique<WipedRecord>();
  if (sec.pending)
    edit->rec = *sec.pending;
  else if (sec.current)
    edit->rec = *sec.current;
  else
    defaults(&edit->rec);
  edit->rec.size = sizeof(_t_StdSecurityDataV7);

  auto proc = reinterpret_cast<DoStdSecurityProc>(
      hft::lookupEntry(kViewerTable, kViewerVersion, kDoStdSecurity));
  if (!proc)
    return 0;
  lock.unlock();
  const DUBool accepted = proc(doc, &edit->rec);
  // The dialog may have closed the document.
  if (!isLiveDoc(doc))
    DURaise(DU_ERR_BAD_PARAMETER);
  lock.lock();
  _t_DDDocRec& after = checkedDoc(doc);
  if (!accepted)
    return 0;
  completePasswords(after, &edit->rec);
  auto& s = modelOf(after).security;
  auto pending = std::make_unique<_t_StdSecurityDataV7>(edit->rec);
  if (s.pending)
    explicit_bzero(s.pending.get(), sizeof(_t_StdSecurityDataV7));
  s.pending = std::move(pending);
  s.pendingRemoval = false;
  after.flags |= DD_DOC_NEEDS_FULL_SAVE;
  return 1;
}

} // namespace folvane::dd

extern "C" {

// Owned: release *authDataOut with DDDocAuthDataRelease. False when the
// user cancelled or no prompt is served.
DUBool DDDocGetAuthData(DDDoc doc, int32_t permWanted, void** authDataOut)
{
  checkedDoc(doc);
  if (!authDataOut)
    DURaise(DU_ERR_BAD_PARAMETER);
  auto proc = reinterpret_cast<GetPasswordProc>(
      hft::lookupEntry(kViewerTable, kViewerVersion, kGetPassword));
  if (!proc)
    return 0;
  return proc(doc, permWanted, authDataOut) ? 1 : 0;
}

// Shows the current security (a copy; null when not encrypted).
void DDDocDisplaySecurityData(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  WipedRecord copy;
  bool encrypted = false;
  {
    DocLock lock = lockDoc(rec);
    const auto& sec = modelOf(rec).security;
    if (sec.current) {
      copy.rec = *sec.current;
      encrypted = true;
    }
  }
  auto proc = reinterpret_cast<DisplayStdSecurityProc>(
      hft::lookupEntry(kViewerTable, kViewerVersion, kDisplayStdSecurity));
  if (proc)
    proc(doc, encrypted ? &copy.rec : nullptr);
}

} // extern "C"
