// Opening documents: identity and counts, bad input, passwords and the
// authorisation procedure, the permission word and security data.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

using namespace tessarin::test;

namespace {

// Collects the close notifications in the order they arrive, as pairs of a number (59 or 77) and
// the document pointer. The callbacks reach it through their data pointer, so it has to outlive
// its registration.
struct CloseLog {
  std::vector<std::pair<int, DDDoc>> posts;
};

void onWillClose(DDDoc doc, void* data)
{
  static_cast<CloseLog*>(data)->posts.emplace_back(59, doc);
}

// Records 77 first, then asks for a page count through the same pointer. The expected raise is
// caught by raisedCode inside the callback, so it does not travel out through the close that
// posted it.
void onDidClose(DDDoc doc, void* data)
{
  auto* log = static_cast<CloseLog*>(data);
  log->posts.emplace_back(77, doc);
  // During 77 the pointer is only an identity.
  EXPECT_EQ(raisedCode([&] { DDDocGetNumPages(doc); }), DU_ERR_BAD_PARAMETER);
}

TEST(DdOpen, SamePathAnswersSameDocumentAndOnlyLastClosePosts)
{
  const std::string path = makePdf(makeScratchFolder("dd-open") + "/a.pdf", 2);
  CloseLog log;
  // The callback, extension ID and &log given here are repeated unchanged when unregistering at
  // the end. The log is a local, so a registration left behind would hand later closes a dangling
  // pointer.
  __DVAppRegisterNotification(NTF_DDDocWillClose, gExtensionID,
                              reinterpret_cast<void*>(&onWillClose), &log);
  __DVAppRegisterNotification(NTF_DDDocDidClose, gExtensionID, reinterpret_cast<void*>(&onDidClose),
                              &log);

  DDDoc a = openDoc(path);
  DDDocSetFlags(a, DD_DOC_MODIFIED); // unsaved state is shared by the second opening
  // Answers the pointer already held in a, so from here two closes are owed for one document.
  DDDoc b = openDoc(path);
  EXPECT_EQ(a, b);
  EXPECT_EQ(DDDocGetFlags(b) & DD_DOC_MODIFIED, DD_DOC_MODIFIED);
  EXPECT_EQ(DDDocGetDabDoc(a), DDDocFromDabDoc(b));
  // Takes back one of the two openings. As a and b are equal, the document has to stay usable
  // through a: nothing is posted and the count is still 2.
  DDDocClose(b);
  EXPECT_TRUE(log.posts.empty());
  EXPECT_EQ(DDDocGetNumPages(a), 2);
  DDDocClose(a);
  // An ASSERT, because the next two lines index posts[0] and posts[1] and would read out of bounds
  // if fewer had arrived.
  ASSERT_EQ(log.posts.size(), 2u);
  EXPECT_EQ(log.posts[0], std::make_pair(59, a));
  EXPECT_EQ(log.posts[1], std::make_pair(77, a));
  // A stale pointer raises instead of touching freed memory.
  EXPECT_EQ(raisedCode([&] { DDDocGetNumPages(a); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedCode([&] { DDDocClose(a); }), DU_ERR_BAD_PARAMETER);
  // Closing null is accepted. The call stands outside raisedCode, so a raise here would not be
  // turned into a code.
  DDDocClose(nullptr);

  __DVAppUnregisterNotification(NTF_DDDocWillClose, gExtensionID,
                                reinterpret_cast<void*>(&onWillClose), &log);
  __DVAppUnregisterNotification(NTF_DDDocDidClose, gExtensionID,
                                reinterpret_cast<void*>(&onDidClose), &log);
}

// Tries the same path twice with the same mode, once while the document is open and once after its
// close. The file call reports through its return value, so raisedCode is not needed around it.
TEST(DdOpen, FileOfOpenDocumentIsRefusedForWriting)
{
  const std::string path = makePdf(makeScratchFolder("dd-guard") + "/g.pdf", 1);
  DDDoc doc = openDoc(path);
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  DUFile f = nullptr;
  EXPECT_EQ(DUFileSysOpenFile(nullptr, p, 2, &f), DU_ERR_FILE_ALREADY_OPEN);
  DDDocClose(doc);
  // With the document closed the same call has to return 0. The ASSERT keeps DUFileClose from
  // being given a file that was never opened.
  ASSERT_EQ(DUFileSysOpenFile(nullptr, p, 2, &f), 0);
  DUFileClose(f);
  DUFileSysReleasePath(nullptr, p);
}

// A page tree whose kid points back at the root.
std::string cyclicTree()
{
  PdfWriter w;
  // The numbers are reserved before any object is written, because catalog, root and inner node
  // refer to one another, and the inner node refers back to the root.
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int inner = w.reserve();
  const int page =
      w.add("<< /Type /Page /Parent " + std::to_string(inner) + " 0 R /MediaBox [0 0 10 10] >>");
  // Both nodes claim two pages, which agrees with the two entries in the inner node's /Kids. Only
  // the first of them is a page; the second is the root again, so page 0 exists and page 1 leads
  // into the cycle.
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(inner) + " 0 R] /Count 2 >>");
  w.set(inner, "<< /Type /Pages /Parent " + std::to_string(pages) + " 0 R /Kids [" +
                   std::to_string(page) + " 0 R " + std::to_string(pages) + " 0 R] /Count 2 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  return w.finish(catalog);
}

TEST(DdOpen, BadInputRaisesDocumentedCodes)
{
  const std::string dir = makeScratchFolder("dd-bad");
  const std::string good = readFileBytes(makePdf(dir + "/good.pdf", 3));
  // One damaged file: its name also becomes the file name, and doRepair is passed to openDoc. The
  // code is what the open is expected to raise.
  struct Case {
    const char* name;
    std::string bytes;
    bool doRepair;
    DUErrorCode code;
  };
  // Two rows cut the good file. One stops before the first "xref", so the objects are whole but
  // the table is gone. The other stops 16 characters from the start of "/Resources", which is 10
  // long, so six characters of its value remain and the object never ends.
  const std::vector<Case> cases = {
      {"empty", "", true, DU_ERR_NOT_PDF},
      {"not-pdf", "<html><body>hello</body></html>", true, DU_ERR_NOT_PDF},
      {"header-only-garbage", "%PDF-1.7\n" + std::string(200, '\x01'), true, DU_ERR_DAMAGED},
      {"truncated-no-repair", good.substr(0, good.find("xref")), false, DU_ERR_NEEDS_FULL_SAVE},
      {"truncated-mid-object", good.substr(0, good.find("/Resources") + 16), true, DU_ERR_DAMAGED},
      {"root-not-dict", "%PDF-1.4\n1 0 obj\n42\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n", true,
       DU_ERR_BAD_ROOT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The files stay in the folder after the loop; the one named truncated-no-repair is opened
    // again at the end of the test.
    const std::string path = dir + "/" + c.name + ".pdf";
    writeFileBytes(path, c.bytes);
    // The close sits inside the lambda so that a file which opens against expectation does not
    // stay open for the rest of the test.
    EXPECT_EQ(raisedCode([&] { DDDocClose(openDoc(path, c.doRepair)); }), c.code);
  }
  // Opening reads the count alone: a cycle in the page tree shows when the
  // pages are read.
  writeFileBytes(dir + "/cyclic-page-tree.pdf", cyclicTree());
  // This open is not wrapped in raisedCode, since it has to succeed. Page 1 is then the place
  // where the kid pointing back at the root is met.
  DDDoc cyclic = openDoc(dir + "/cyclic-page-tree.pdf");
  EXPECT_EQ(raisedCode([&] { DDPageRelease(DDDocAcquirePage(cyclic, 1)); }), DU_ERR_DAMAGED);
  DDDocClose(cyclic);
  EXPECT_EQ(raisedCode([&] { openDoc(dir + "/missing.pdf"); }), DU_ERR_FILE_NOT_FOUND);
  // A path that exists but is a folder gets the general file error, unlike the missing file above.
  EXPECT_EQ(raisedCode([&] { openDoc(dir); }), DU_ERR_FILE);

  // The truncated file opens when repair is allowed, marked as repaired, and
  // then refuses an incremental save.
  const std::string truncated = dir + "/truncated-no-repair.pdf";
  DDDoc doc = openDoc(truncated, true);
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_REPAIRED, DD_DOC_REPAIRED);
  EXPECT_EQ(raisedCode([&] { DDDocSave(doc, 0, nullptr, nullptr, nullptr, nullptr); }),
            DU_ERR_NEEDS_FULL_SAVE);
  DDDocClose(doc);
}

// Authorisation procedure that tries a list of passwords, one per call.
struct Auth {
  // Needs an entry for each expected call: authorise reads it with at(), which throws when the
  // list runs out.
  std::vector<std::string> passwords;
  int calls = 0;
  int32_t granted = 0;
};

// Uses the call counter as the index of the password to try, then raises it, so calls is 1 after
// the first question. The word answered by DDDocAuthorize is kept in granted, and any bit in it
// counts as success.
DUBool authorise(DDDoc doc, void* data)
{
  auto* a = static_cast<Auth*>(data);
  const std::string& pw = a->passwords.at(static_cast<size_t>(a->calls++));
  a->granted = DDDocAuthorize(doc, DD_PERM_ALL, const_cast<char*>(pw.c_str()));
  return a->granted != 0;
}

// One kind of encryption. bits and aes choose what qpdf writes; revision, method and keyLength are
// what the security data must then report. keyLength is in bytes: 40 bits give 5, 128 give 16 and
// 256 give 32.
struct Variant {
  const char* name;
  int bits;
  bool aes;
  int revision;
  int32_t method;
  int32_t keyLength;
};
const Variant kVariants[] = {
    {"rc4-40", 40, false, 2, DD_CRYPT_METHOD_RC4, 5},
    {"rc4-128", 128, false, 3, DD_CRYPT_METHOD_RC4, 16},
    {"aes-128", 128, true, 4, DD_CRYPT_METHOD_AES128, 16},
    {"aes-256", 256, true, 6, DD_CRYPT_METHOD_AES256, 32},
};

// Makes two files for each variant from one plain document: "locked" needs a password to open,
// "open" does not but restricts printing. Each is opened and closed within its round of the loop.
TEST(DdOpen, EncryptedFilesWithAndWithoutTheRightPassword)
{
  const std::string dir = makeScratchFolder("dd-crypt");
  const std::string plain = makePdf(dir + "/plain.pdf", 2);
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    const std::string locked = dir + "/" + v.name + "-locked.pdf";
    const std::string open = dir + "/" + v.name + "-open.pdf";
    ASSERT_TRUE(encryptWithQpdf(plain, locked, "user", "owner", v.bits, v.aes));
    // qpdf spells the print restriction differently by key length: y or n for 40 bits, and full,
    // low or none for longer keys.
    ASSERT_TRUE(encryptWithQpdf(plain, open, "", "owner", v.bits, v.aes,
                                {v.bits == 40 ? "--print=n" : "--print=none"}));

    // An empty user password opens without asking.
    Auth none;
    // The list in none is empty, so being asked at all would throw from at() as well as raise the
    // count.
    DDDoc doc = openDoc(open, true, &authorise, &none);
    EXPECT_EQ(none.calls, 0);
    EXPECT_EQ(DDDocGetNumPages(doc), 2);
    // Both bits must be missing: the owner bit because no owner password was given, the print bit
    // because of the restriction set in qpdf.
    EXPECT_EQ(DDDocGetPermissions(doc) & (DD_PERM_OWNER | DD_PERM_PRINT), 0u);
    EXPECT_EQ(DDDocGetCryptHandler(doc), DUAtomFromString("Standard"));
    auto* sec = static_cast<const _t_StdSecurityDataV7*>(DDDocGetSecurityData(doc));
    // Stops the test here on null, as the lines below read through sec.
    ASSERT_NE(sec, nullptr);
    EXPECT_EQ(sec->revision, v.revision);
    EXPECT_EQ(sec->cryptMethod, v.method);
    EXPECT_EQ(sec->keyLength, v.keyLength);
    EXPECT_FALSE(sec->hasOpenPassword);
    EXPECT_TRUE(sec->hasPermissionPassword);
    EXPECT_EQ(sec->openPassword[0], 0);
    // The owner password raises the session to full rights; a wrong one
    // afterwards changes nothing and keeps the key.
    EXPECT_EQ(DDDocAuthorize(doc, 0, const_cast<char*>("owner")),
              static_cast<int32_t>(DD_PERM_ALL));
    EXPECT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
    EXPECT_EQ(DDDocAuthorize(doc, 0, const_cast<char*>("wrong")), 0);
    EXPECT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
    // Reading the page content is the check that the key survived the wrong password: with another
    // key the decoded stream would not hold the expected text. Page index 1 carries "(Page 2)".
    DDPage page = DDDocAcquirePage(doc, 1);
    DUStm stm = DabStreamOpenStm(DabDictGet(DDPageGetDabObj(page), DUAtomFromString("Contents")),
                                 DAB_STM_DECODED);
    // The zeroed buffer is filled with at most 63 bytes, so the last one stays zero and the buffer
    // can be read as a C string. The text looked for has to come within those 63 bytes.
    char buf[64] = {};
    DUStmRead(buf, 1, sizeof buf - 1, stm);
    DUStmClose(stm);
    EXPECT_NE(std::string(buf).find("(Page 2)"), std::string::npos);
    DDPageRelease(page);
    DDDocClose(doc);

    // No procedure, a refusing one, and a wrong password all refuse.
    EXPECT_EQ(raisedCode([&] { openDoc(locked); }), DU_ERR_PASSWORD);
    Auth wrong{{"nope"}};
    EXPECT_EQ(raisedCode([&] { openDoc(locked, true, &authorise, &wrong); }), DU_ERR_PASSWORD);
    // A refusal is final for this open: the procedure is not called a second time for another try.
    EXPECT_EQ(wrong.calls, 1);
    EXPECT_EQ(wrong.granted, 0);

    // The user password: called once, the user word.
    Auth user{{"user"}};
    doc = openDoc(locked, true, &authorise, &user);
    EXPECT_EQ(user.calls, 1);
    EXPECT_EQ(DDDocGetPermissions(doc) & DD_PERM_OWNER, 0u);
    EXPECT_EQ(DDDocGetPermissions(doc) & (DD_PERM_OPEN | DD_PERM_SAVE_AS),
              DD_PERM_OPEN | DD_PERM_SAVE_AS);
    EXPECT_TRUE(
        static_cast<const _t_StdSecurityDataV7*>(DDDocGetSecurityData(doc))->hasOpenPassword);
    // Opening again answers the same document without asking.
    Auth again{{}};
    EXPECT_EQ(openDoc(locked, true, &authorise, &again), doc);
    EXPECT_EQ(again.calls, 0);
    // Two openings were answered with this pointer, so two closes are needed. With one left out,
    // the owner case below would get the document still open with the user's rights, without being
    // asked for a password.
    DDDocClose(doc);
    DDDocClose(doc);

    // The owner password gives full rights.
    Auth owner{{"owner"}};
    doc = openDoc(locked, true, &authorise, &owner);
    EXPECT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
    // No password goes with the request, so it is answered from the rights the session already
    // holds.
    EXPECT_EQ(DDDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT, nullptr),
              DD_PERM_REQUEST_GRANTED);
    DDDocClose(doc);
  }
}

TEST(DdOpen, AuthorisationProcedureRaiseEndsTheOpen)
{
  const std::string dir = makeScratchFolder("dd-crypt-raise");
  const std::string locked = dir + "/locked.pdf";
  ASSERT_TRUE(encryptWithQpdf(makePdf(dir + "/plain.pdf", 1), locked, "u", "o", 256, true));
  // The return type is spelled out because the body returns nothing; a deduced void would not fit
  // the procedure type. The lambda captures nothing, which lets it convert to a plain function
  // pointer.
  auto raising = [](DDDoc, void*) -> DUBool { DURaise(DU_ERR_SAVE_CANCELLED); };
  // The code raised inside the procedure comes out of the open as it is, not replaced by
  // DU_ERR_PASSWORD.
  EXPECT_EQ(raisedCode([&] { openDoc(locked, true, raising, nullptr); }), DU_ERR_SAVE_CANCELLED);
  // Nothing stays open: the file can be opened for writing.
  DUPathName p = DUPathFromPlatformPath(locked.c_str());
  DUFile f = nullptr;
  EXPECT_EQ(DUFileSysOpenFile(nullptr, p, 2, &f), 0);
  DUFileClose(f);
  DUFileSysReleasePath(nullptr, p);
}

TEST(DdOpen, PermissionWordFromPBits)
{
  const std::string dir = makeScratchFolder("dd-perms");
  const std::string plain = makePdf(dir + "/plain.pdf", 1);
  // Without encryption there is nothing to restrict: both permission calls answer the full word,
  // and there is neither security data nor a handler name.
  DDDoc doc = openDoc(plain);
  EXPECT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
  EXPECT_EQ(DDDocGetPermissionsEx(doc), DD_PERM_ALL);
  EXPECT_EQ(DDDocGetSecurityData(doc), nullptr);
  EXPECT_EQ(DDDocGetCryptHandler(doc), DU_ATOM_NULL);
  DDDocClose(doc);

  struct Case {
    const char* name;
    int bits;
    std::vector<std::string> restrictions;
    uint32_t expected; // with an empty user password
  };
  const uint32_t base = DD_PERM_OPEN | DD_PERM_SAVE_AS;
  // Holds the rights that the restrictions can take away. DD_PERM_OWNER is left out, since the
  // expected words are for a session opened without the owner password.
  const uint32_t all = DD_PERM_PRINT | DD_PERM_EDIT | DD_PERM_COPY | DD_PERM_EDIT_NOTES |
                       DD_PERM_FILL_AND_SIGN | DD_PERM_ACCESSIBLE | DD_PERM_DOC_ASSEMBLY |
                       DD_PERM_HIGH_PRINT;
  // Low print loses only DD_PERM_HIGH_PRINT, while no print loses both print bits. The revisions
  // differ on extraction: revision 6 keeps DD_PERM_ACCESSIBLE when it is refused, revision 2 loses
  // it together with DD_PERM_COPY. In r2-no-modify, editing, form filling and assembly go, but
  // DD_PERM_EDIT_NOTES stays.
  const std::vector<Case> cases = {
      {"r6-everything", 256, {}, base | all},
      {"r6-no-print", 256, {"--print=none"}, base | (all & ~(DD_PERM_PRINT | DD_PERM_HIGH_PRINT))},
      {"r6-low-print", 256, {"--print=low"}, base | (all & ~DD_PERM_HIGH_PRINT)},
      {"r6-no-extract", 256, {"--extract=n"}, base | (all & ~DD_PERM_COPY)},
      {"r6-no-modify",
       256,
       {"--modify=none"},
       base | DD_PERM_PRINT | DD_PERM_HIGH_PRINT | DD_PERM_COPY | DD_PERM_ACCESSIBLE},
      {"r6-assemble-only",
       256,
       {"--modify=assembly"},
       base | DD_PERM_PRINT | DD_PERM_HIGH_PRINT | DD_PERM_COPY | DD_PERM_ACCESSIBLE |
           DD_PERM_DOC_ASSEMBLY},
      // Revision 2 derives the later bits from the four it has.
      {"r2-no-modify",
       40,
       {"--modify=n"},
       base | DD_PERM_PRINT | DD_PERM_HIGH_PRINT | DD_PERM_COPY | DD_PERM_ACCESSIBLE |
           DD_PERM_EDIT_NOTES},
      {"r2-no-print-no-extract",
       40,
       {"--print=n", "--extract=n"},
       base | DD_PERM_EDIT | DD_PERM_FILL_AND_SIGN | DD_PERM_DOC_ASSEMBLY | DD_PERM_EDIT_NOTES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name + ".pdf";
    ASSERT_TRUE(encryptWithQpdf(plain, path, "", "owner", c.bits, true, c.restrictions));
    doc = openDoc(path);
    EXPECT_EQ(DDDocGetPermissions(doc), c.expected);
    // Low-quality printing is enough for the request to be granted: r6-low-print has DD_PERM_PRINT
    // without DD_PERM_HIGH_PRINT.
    const bool canPrint = (c.expected & DD_PERM_PRINT) != 0;
    EXPECT_EQ(DDDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT, nullptr),
              canPrint ? DD_PERM_REQUEST_GRANTED : DD_PERM_REQUEST_DENIED);
    // Rotating a page follows the assembly bit, not the edit bit, so r6-assemble-only is granted
    // it although its word lacks DD_PERM_EDIT.
    EXPECT_EQ(DDDocPermRequest(doc, DD_PERM_OBJ_PAGE, DD_PERM_OPR_ROTATE, nullptr),
              (c.expected & DD_PERM_DOC_ASSEMBLY) ? DD_PERM_REQUEST_GRANTED
                                                  : DD_PERM_REQUEST_DENIED);
    EXPECT_EQ(DDDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_OPEN, nullptr),
              DD_PERM_REQUEST_GRANTED);
    // Authorising through the request with the owner password grants all.
    EXPECT_EQ(DDDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT, const_cast<char*>("owner")),
              DD_PERM_REQUEST_GRANTED);
    // The password given with the request lifts the whole session, not just that one answer. It
    // therefore comes last, after the checks on the restricted word.
    EXPECT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
    DDDocClose(doc);
  }
}

TEST(DdOpen, UnknownSecurityHandlerIsRefused)
{
  const std::string dir = makeScratchFolder("dd-handler");
  const std::string locked = dir + "/locked.pdf";
  ASSERT_TRUE(encryptWithQpdf(makePdf(dir + "/plain.pdf", 1), locked, "", "o", 128, true));
  std::string bytes = readFileBytes(locked);
  const size_t at = bytes.find("/Standard");
  // Without a match, replace would throw for a position past the end of the string.
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 9, "/Unknownx"); // same length keeps the offsets
  writeFileBytes(locked, bytes);
  EXPECT_EQ(raisedCode([&] { openDoc(locked); }), DU_ERR_NO_SECURITY_HANDLER);
}

} // namespace
