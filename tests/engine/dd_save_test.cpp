// Saving: full and incremental saves with re-binding, save as, copies,
// failures, notifications, and handles across saves.
#include "EngineTestEnv.h"
#include "FileFlushes.h"
#include "Fixtures.h"

#include <folvane/ddsave.h>
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tessarin::test;

namespace {

// Collects what the three callbacks below receive, in order of arrival. A successful full save
// leaves "32", "56:1" and "33:0"; a failed one ends with "33:" and the error code.
struct SaveLog {
  std::vector<std::string> events;
};

void willSave(DDDoc, void* d)
{
  // The data pointer comes back as it was registered, so the cast holds only while a SaveLog is
  // what gets registered with these callbacks.
  static_cast<SaveLog*>(d)->events.push_back("32");
}
void willSaveEx(DDDoc, const _t_DDDocSaveParams* p, void* d)
{
  // Null parameters are logged as "56:-1", a value that the unsigned save flags cannot take.
  static_cast<SaveLog*>(d)->events.push_back("56:" + std::to_string(p ? p->saveFlags : -1));
}
void didSave(DDDoc, DUErrorCode code, void* d)
{
  static_cast<SaveLog*>(d)->events.push_back("33:" + std::to_string(code));
}

// Listens for as long as the object lives. The address of its log is registered, so the object has
// to stay where it was built, and a test declares it before the saves it wants to see.
class SaveNotifications {
public:
  SaveNotifications()
  {
    __DVAppRegisterNotification(NTF_DDDocWillSave, gExtensionID, reinterpret_cast<void*>(&willSave),
                                &log);
    __DVAppRegisterNotification(NTF_DDDocWillSaveEx, gExtensionID,
                                reinterpret_cast<void*>(&willSaveEx), &log);
    __DVAppRegisterNotification(NTF_DDDocDidSave, gExtensionID, reinterpret_cast<void*>(&didSave),
                                &log);
  }
  ~SaveNotifications()
  {
    // Each call repeats the procedure and data pointer given at registration. The log is still
    // alive here, because members are destroyed after the destructor's body has run.
    __DVAppUnregisterNotification(NTF_DDDocWillSave, gExtensionID,
                                  reinterpret_cast<void*>(&willSave), &log);
    __DVAppUnregisterNotification(NTF_DDDocWillSaveEx, gExtensionID,
                                  reinterpret_cast<void*>(&willSaveEx), &log);
    __DVAppUnregisterNotification(NTF_DDDocDidSave, gExtensionID, reinterpret_cast<void*>(&didSave),
                                  &log);
  }
  SaveLog log;
};

std::string infoTitle(DDDoc doc)
{
  char buf[64] = {};
  // The length is capped at the 64 bytes of the buffer, so a longer count cannot make the string
  // read past its end. A document without a title gives an empty string.
  const int32_t n = DDDocGetInfo(doc, "Title", buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(std::min<int32_t>(n, sizeof buf)));
}

void save(DDDoc doc, uint16_t flags, const std::string& path = "")
{
  // An empty path becomes a null path name, which saves over the document's own file. The path
  // name belongs to this function and is released on both ways out. The rethrow lets raisedCode()
  // in the tests see the error.
  DUPathName p = path.empty() ? nullptr : DUPathFromPlatformPath(path.c_str());
  try {
    DDDocSave(doc, flags, p, nullptr, nullptr, nullptr);
  } catch (...) {
    DUFileSysReleasePath(nullptr, p);
    throw;
  }
  DUFileSysReleasePath(nullptr, p);
}

TEST(DdSave, FullThenIncrementalThenReopen)
{
  const std::string path = makePdf(makeScratchFolder("dd-save") + "/doc.pdf", 3);
  ::chmod(path.c_str(), 0640);
  SaveNotifications n;
  DDDoc doc = openDoc(path);
  // The page, its object and its media box are taken before the save and used after it, to show
  // which kinds of handle outlive the change of file underneath.
  DDPage page = DDDocAcquirePage(doc, 1);
  const DabObj pageObj = DDPageGetDabObj(page);
  const DabObj media = DabDictGet(pageObj, DUAtomFromString("MediaBox")); // direct
  ASSERT_EQ(DabObjGetType(media), DAB_T_ARRAY);
  DDDocSetInfo(doc, "Title", "first", 5);
  ASSERT_TRUE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);

  save(doc, DD_SAVE_FULL);
  // The two notices before the save come first, the second with its flags, and the closing one
  // carries 0 for success.
  EXPECT_EQ(n.log.events, (std::vector<std::string>{"32", "56:1", "33:0"}));
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the original mode is kept";
  // Re-bound: page records and indirect handles survive; direct ones do not.
  EXPECT_EQ(DDPageGetNumber(page), 1);
  EXPECT_TRUE(DabObjEqual(DDPageGetDabObj(page), pageObj));
  EXPECT_EQ(DabObjGetType(pageObj), DAB_T_DICT);
  // A direct object has no number by which it could be found again in the new file. Its old handle
  // reports the null type, and using it as an array raises an error.
  EXPECT_EQ(DabObjGetType(media), DAB_T_NULL);
  EXPECT_EQ(raisedCode([&] { DabArrayLength(media); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(infoTitle(doc), "first");

  // An incremental save after the full one appends to the file on disk.
  const std::string before = readFileBytes(path);
  DDDocSetInfo(doc, "Title", "second", 6);
  save(doc, 0);
  const std::string after = readFileBytes(path);
  // The file has to be longer and still begin with the old bytes. Together these tell an appended
  // section from a file written anew.
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.compare(0, before.size(), before), 0) << "old bytes unchanged";
  EXPECT_EQ(infoTitle(doc), "second");
  EXPECT_EQ(DDPageGetNumber(page), 1);

  // And once more (incremental after incremental), then reopen from disk.
  DDDocSetInfo(doc, "Title", "third", 5);
  // The second append has to build on the section that the first one wrote, so a wrong link
  // between the two would show once the file is reopened.
  save(doc, 0);
  DDPageRelease(page);
  DDDocClose(doc);
  // Closed and opened again, so the title comes from the bytes on disk and not from objects still
  // in memory.
  doc = openDoc(path, false);
  EXPECT_EQ(infoTitle(doc), "third");
  EXPECT_EQ(DDDocGetNumPages(doc), 3);
  DDDocClose(doc);
}

TEST(DdSave, SaveAsMovesThePathAndCopyLeavesItAlone)
{
  const std::string dir = makeScratchFolder("dd-saveas");
  const std::string path = makePdf(dir + "/a.pdf", 2);
  DDDoc doc = openDoc(path);
  DDDocSetInfo(doc, "Title", "x", 1);

  // The structure starts zeroed and states its own size. The caller makes newPath and releases it
  // after the call.
  _t_DDDocCopyParams copy{};
  copy.size = sizeof copy;
  copy.newPath = DUPathFromPlatformPath((dir + "/copy.pdf").c_str());
  copy.saveChanges = 1;
  DDDocCopyToFile(doc, &copy);
  DUFileSysReleasePath(nullptr, copy.newPath);
  // The change is in the copy only. The document's own file still lacks it, so the document has to
  // go on counting as modified.
  EXPECT_TRUE(DDDocGetFlags(doc) & DD_DOC_MODIFIED) << "a copy leaves the flags";
  // Both the acquired path name and the display string belong to the caller: the first is given
  // back with DUFileSysReleasePath, the second with DUfree.
  DUPathName cur = DUFileAcquirePathName(DDDocGetFile(doc));
  char* s = DUFileSysDisplayStringFromPath(nullptr, cur);
  EXPECT_EQ(std::string(s), path);
  DUfree(s);
  DUFileSysReleasePath(nullptr, cur);
  // The document is still readable after writing a copy.
  EXPECT_EQ(infoTitle(doc), "x");

  // Without the copy flag, a save to a new path takes the document along, and its file is
  // moved.pdf from here on.
  save(doc, DD_SAVE_FULL, dir + "/moved.pdf");
  cur = DUFileAcquirePathName(DDDocGetFile(doc));
  s = DUFileSysDisplayStringFromPath(nullptr, cur);
  EXPECT_EQ(std::string(s), dir + "/moved.pdf");
  DUfree(s);
  DUFileSysReleasePath(nullptr, cur);
  // Opening the file that the document now has returns the same handle and counts as one more
  // open. That is why doc is closed twice, here and near the end of the test, and can still be
  // used in between.
  EXPECT_EQ(openDoc(dir + "/moved.pdf"), doc) << "the open-file map moved along";
  DDDocClose(doc);
  // The old path no longer belongs to doc, so it opens as a separate document. Its title is empty
  // because the change was never saved there.
  DDDoc original = openDoc(path);
  EXPECT_NE(original, doc);
  EXPECT_EQ(infoTitle(original), "");
  // Saving onto another open document's file is refused.
  EXPECT_EQ(raisedCode([&] { save(doc, DD_SAVE_FULL, path); }), DU_ERR_FILE_IN_USE_BY_DOC);
  DDDocClose(original);
  DDDocClose(doc);

  DDDoc copied = openDoc(dir + "/copy.pdf");
  EXPECT_EQ(infoTitle(copied), "x");
  DDDocClose(copied);
}

// A copy with the changes is the file's bytes when there are none; with
// changes it carries them while the document and its file stay as they
// were. A document without a file gets a full copy.
TEST(DdSave, ACopyWithChangesIsTheFilesBytesWhenThereAreNone)
{
  const std::string dir = makeScratchFolder("dd-copychanges");
  const std::string path = makePdf(dir + "/a.pdf", 3);
  const std::string original = readFileBytes(path);
  // Asks for the changes on each call, so what differs between the copies below comes from the
  // state of the document alone.
  auto copyTo = [](DDDoc from, const std::string& target) {
    _t_DDDocCopyParams copy{};
    copy.size = sizeof copy;
    copy.newPath = DUPathFromPlatformPath(target.c_str());
    copy.saveChanges = 1;
    DDDocCopyToFile(from, &copy);
    DUFileSysReleasePath(nullptr, copy.newPath);
  };

  DDDoc doc = openDoc(path);
  // Comparing the bytes is stricter than comparing content: a file written anew could hold the
  // same pages and still fail here.
  copyTo(doc, dir + "/same.pdf");
  EXPECT_EQ(readFileBytes(dir + "/same.pdf"), original) << "nothing changed";
  DDDocSetInfo(doc, "Title", "x", 1);
  copyTo(doc, dir + "/x.pdf");
  EXPECT_NE(readFileBytes(dir + "/x.pdf"), original);
  EXPECT_TRUE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);
  EXPECT_EQ(readFileBytes(path), original);
  DDDocClose(doc);
  doc = openDoc(dir + "/x.pdf", false);
  EXPECT_EQ(infoTitle(doc), "x");
  EXPECT_EQ(DDDocGetNumPages(doc), 3);
  DDDocClose(doc);

  DDDoc fresh = DDDocCreate();
  const _t_DUFixedRect box{0, FloatToDUFixed(100), FloatToDUFixed(100), 0};
  // The returned page handle is released at once. The page stays in the document, as the count of
  // 1 after reopening shows.
  DDPageRelease(DDDocCreatePage(fresh, DD_LAST_PAGE, &box));
  copyTo(fresh, dir + "/fresh.pdf");
  DDDocClose(fresh);
  fresh = openDoc(dir + "/fresh.pdf", false);
  EXPECT_EQ(DDDocGetNumPages(fresh), 1);
  DDDocClose(fresh);
}

// A copy reaches the disk before it takes its name, like a save, unless it
// is a scratch copy that is read once and deleted; either way it holds the
// changes.
TEST(DdSave, CopiesAreFlushedUnlessScratch)
{
  const std::string dir = makeScratchFolder("dd-copyflush");
  DDDoc doc = openDoc(makePdf(dir + "/a.pdf", 2));
  struct Case {
    const char* name;
    bool changed;
    bool scratch;
  };
  // The order matters, because all cases share one document and a title once set stays. The two
  // unchanged cases have to run before the two changed ones.
  for (const Case& c :
       {Case{"/bytes.pdf", false, false}, Case{"/bytes-scratch.pdf", false, true},
        Case{"/changed.pdf", true, false}, Case{"/changed-scratch.pdf", true, true}}) {
    SCOPED_TRACE(c.name);
    if (c.changed)
      DDDocSetInfo(doc, "Title", "x", 1);
    _t_DDDocCopyParams copy{};
    copy.size = sizeof copy;
    copy.newPath = DUPathFromPlatformPath((dir + c.name).c_str());
    copy.saveChanges = 1;
    // Set up just before the copy, and read before the copy is opened, so that other file work
    // does not add to the count. A scratch copy has to show no flush at all, not merely fewer.
    FlushWatch flushes;
    (c.scratch ? DDDocCopyToScratchFile : DDDocCopyToFile)(doc, &copy);
    DUFileSysReleasePath(nullptr, copy.newPath);
    EXPECT_EQ(flushes.count() > 0, !c.scratch);
    DDDoc copied = openDoc(dir + c.name, false);
    EXPECT_EQ(infoTitle(copied), c.changed ? "x" : "");
    DDDocClose(copied);
  }
  // The document's own save always reaches the disk, file and folder.
  FlushWatch flushes;
  // The title set in the last two cases is still unsaved, since copies leave the document as it
  // was, so this save has a change to write.
  save(doc, 0);
  EXPECT_GE(flushes.count(), 2);
  DDDocClose(doc);
}

TEST(DdSave, NewDocumentNeedsAPathAndAFullSave)
{
  const std::string dir = makeScratchFolder("dd-savenew");
  DDDoc doc = DDDocCreate();
  const _t_DUFixedRect box{0, FloatToDUFixed(100), FloatToDUFixed(100), 0};
  DDPageRelease(DDDocCreatePage(doc, DD_LAST_PAGE, &box));
  // With neither a file of its own nor a path given, the save has nowhere to write.
  EXPECT_EQ(raisedCode([&] { save(doc, DD_SAVE_FULL); }), DU_ERR_BAD_PARAMETER);
  // An incremental save appends to existing bytes, and a new document has none. The refusal must
  // also leave no file behind under the target name.
  EXPECT_EQ(raisedCode([&] { save(doc, 0, dir + "/inc.pdf"); }), DU_ERR_NEEDS_FULL_SAVE);
  EXPECT_NE(::access((dir + "/inc.pdf").c_str(), F_OK), 0);
  save(doc, DD_SAVE_FULL, dir + "/new.pdf");
  // The first full save gives the document a file, so the flags for having none, for being
  // modified and for needing a full save go together.
  EXPECT_EQ(DDDocGetFlags(doc) & (DD_DOC_NO_FILE | DD_DOC_MODIFIED | DD_DOC_NEEDS_FULL_SAVE), 0u);
  EXPECT_NE(DDDocGetFile(doc), nullptr);
  DDPageRelease(DDDocCreatePage(doc, DD_LAST_PAGE, &box));
  // No path is needed now. This save replaces the file that the document is itself reading from,
  // and the second page has to be there on reopening.
  save(doc, DD_SAVE_FULL); // over the open file
  DDDocClose(doc);
  doc = openDoc(dir + "/new.pdf", false);
  EXPECT_EQ(DDDocGetNumPages(doc), 2);
  DDDocClose(doc);
}

TEST(DdSave, FailuresLeaveTheTargetAndPost33WithTheCode)
{
  const std::string dir = makeScratchFolder("dd-savefail");
  const std::string path = makePdf(dir + "/a.pdf", 1);
  DDDoc doc = openDoc(path);
  DDDocSetInfo(doc, "Title", "x", 1);
  SaveNotifications n;

  _t_DDDocSaveParams params{};
  params.size = sizeof params;
  params.saveFlags = DD_SAVE_FULL;
  // Says yes whenever it is asked, so the save is cancelled the first time it looks.
  params.cancelProc = [](void*) -> DUBool { return 1; };
  const std::string bytes = readFileBytes(path);
  EXPECT_EQ(raisedCode([&] { DDDocSaveWithParams(doc, &params); }), DU_ERR_SAVE_CANCELLED);
  // The save was aimed at the document's own file, which has to come through the cancelled attempt
  // byte for byte.
  EXPECT_EQ(readFileBytes(path), bytes);
  ASSERT_FALSE(n.log.events.empty());
  // The closing notice is posted for a failed save too, so a listener that saw the start also
  // learns of the end, with the same code that was raised.
  EXPECT_EQ(n.log.events.back(), "33:" + std::to_string(DU_ERR_SAVE_CANCELLED));

  // No temporary file can be made under a regular file, not even by root.
  EXPECT_EQ(raisedCode([&] { save(doc, DD_SAVE_FULL, path + "/x.pdf"); }), DU_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(n.log.events.back(), "33:" + std::to_string(DU_ERR_FILE_NOT_FOUND));
  if (::geteuid() != 0) { // root writes into read-only folders
    // Mode 0500 lets the folder be read and entered but not written. Write permission is given
    // back afterwards, so that the folder can be cleaned up.
    const std::string ro = makeScratchFolder("dd-readonly");
    ::chmod(ro.c_str(), 0500);
    EXPECT_EQ(raisedCode([&] { save(doc, DD_SAVE_FULL, ro + "/x.pdf"); }), DU_ERR_ACCESS_DENIED);
    EXPECT_EQ(n.log.events.back(), "33:" + std::to_string(DU_ERR_ACCESS_DENIED));
    ::chmod(ro.c_str(), 0700);
  }
  // The size no longer matches the structure. The cancel procedure is still set, so getting the
  // parameter error and not the cancel code shows that the size is checked first.
  params.size = 40;
  EXPECT_EQ(raisedCode([&] { DDDocSaveWithParams(doc, &params); }), DU_ERR_BAD_PARAMETER);
  DDDocClose(doc);
}

// Travels through the save as the progress monitor's data pointer and tells swapTemporaryFile()
// where to look and what to link to.
struct SwapTarget {
  std::string folder;
  std::string victim;
};

// Between MuPDF's write and the rename, the temporary file becomes a link to
// another file.
void swapTemporaryFile(int32_t value, void* data)
{
  // Only the progress call with the value 1 makes the swap; the others return without touching the
  // folder.
  if (value != 1)
    return;
  const auto* swap = static_cast<SwapTarget*>(data);
  for (const auto& entry : std::filesystem::directory_iterator(swap->folder)) {
    // Picks out the save's own temporary file by its name prefix. The link takes over that very
    // name, so a save that trusts the name alone would act on the victim.
    if (entry.path().filename().string().rfind(".tessarin-save-", 0) != 0)
      continue;
    std::filesystem::remove(entry.path());
    std::filesystem::create_symlink(swap->victim, entry.path());
  }
}

TEST(DdSave, ATemporaryFileReplacedWhileSavingIsNeitherFollowedNorMoved)
{
  const std::string dir = makeScratchFolder("dd-swap");
  const std::string path = makePdf(dir + "/a.pdf", 1);
  SwapTarget swap{dir, dir + "/victim.txt"};
  // The two modes differ on purpose. If the save followed the link when copying the original's
  // mode, the victim would go from 0600 to 0644, and the check at the end of the loop would show
  // it.
  writeFileBytes(swap.victim, "keep");
  ::chmod(swap.victim.c_str(), 0600);
  ::chmod(path.c_str(), 0644);
  _t_ProgressMonitor monitor{};
  monitor.size = sizeof monitor;
  monitor.setCurrValue = swapTemporaryFile;
  const std::string bytes = readFileBytes(path);
  DDDoc doc = openDoc(path);
  // Full and incremental saves are both tried. The first failure has to leave the document usable,
  // since the second round edits and saves it again.
  for (const uint16_t flags : {uint16_t(DD_SAVE_FULL), uint16_t(0)}) {
    DDDocSetInfo(doc, "Title", "x", 1);
    // Any error will do, as the test asks only that the save does not succeed. raisedCode() gives
    // 0 when nothing was raised.
    EXPECT_NE(raisedCode([&] { DDDocSave(doc, flags, nullptr, nullptr, &monitor, &swap); }), 0)
        << "flags " << flags;
    // Moving the link into place would turn the document's path into a symbolic link, while
    // writing through it would change the victim's text. The checks here cover the two separately.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readFileBytes(path), bytes);
    EXPECT_EQ(readFileBytes(swap.victim), "keep");
    struct stat st {};
    ASSERT_EQ(::stat(swap.victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the victim's mode is left alone";
  }
  DDDocClose(doc);
}

TEST(DdSave, EncryptedDocumentStaysEncryptedAndReadableAfterSave)
{
  const std::string dir = makeScratchFolder("dd-savecrypt");
  const std::string path = dir + "/locked.pdf";
  ASSERT_TRUE(encryptWithQpdf(makePdf(dir + "/plain.pdf", 2), path, "user", "owner", 256, true));
  // Captures nothing, so it can be passed as a plain callback. It returns true only if the
  // password was accepted.
  auto auth = [](DDDoc d, void*) -> DUBool {
    return DDDocAuthorize(d, 0, const_cast<char*>("user")) != 0;
  };
  DDDoc doc = openDoc(path, true, auth, nullptr);
  // Kept from before the save. Equal permissions afterwards mean the document was unlocked again
  // in its new file without another password request.
  const uint32_t perms = DDDocGetPermissions(doc);
  DDDocSetInfo(doc, "Title", "secret", 6);
  save(doc, DD_SAVE_FULL);
  EXPECT_EQ(DDDocGetPermissions(doc), perms) << "re-authenticated with the kept password";
  EXPECT_EQ(infoTitle(doc), "secret");
  // Appending to the encrypted file has to work as well, since the new section must be readable
  // under the same password.
  save(doc, 0);
  DDDocClose(doc);
  // No callback is given this time, so the open has to fail. This shows that neither save dropped
  // the encryption.
  EXPECT_EQ(raisedCode([&] { openDoc(path); }), DU_ERR_PASSWORD);
  doc = openDoc(path, false, auth, nullptr);
  EXPECT_EQ(infoTitle(doc), "secret");
  DDDocClose(doc);
}

TEST(DdSave, RemovingSecurityNeedsFullRightsAndAFullSave)
{
  const std::string dir = makeScratchFolder("dd-unsecure");
  const std::string path = dir + "/locked.pdf";
  ASSERT_TRUE(encryptWithQpdf(makePdf(dir + "/plain.pdf", 1), path, "user", "owner", 128, true));
  auto user = [](DDDoc d, void*) -> DUBool {
    return DDDocAuthorize(d, 0, const_cast<char*>("user")) != 0;
  };
  DDDoc doc = openDoc(path, true, user, nullptr);
  // The user password opens the document but does not give the right to remove its security.
  EXPECT_EQ(raisedCode([&] { DDDocSaveAsProc(doc, DU_ATOM_NULL); }), DU_ERR_NOT_PERMITTED);
  // The open document is authorized a second time, now as owner, which raises its rights without
  // reopening it.
  ASSERT_EQ(DDDocAuthorize(doc, 0, const_cast<char*>("owner")), static_cast<int32_t>(DD_PERM_ALL));
  // This only records the choice: the new handler is now null, but the file on disk stays
  // encrypted until the next full save.
  EXPECT_EQ(DDDocSaveAsProc(doc, DU_ATOM_NULL), 1);
  EXPECT_EQ(DDDocGetNewCryptHandler(doc), DU_ATOM_NULL);
  // A refused handler leaves the earlier choice standing, as the full save below still removes the
  // security.
  EXPECT_EQ(raisedCode([&] { DDDocSaveAsProc(doc, DUAtomFromString("Other")); }),
            DU_ERR_SECURITY_UNSUPPORTED);
  // Appended bytes would be plain while the older ones stay encrypted, and one file cannot mix the
  // two.
  EXPECT_EQ(raisedCode([&] { save(doc, 0); }), DU_ERR_NOT_PERMITTED)
      << "a security change cannot be appended";
  save(doc, DD_SAVE_FULL);
  EXPECT_EQ(DDDocGetSecurityData(doc), nullptr);
  EXPECT_EQ(DDDocGetPermissions(doc), DD_PERM_ALL);
  DDDocClose(doc);
  // Opened without a password callback, which would fail if the file were still encrypted.
  doc = openDoc(path);
  EXPECT_EQ(DDDocGetCryptHandler(doc), DU_ATOM_NULL);
  DDDocClose(doc);
}

} // namespace

// Appending copies elsewhere must not move the document's own chain of
// cross-reference sections: each copy and a later incremental save of the
// document itself open, with the source still open.
TEST(DdSave, IncrementalCopiesLeaveTheDocumentsOwnChain)
{
  const std::string dir = makeScratchFolder("dd-incrcopy");
  const std::string path = makePdf(dir + "/a.pdf", 3);
  const std::string original = readFileBytes(path);
  DDDoc doc = openDoc(path);
  DDDocSetInfo(doc, "Title", "x", 1);
  // Two copies are made because the first could leave the document's own records pointing into the
  // copy. The second copy and the later save would then be built on offsets that the original file
  // does not have.
  for (const char* name : {"/one.pdf", "/two.pdf"}) {
    // DD_SAVE_COPY without DD_SAVE_FULL writes the original bytes followed by the changes, and the
    // document stays with its own file.
    save(doc, DD_SAVE_COPY, dir + name);
    const std::string bytes = readFileBytes(dir + name);
    EXPECT_EQ(bytes.compare(0, original.size(), original), 0) << name << " appends";
    DDDoc copied = openDoc(dir + name, false);
    EXPECT_NE(copied, doc);
    EXPECT_EQ(infoTitle(copied), "x") << name;
    EXPECT_EQ(DDDocGetNumPages(copied), 3) << name;
    DDDocClose(copied);
  }
  // The document's own append comes after both copies, and reopening it shows that its sections
  // still link up.
  save(doc, 0);
  DDDocClose(doc);
  doc = openDoc(path, false);
  EXPECT_EQ(infoTitle(doc), "x");
  EXPECT_EQ(DDDocGetNumPages(doc), 3);
  DDDocClose(doc);
}

// A document may carry thousands of Info entries: writing one replaces it
// (it was added a second time, and the edit lost).
TEST(DdSave, InfoEntriesOfALargeInfoDictionaryAreReplaced)
{
  // The three sizes run the same checks on a small, a middling and a large dictionary, so a lookup
  // that works only up to some number of entries would fail in the later rounds.
  for (const int keys : {3, 150, 2000}) {
    PdfWriter w;
    const int pages = w.reserve();
    const int page = w.add("<< /Type /Page /Parent " + std::to_string(pages) +
                           " 0 R /MediaBox [0 0 612 792] >>");
    w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    const int root = w.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    std::string info = "<< /Title (Old)";
    for (int i = 0; i < keys; ++i)
      info += " /Key" + std::to_string(i) + " (v)";
    const int infoObject = w.add(info + " >>");
    const std::string path = makeScratchFolder("dd-info") + "/keys.pdf";
    writeFileBytes(path, w.finish(root, "/Info " + std::to_string(infoObject) + " 0 R"));
    DDDoc doc = openDoc(path);
    // The handle is taken before the edits and read after them, so the lengths below describe the
    // dictionary that is being changed.
    const DabObj dict = DabDocGetInfoDict(DDDocGetDabDoc(doc));
    // Counts the title too: 4 entries for 3 keys, 2001 for 2000. A title added a second time would
    // make it one more.
    const int32_t before = DabDictLength(dict);
    DDDocSetInfo(doc, "Title", "New", 3);
    EXPECT_EQ(DabDictLength(dict), before) << keys << " keys";
    EXPECT_EQ(infoTitle(doc), "New") << keys << " keys";
    // Every other entry is still found, and the next write replaces again.
    for (int i = 0; i < keys; ++i) {
      const std::string name = "Key" + std::to_string(i);
      char value[4] = {};
      // The value "v" is one character long, so 1 means the entry was found. The loop stops at the
      // first key that is missing, which its message names.
      ASSERT_EQ(DDDocGetInfo(doc, name.c_str(), value, sizeof value), 1) << name;
      DDDocSetInfo(doc, name.c_str(), "w", 1);
    }
    DDDocSetInfo(doc, "Title", "Newer", 5);
    DDDocSetInfo(doc, "Author", "Me", 2);
    // Only Author is new, so 4 entries become 5 and 2001 become 2002. An entry that was added
    // again in the loop, and not replaced, would push the count higher.
    EXPECT_EQ(DabDictLength(dict), before + 1);
    EXPECT_EQ(infoTitle(doc), "Newer");
    DDDocClose(doc);
  }
}
