// Authentication, the permission word and the security record of a document.
#include "dd/Security.h"

#include "core/MuTry.h"
#include "dd/DocModel.h"
#include "dd/SecurityChange.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <cstring>
#include <string.h>

namespace folvane::dd {

// Turns the raw /P bits into the word that requests are tested against. Opening and saving under
// another name are granted whatever /P says, and bits outside the masks are dropped, so reserved
// bits set in /P never reach the result.
uint32_t userPermissionWord(int revision, uint32_t p)
{
  uint32_t word = DD_PERM_OPEN | DD_PERM_SAVE_AS;
  if (revision <= 2) {
    // Revision 2 has no bits above 0x20: derive the later ones.
    word |= p & (DD_PERM_PRINT | DD_PERM_EDIT | DD_PERM_COPY | DD_PERM_EDIT_NOTES);
    // The older, coarser bits imply the finer ones. A revision 2 document with only print and copy
    // set also gets high-quality printing and accessibility, but neither form filling nor page
    // assembly.
    if (p & DD_PERM_EDIT)
      word |= DD_PERM_FILL_AND_SIGN | DD_PERM_DOC_ASSEMBLY;
    if (p & DD_PERM_PRINT)
      word |= DD_PERM_HIGH_PRINT;
    if (p & DD_PERM_COPY)
      word |= DD_PERM_ACCESSIBLE;
    return word;
  }
  return word | (p & (DD_PERM_PRINT | DD_PERM_EDIT | DD_PERM_COPY | DD_PERM_EDIT_NOTES |
                      DD_PERM_FILL_AND_SIGN | DD_PERM_ACCESSIBLE | DD_PERM_DOC_ASSEMBLY |
                      DD_PERM_HIGH_PRINT));
}

// Changes MuPDF's key state but not the session's level or word; acceptAuthentication does that
// when the caller passes it the bits. A document without encryption answers 1 before any password
// is looked at.
int tryPassword(_t_DDDocRec& doc, const char* password)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  if (!pdf->crypt)
    return 1;
  int bits = 0;
  core::muTry(ctx, [&](fz_context* c) {
    bits = pdf_authenticate_password(c, pdf, password ? password : "");
  });
  auto& m = modelOf(doc);
  // With level 0 there has been no successful password yet, so there is no key to put back.
  if (bits == 0 && m.security.authLevel != 0) {
    // A failed try leaves MuPDF with a wrong key; restore the good one.
    const char* kept = m.password.c_str();
    core::muTry(ctx, [&](fz_context* c) { pdf_authenticate_password(c, pdf, kept); });
  }
  return bits;
}

// Only level 2, the user password, is limited by /P. Levels 1 and 4 get everything, and level 0
// gets nothing.
static uint32_t wordForLevel(_t_DDDocRec& doc, int level)
{
  if (level == 0)
    return 0;
  pdf_document* pdf = doc.pdf;
  if (level != 2 || !pdf->crypt)
    return DD_PERM_ALL;
  fz_context* ctx = core::threadContext();
  return userPermissionWord(pdf_crypt_revision(ctx, pdf->crypt),
                            static_cast<uint32_t>(pdf_crypt_permissions(ctx, pdf->crypt)));
}

void acceptAuthentication(_t_DDDocRec& doc, int bits, const char* password)
{
  // MuPDF may set several bits at once, and the strongest wins: 6, where one password is both user
  // and owner, becomes level 4.
  const int level = (bits & 4) ? 4 : (bits & 2) ? 2 : (bits & 1) ? 1 : 0;
  auto& m = modelOf(doc);
  // A session is only ever raised. Giving the user password after the owner password keeps level
  // 4, the owner's word and the owner's password, which tryPassword needs to restore the key.
  if (level <= m.security.authLevel)
    return;
  m.password.assign(password);
  m.security.authLevel = level;
  doc.perms = wordForLevel(doc, level);
}

// Builds a fresh record from MuPDF's view of the encryption. The old record is freed first, even
// when the document turns out not to be encrypted, so pointers handed out by DDDocGetSecurityData
// end here.
void captureSecurity(_t_DDDocRec& doc, int emptyPasswordBits)
{
  auto& sec = modelOf(doc).security;
  pdf_document* pdf = doc.pdf;
  sec.current.reset();
  sec.encrypted = pdf->crypt != nullptr;
  if (!sec.encrypted)
    return;
  fz_context* ctx = core::threadContext();
  auto rec = std::make_unique<_t_StdSecurityDataV7>();
  // Zeroed as a whole because only some fields are filled below; the password fields stay empty,
  // since the passwords cannot be read back from the document.
  std::memset(rec.get(), 0, sizeof *rec);
  rec->size = sizeof(_t_StdSecurityDataV7);
  // If the empty password already grants a role, that role has no password. Bits 2 mean no open
  // password but a permission password; bits 0 mean both are set.
  rec->hasOpenPassword = (emptyPasswordBits & 2) == 0;
  rec->hasPermissionPassword = (emptyPasswordBits & 4) == 0;
  // This is /P as stored, without the additions userPermissionWord makes, so it can differ from
  // the session's word in doc.perms.
  rec->permissions = static_cast<uint32_t>(pdf_crypt_permissions(ctx, pdf->crypt));
  const int bits = pdf_crypt_length(ctx, pdf->crypt);
  // MuPDF gives the length in bits and the record holds bytes: 128 becomes 16.
  rec->keyLength = bits / 8;
  rec->revision = pdf_crypt_revision(ctx, pdf->crypt);
  rec->encryptMetadata = pdf_crypt_encrypt_metadata(ctx, pdf->crypt) ? 1 : 0;
  const char* method = pdf_crypt_method(ctx, pdf->crypt);
  // The prefix covers MuPDF's different AES method names; the key length then tells 128 from 256.
  if (method && std::strncmp(method, "AES", 3) == 0)
    rec->cryptMethod = bits >= 256 ? DD_CRYPT_METHOD_AES256 : DD_CRYPT_METHOD_AES128;
  else
    rec->cryptMethod = DD_CRYPT_METHOD_RC4;
  sec.current = std::move(rec);
}

} // namespace folvane::dd

using namespace folvane;
using namespace folvane::dd;

namespace {

// The permission a request needs (engine's table).
uint32_t neededFor(int32_t object, int32_t operation)
{
  // Tested before the object, so selecting needs only the open permission on every kind of object.
  if (operation == DD_PERM_OPR_SELECT ||
      (object == DD_PERM_OBJ_DOC && operation == DD_PERM_OPR_OPEN) ||
      (object == DD_PERM_OBJ_EMBEDDED_FILE && operation == DD_PERM_OPR_OPEN))
    return DD_PERM_OPEN;
  const bool cdm = operation >= DD_PERM_OPR_CREATE && operation <= DD_PERM_OPR_MODIFY;
  switch (object) {
  case DD_PERM_OBJ_DOC:
    switch (operation) {
    case DD_PERM_OPR_MODIFY:
    case DD_PERM_OPR_FULL_SAVE:
    case DD_PERM_OPR_IMPORT:
      return DD_PERM_EDIT;
    case DD_PERM_OPR_COPY:
    case DD_PERM_OPR_EXTRACT_PAGES:
    case DD_PERM_OPR_EXPORT:
      return DD_PERM_COPY;
    case DD_PERM_OPR_ACCESSIBLE:
      return DD_PERM_ACCESSIBLE | DD_PERM_COPY; // either bit
    case DD_PERM_OPR_PRINT_HIGH:
      return DD_PERM_HIGH_PRINT;
    case DD_PERM_OPR_PRINT:
      return DD_PERM_PRINT;
    default:
      return DD_PERM_EDIT;
    }
  case DD_PERM_OBJ_PAGE:
    if (operation == DD_PERM_OPR_COPY)
      return DD_PERM_COPY;
    if (operation == DD_PERM_OPR_CREATE || operation == DD_PERM_OPR_DELETE ||
        operation == DD_PERM_OPR_ROTATE || operation == DD_PERM_OPR_CROP ||
        operation == DD_PERM_OPR_INSERT || operation == DD_PERM_OPR_REPLACE ||
        operation == DD_PERM_OPR_REORDER)
      return DD_PERM_DOC_ASSEMBLY;
    return DD_PERM_EDIT;
  case DD_PERM_OBJ_BOOKMARK:
    // The range tests here and below depend on the numeric order of the operation constants, so a
    // new operation placed between the two ends would be caught by them.
    return operation >= DD_PERM_OPR_ALL && operation <= DD_PERM_OPR_MODIFY ? DD_PERM_DOC_ASSEMBLY
                                                                           : DD_PERM_EDIT;
  case DD_PERM_OBJ_THUMBNAIL:
    return operation == DD_PERM_OPR_CREATE || operation == DD_PERM_OPR_DELETE ? DD_PERM_DOC_ASSEMBLY
                                                                              : DD_PERM_EDIT;
  case DD_PERM_OBJ_ANNOT:
    if (operation == DD_PERM_OPR_COPY)
      return DD_PERM_COPY;
    return operation >= DD_PERM_OPR_ALL && operation <= DD_PERM_OPR_MODIFY ? DD_PERM_EDIT_NOTES
                                                                           : DD_PERM_EDIT;
  case DD_PERM_OBJ_LINK:
    return operation >= DD_PERM_OPR_ALL && operation <= DD_PERM_OPR_MODIFY ? DD_PERM_EDIT_NOTES
                                                                           : DD_PERM_EDIT;
  case DD_PERM_OBJ_FORM:
    // Edit permission alone does not cover filling in. For revision 2 documents it does in effect,
    // because userPermissionWord adds the fill bit to the edit bit.
    if (operation == DD_PERM_OPR_FILL_IN)
      return DD_PERM_FILL_AND_SIGN;
    return DD_PERM_EDIT;
  case DD_PERM_OBJ_SIGNATURE:
    return DD_PERM_FILL_AND_SIGN;
  case DD_PERM_OBJ_EMBEDDED_FILE:
    return cdm ? DD_PERM_EDIT : DD_PERM_EDIT;
  default:
    return DD_PERM_EDIT;
  }
}

DUAtom atom(const char* s)
{
  return du::internAtom(s);
}

} // namespace

extern "C" {

DDPerms DDDocGetPermissions(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return rec.perms;
}

DDPerms DDDocGetPermissionsEx(DDDoc doc)
{
  return DDDocGetPermissions(doc);
}

// 0 granted, 1 refused; authData is tried first when given.
int16_t DDDocPermRequest(DDDoc doc, int32_t object, int32_t operation, void* authData)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  // The answer is not looked at: a refused password leaves the session's rights as they were, and
  // those decide. DDDocAuthorize locks the document again on this thread, so lockDoc has to allow
  // nesting.
  if (authData)
    DDDocAuthorize(doc, 0, authData);
  const uint32_t word = rec.perms;
  // An owner passes without the table, whatever the object and operation.
  if (word & DD_PERM_OWNER)
    return DD_PERM_REQUEST_GRANTED;
  return (word & neededFor(object, operation)) ? DD_PERM_REQUEST_GRANTED : DD_PERM_REQUEST_DENIED;
}

// Answers the bits the password grants (0 refused); a better grant updates
// the session and keeps the password for re-binding.
int32_t DDDocAuthorize(DDDoc doc, int32_t /*permWanted*/, void* authData)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  const char* password = static_cast<const char*>(authData);
  const int bits = tryPassword(rec, password);
  if (bits == 0)
    return 0;
  acceptAuthentication(rec, bits, password);
  // Describes this password, not the session. With the owner password already accepted, the user
  // password still answers the restricted word while rec.perms keeps the full one. Bits 1, from a
  // document without encryption, count as full rights.
  const int level = (bits & 4) ? 4 : (bits & 2) ? 2 : 1;
  if (level != 2)
    return static_cast<int32_t>(DD_PERM_ALL);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  return static_cast<int32_t>(
      userPermissionWord(pdf_crypt_revision(ctx, pdf->crypt),
                         static_cast<uint32_t>(pdf_crypt_permissions(ctx, pdf->crypt))));
}

// Wipes and frees; null is fine.
void DDDocAuthDataRelease(DDDoc /*doc*/, void* authData)
{
  if (!authData)
    return;
  // explicit_bzero is used because a plain memset just before a free may be optimised away. The
  // length comes from strlen, so the data must be a NUL-terminated string, and it must come from
  // the DU allocator.
  explicit_bzero(authData, std::strlen(static_cast<char*>(authData)));
  DUfree(authData);
}

// Tries no password; it only reports whether some earlier authentication succeeded.
int32_t DDDocFilterAuthorize(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return modelOf(rec).security.authLevel != 0 ? 1 : 0;
}

void DDDocSecurityHandlerRecover(DDDoc doc)
{
  checkedDoc(doc);
}

DUAtom DDDocGetCryptHandler(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return modelOf(rec).security.encrypted ? atom(DD_CRYPT_HANDLER_STANDARD) : DU_ATOM_NULL;
}

// Tells what the next save will use, where DDDocGetCryptHandler tells what the document has now. A
// pending removal is tested first, since the document still counts as encrypted until it has been
// saved.
DUAtom DDDocGetNewCryptHandler(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  const auto& sec = modelOf(rec).security;
  if (sec.pendingRemoval)
    return DU_ATOM_NULL;
  return sec.pending || sec.encrypted ? atom(DD_CRYPT_HANDLER_STANDARD) : DU_ATOM_NULL;
}

int32_t DDCryptMgrGetHandlerCount(void)
{
  return 1;
}

DUAtom DDCryptGetPDFNameByIndex(int32_t i)
{
  // The standard handler is the only one, so 0 is the only valid index.
  if (i != 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  return atom(DD_CRYPT_HANDLER_STANDARD);
}

DUAtom DDCryptGetUserNameByIndex(int32_t i)
{
  if (i != 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  return atom(DD_CRYPT_HANDLER_STANDARD_UI);
}

int32_t DDCryptMgrGetIndexByPDFName(DUAtom name)
{
  bool found = false;
  // atomString must run before found is read, which the left-to-right order of && ensures. An atom
  // that is not known gives -1, like one with another name.
  return du::atomString(name, &found) == DD_CRYPT_HANDLER_STANDARD && found ? 0 : -1;
}

// Borrowed until close or a security change; null when not encrypted.
void* DDDocGetSecurityData(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return modelOf(rec).security.current.get();
}

// Falls back to the current record when no change is pending, so the answer is null both for a
// pending removal and for a document that has no encryption and is to get none. The pointer is
// borrowed.
void* DDDocGetNewSecurityData(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  const auto& sec = modelOf(rec).security;
  if (sec.pendingRemoval)
    return nullptr;
  return sec.pending ? sec.pending.get() : sec.current.get();
}

void DDDocGetNewSecurityInfo(DDDoc doc, DDPerms* permsOut)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  if (!permsOut)
    DURaise(DU_ERR_BAD_PARAMETER);
  // Same order of precedence as DDDocGetNewSecurityData, but where that gives null this reports
  // full permissions. The values come from the record, so they are raw bits and not the word of
  // the session.
  const auto& sec = modelOf(rec).security;
  if (sec.pendingRemoval)
    *permsOut = DD_PERM_ALL;
  else if (sec.pending)
    *permsOut = sec.pending->permissions;
  else if (sec.current)
    *permsOut = sec.current->permissions;
  else
    *permsOut = DD_PERM_ALL;
}

DUBool StdSecurityCheckSamePW(const _t_StdSecurityDataV7* rec)
{
  // Two passwords can only be the same when both are set, so a missing one answers 0 without
  // comparing.
  if (!rec || !rec->hasOpenPassword || !rec->hasPermissionPassword)
    return 0;
  // The size limit keeps the comparison inside the fields even when a password fills one
  // completely and leaves no NUL.
  return strncmp(rec->openPassword, rec->permissionPassword, DD_STD_SECURITY_PASSWORD_SIZE) == 0;
}

} // extern "C"

extern "C" {

// True when /Encrypt names an embedded-file filter other than the stream
// filter; *canDecryptOut tells whether this session can read them.
DUBool DDDocContainEncryptFileAttachments(DDDoc doc, DUBool* canDecryptOut)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  int separate = 0;
  core::muTry(ctx, [&](fz_context* c) {
    pdf_obj* encrypt = pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Encrypt));
    pdf_obj* eff = pdf_dict_gets(c, encrypt, "EFF");
    pdf_obj* stmf = pdf_dict_get(c, encrypt, PDF_NAME(StmF));
    // Without an EFF name, attachments share the stream filter and the answer is 0. EFF StdCF with
    // StmF StdCF also gives 0, while EFF StdCF with StmF Identity gives 1.
    separate = pdf_is_name(c, eff) && !pdf_name_eq(c, eff, stmf);
  });
  if (canDecryptOut)
    *canDecryptOut = modelOf(rec).security.authLevel != 0 ? 1 : 0;
  return separate ? 1 : 0;
}

// Needs full rights. -1 makes the removal of security pending; "Standard"
// goes through the viewer's security dialog; other
// handlers raise 0x40030034. Does not set the modified flag.
int32_t DDDocSaveAsProc(DDDoc doc, DUAtom handler)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  if (!(rec.perms & DD_PERM_OWNER))
    DURaise(DU_ERR_NOT_PERMITTED);
  auto& sec = modelOf(rec).security;
  if (handler == DU_ATOM_NULL) {
    // The pending record can hold new passwords in plain text, so it is wiped before it is freed.
    if (sec.pending)
      explicit_bzero(sec.pending.get(), sizeof(_t_StdSecurityDataV7));
    sec.pending.reset();
    // A document without encryption has nothing to remove, so no removal becomes pending and only
    // the earlier change is dropped.
    sec.pendingRemoval = sec.encrypted;
    // An incremental save would leave the existing encrypted objects in the file, so the whole
    // file has to be written again.
    rec.flags |= DD_DOC_NEEDS_FULL_SAVE;
    return 1;
  }
  if (DDCryptMgrGetIndexByPDFName(handler) != 0)
    DURaise(DU_ERR_SECURITY_UNSUPPORTED);
  return changeStandardSecurity(doc, lock);
}

} // extern "C"
