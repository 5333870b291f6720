// Security changes through the viewer's dialogs (a fake "ZodeDiva" table):
// pending standard security applied by the next full save, the permission
// word after it, cancels, missing tables, and the password prompt.
#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "FreedBlocks.h"
#include "HostileFixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

struct Dialogs {
  bool accept = true;
  bool setPasswords = true;
  uint32_t permissions = 0xFFFFFFC4u; // print only (bit 3), top bits set
  std::vector<_t_StdSecurityDataV7> seen;
  std::vector<bool> displayedNull;
  int prompts = 0;
  // Applied last to an accepted record.
  std::function<void(_t_StdSecurityDataV7&)> adjust;
};
Dialogs* gDialogs = nullptr;

DUBool doStdSecurity(DDDoc, void* data)
{
  auto* rec = static_cast<_t_StdSecurityDataV7*>(data);
  gDialogs->seen.push_back(*rec);
  if (!gDialogs->accept)
    return 0;
  if (gDialogs->setPasswords) {
    rec->hasOpenPassword = rec->openPasswordChanged = 1;
    std::strcpy(rec->openPassword, "us\xC3\xA9r");
    rec->hasPermissionPassword = rec->permissionPasswordChanged = 1;
    std::strcpy(rec->permissionPassword, "owner");
  }
  rec->permissions = gDialogs->permissions;
  if (gDialogs->adjust)
    gDialogs->adjust(*rec);
  return 1;
}

DUBool getPassword(DDDoc, int32_t, void** out)
{
  ++gDialogs->prompts;
  char* pw = static_cast<char*>(DUmalloc(7));
  std::memcpy(pw, "secret", 7);
  *out = pw;
  return 1;
}

void displaySecurity(DDDoc, void* data)
{
  gDialogs->displayedNull.push_back(data == nullptr);
}

HFT provide(HFTServer, uint32_t, void* table)
{
  return static_cast<HFT>(table);
}

// Serves a "ZodeDiva" table with the three security entries while alive.
class FakeViewer {
public:
  FakeViewer()
  {
    const _t_HFTData data{12, 1100, 0x90000};
    table_ = HFTNewEx(nullptr, &data);
    HFTReplaceEntry(table_, 208, reinterpret_cast<void*>(&doStdSecurity), 0);
    HFTReplaceEntry(table_, 209, reinterpret_cast<void*>(&getPassword), 0);
    HFTReplaceEntry(table_, 1053, reinterpret_cast<void*>(&displaySecurity), 0);
    server_ = HFTServerNew("ZodeDiva", provide, nullptr, table_);
    gDialogs = &dialogs;
  }
  ~FakeViewer()
  {
    HFTServerDestroy(server_);
    HFTDestroy(table_);
    gDialogs = nullptr;
  }
  Dialogs dialogs;

private:
  HFT table_;
  HFTServer server_;
};

DUAtom standard()
{
  return DUAtomFromString("Standard");
}

DUBool authorizeWith(DDDoc doc, void* password)
{
  return DDDocAuthorize(doc, 0, password) != 0;
}

TEST(SecurityChange, StandardSecurityBecomesPendingAndTheFullSaveAppliesIt)
{
  const std::string path = makePdf(makeScratchFolder("sec") + "/doc.pdf", 1);
  FakeViewer viewer;
  {
    DDDoc doc = openDoc(path);
    EXPECT_EQ(DDDocSaveAsProc(doc, standard()), 1);
    ASSERT_EQ(viewer.dialogs.seen.size(), 1u);
    const _t_StdSecurityDataV7& offered = viewer.dialogs.seen[0];
    EXPECT_EQ(offered.size, sizeof(_t_StdSecurityDataV7));
    EXPECT_EQ(offered.revision, 6);
    EXPECT_EQ(offered.cryptMethod, DD_CRYPT_METHOD_AES256);
    EXPECT_EQ(offered.keyLength, 32);
    EXPECT_TRUE(offered.encryptMetadata);
    EXPECT_FALSE(offered.hasOpenPassword);

    EXPECT_EQ(DDDocGetNewCryptHandler(doc), standard());
    EXPECT_EQ(DDDocGetCryptHandler(doc), DU_ATOM_NULL);
    DDPerms next = 0;
    DDDocGetNewSecurityInfo(doc, &next);
    EXPECT_EQ(next, viewer.dialogs.permissions);
    EXPECT_TRUE(DDDocGetFlags(doc) & DD_DOC_NEEDS_FULL_SAVE);
    EXPECT_FALSE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);
    EXPECT_EQ(raisedCode([&] { DDDocSave(doc, 0, nullptr, nullptr, nullptr, nullptr); }),
              DU_ERR_NOT_PERMITTED);

    DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
    // Re-bound with the permission password: still full rights.
    EXPECT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
    const auto* now = static_cast<const _t_StdSecurityDataV7*>(DDDocGetSecurityData(doc));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->revision, 6);
    EXPECT_TRUE(now->hasOpenPassword);
    EXPECT_EQ(now->openPassword[0], 0); // never handed out
    DDDocDisplaySecurityData(doc);
    DDDocClose(doc);
  }
  EXPECT_EQ(viewer.dialogs.displayedNull, std::vector<bool>{false});
  EXPECT_EQ(raisedCode([&] { openDoc(path); }), DU_ERR_PASSWORD);
  DDDoc doc = openDoc(path, true, authorizeWith, const_cast<char*>("us\xC3\xA9r"));
  const DDPerms word = DDDocGetPermissions(doc);
  EXPECT_TRUE(word & DD_PERM_PRINT);
  EXPECT_FALSE(word & DD_PERM_COPY);
  EXPECT_FALSE(word & DD_PERM_OWNER);
  EXPECT_EQ(raisedCode([&] { DDDocSaveAsProc(doc, standard()); }), DU_ERR_NOT_PERMITTED);
  DDDocClose(doc);
}

// A page whose annotations are too many to read keeps them all when the
// file is written encrypted.
TEST(SecurityChange, APageOfTooManyAnnotationsKeepsThemWhenEncrypted)
{
  const std::string path = makeScratchFolder("sec-annots") + "/annots.pdf";
  writeFileBytes(path, manyAnnots(DD_PAGE_ANNOTS_MAX + 1, false));
  FakeViewer viewer;
  DDDoc doc = openDoc(path);
  EXPECT_EQ(DDDocSaveAsProc(doc, standard()), 1);
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
  DDDoc saved = openDoc(path, true, authorizeWith, const_cast<char*>("owner"));
  DDPage page = DDDocAcquirePage(saved, 0);
  EXPECT_EQ(DDPageGetNumAnnots(page), DD_PAGE_ANNOTS_MAX + 1);
  DDPageRelease(page);
  DDDocClose(saved);
}

// The owner password kept from the opening is in no block freed while the
// document saves without it (security removed, or a shorter new password)
// and closes.
TEST(SecurityChange, NoFreedBlockKeepsTheOldPassword)
{
  // Longer than the short-string buffer, so its copies live on the heap.
  constexpr char kOwner[] = "owner password kept from the opening";
  const std::string dir = makeScratchFolder("sec-wipe");
  const std::string plain = makePdf(dir + "/plain.pdf", 1);
  const std::string locked = dir + "/locked.pdf";
  for (const bool removeSecurity : {true, false}) {
    SCOPED_TRACE(removeSecurity ? "security removed" : "shorter new password");
    ASSERT_TRUE(encryptWithQpdf(plain, locked, "user", kOwner, 256, true));
    DDDoc doc = openDoc(locked, true, authorizeWith, const_cast<char*>(kOwner));
    ASSERT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
    FakeViewer viewer; // new passwords "us\xC3\xA9r" and "owner"
    EXPECT_EQ(DDDocSaveAsProc(doc, removeSecurity ? DU_ATOM_NULL : standard()), 1);
    // The part a shorter password written over the start leaves.
    FreedBlockWatch watch(kOwner + 8);
    DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
    DDDocClose(doc);
    EXPECT_EQ(watch.hits(), 0);
  }
}

TEST(SecurityChange, CancelsMissingDialogsAndPasswordsThatCannotBeKept)
{
  const std::string dir = makeScratchFolder("sec-cancel");
  const std::string plain = makePdf(dir + "/plain.pdf", 1);
  DDDoc doc = openDoc(plain);
  // No viewer table: as if cancelled.
  EXPECT_EQ(DDDocSaveAsProc(doc, standard()), 0);
  void* auth = reinterpret_cast<void*>(1);
  EXPECT_FALSE(DDDocGetAuthData(doc, 0, &auth));
  EXPECT_EQ(auth, reinterpret_cast<void*>(1));
  DDDocDisplaySecurityData(doc);
  {
    FakeViewer viewer;
    viewer.dialogs.accept = false;
    EXPECT_EQ(DDDocSaveAsProc(doc, standard()), 0);
    EXPECT_EQ(DDDocGetNewCryptHandler(doc), DU_ATOM_NULL);
    EXPECT_FALSE(DDDocGetFlags(doc) & DD_DOC_NEEDS_FULL_SAVE);
    EXPECT_EQ(raisedCode([&] { DDDocSaveAsProc(doc, DUAtomFromString("Other")); }),
              DU_ERR_SECURITY_UNSUPPORTED);

    ASSERT_TRUE(DDDocGetAuthData(doc, 0, &auth));
    EXPECT_STREQ(static_cast<char*>(auth), "secret");
    DDDocAuthDataRelease(doc, auth);
    EXPECT_EQ(viewer.dialogs.prompts, 1);
    DDDocDisplaySecurityData(doc);
    EXPECT_EQ(viewer.dialogs.displayedNull, std::vector<bool>{true});
  }
  DDDocClose(doc);

  // Opened with the owner password of a file whose user password differs:
  // a dialog that keeps "has an open password" without giving it cannot be
  // honoured (the engine never knew that password).
  const std::string locked = dir + "/locked.pdf";
  ASSERT_TRUE(encryptWithQpdf(plain, locked, "user", "owner", 256, true));
  doc = openDoc(locked, true, authorizeWith, const_cast<char*>("owner"));
  ASSERT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
  FakeViewer viewer;
  viewer.dialogs.setPasswords = false;
  EXPECT_EQ(raisedCode([&] { DDDocSaveAsProc(doc, standard()); }), DU_ERR_BAD_PARAMETER);
  ASSERT_EQ(viewer.dialogs.seen.size(), 1u);
  EXPECT_TRUE(viewer.dialogs.seen[0].hasOpenPassword);
  EXPECT_TRUE(viewer.dialogs.seen[0].hasPermissionPassword);
  EXPECT_EQ(DDDocGetNewSecurityData(doc), DDDocGetSecurityData(doc)); // nothing pending
  DDDocClose(doc);
}

TEST(SecurityChange, PermissionsOnlyChangeKeepsTheOwnerPassword)
{
  const std::string dir = makeScratchFolder("sec-perms");
  const std::string plain = makePdf(dir + "/plain.pdf", 1);
  const std::string locked = dir + "/locked.pdf";
  // No user password: the dialog changes only the permissions.
  ASSERT_TRUE(encryptWithQpdf(plain, locked, "", "owner", 128, true));
  DDDoc doc = openDoc(locked);
  ASSERT_EQ(DDDocAuthorize(doc, 0, const_cast<char*>("owner")), -1); // every bit
  FakeViewer viewer;
  viewer.dialogs.setPasswords = false;
  EXPECT_EQ(DDDocSaveAsProc(doc, standard()), 1);
  EXPECT_EQ(viewer.dialogs.seen[0].revision, 4);
  EXPECT_EQ(viewer.dialogs.seen[0].cryptMethod, DD_CRYPT_METHOD_AES128);
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
  DDDocClose(doc);
  doc = openDoc(locked); // still no user password
  EXPECT_FALSE(DDDocGetPermissions(doc) & DD_PERM_COPY);
  EXPECT_EQ(DDDocAuthorize(doc, 0, const_cast<char*>("owner")), -1);
  DDDocClose(doc);
}

} // namespace

namespace {

// Every level the security dialog offers, as MuPDF writes it: 128-bit RC4
// with revision 3, 256-bit AES with revision 6, the metadata always
// encrypted; encrypting only attachments is refused when saving.
TEST(SecurityChange, EachDialogLevelIsWrittenAsMuPdfCan)
{
  struct Case {
    int32_t keyLength, revision, method;
    bool attachmentsOnly;
    int32_t savedRevision, savedMethod;
  } cases[] = {
      {5, 2, DD_CRYPT_METHOD_RC4, false, 2, DD_CRYPT_METHOD_RC4},
      {16, 3, DD_CRYPT_METHOD_RC4, false, 3, DD_CRYPT_METHOD_RC4},
      {16, 4, DD_CRYPT_METHOD_RC4, false, 3, DD_CRYPT_METHOD_RC4},
      {16, 4, DD_CRYPT_METHOD_AES128, false, 4, DD_CRYPT_METHOD_AES128},
      {32, 5, DD_CRYPT_METHOD_AES256, false, 6, DD_CRYPT_METHOD_AES256},
      {32, 6, DD_CRYPT_METHOD_AES256, false, 6, DD_CRYPT_METHOD_AES256},
      {16, 4, DD_CRYPT_METHOD_AES128, true, 0, 0},
  };
  const std::string dir = makeScratchFolder("sec-levels");
  FakeViewer viewer;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revision);
    const std::string path = makePdf(dir + "/level" + std::to_string(n++) + ".pdf", 1);
    viewer.dialogs.adjust = [&](_t_StdSecurityDataV7& rec) {
      rec.keyLength = c.keyLength;
      rec.revision = c.revision;
      rec.cryptMethod = c.method;
      rec.encryptMetadata = 0;
      rec.attachmentsOnly = c.attachmentsOnly;
    };
    DDDoc doc = openDoc(path);
    ASSERT_EQ(DDDocSaveAsProc(doc, standard()), 1);
    if (c.attachmentsOnly) {
      EXPECT_EQ(
          raisedCode([&] { DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr); }),
          DU_ERR_SECURITY_UNSUPPORTED);
      DDDocClose(doc);
      continue;
    }
    DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
    DDDocClose(doc);
    doc = openDoc(path, true, authorizeWith, const_cast<char*>("owner"));
    const auto* saved = static_cast<const _t_StdSecurityDataV7*>(DDDocGetSecurityData(doc));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->revision, c.savedRevision);
    EXPECT_EQ(saved->cryptMethod, c.savedMethod);
    EXPECT_TRUE(saved->encryptMetadata);
    EXPECT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
    DDDocClose(doc);
  }
}

} // namespace
