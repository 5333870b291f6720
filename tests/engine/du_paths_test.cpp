// Path names, the default file system, temporary names, files, streams and
// the errno mapping of file calls.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives the code of the EngineError raised by f, or 0 when f returns normally. Calls that return
// their error as a result are compared directly instead.
DUErrorCode raisedBy(auto&& f)
{
  try {
    f();
  } catch (const folvane::EngineError& e) {
    return e.code();
  }
  return 0;
}

// Lets a unique_ptr release a path name. The null first argument selects the default file system,
// as it does in the other calls here.
struct PathDeleter {
  void operator()(_t_DUPathNameRec* p) const { DUFileSysReleasePath(nullptr, p); }
};
using Path = std::unique_ptr<_t_DUPathNameRec, PathDeleter>;

// The display string belongs to the caller, so it is copied into a std::string and then given back
// with DUfree.
std::string str(DUPathName p)
{
  char* s = DUFileSysDisplayStringFromPath(nullptr, p);
  std::string out(s);
  DUfree(s);
  return out;
}

// Makes a path from a UTF-8 C string. A relative name is resolved against the folder that holds
// base or, without a base, against the current folder.
Path cpath(const std::string& s, DUPathName base = nullptr)
{
  return Path(DUFileSysCreatePathName(nullptr, DUAtomFromString("Cstring"), s.c_str(), base));
}

std::string cwd()
{
  return std::filesystem::current_path().string();
}

TEST(DuPaths, AbsoluteFoldedAndResolvedAgainstTheBaseFolder)
{
  // The base names a file, and its last component does not take part: relative names start from
  // /docs/sub.
  const Path base = cpath("/docs/sub/file.pdf");
  // Covers folding of ".", "..", doubled and trailing slashes. A ".." at the root stays there, so
  // four steps up from /docs/sub still give /root.pdf. An absolute name ignores the base.
  const struct {
    std::string in;
    DUPathName base;
    std::string out;
  } cases[] = {
      {"/a/b/../c", nullptr, "/a/c"},
      {"/a/./b//c/", nullptr, "/a/b/c"},
      {"/../x", nullptr, "/x"},
      {"/", nullptr, "/"},
      {"x/y.pdf", base.get(), "/docs/sub/x/y.pdf"},
      {"../up.pdf", base.get(), "/docs/up.pdf"},
      {"../../../../root.pdf", base.get(), "/root.pdf"},
      {"/abs.pdf", base.get(), "/abs.pdf"},
      {"rel/./f.pdf", nullptr, cwd() + "/rel/f.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(str(cpath(c.in, c.base).get()), c.out) << c.in;
}

TEST(DuPaths, KindsAgreeAndBadArgumentsRaise)
{
  // The three spellings differ on purpose, with a "..", a plain name and a doubled slash, and must
  // all fold to the same path whichever kind of argument carries them.
  DUText text = DUTextFromEncoded("/k/../caf\xC3\xA9.pdf", DU_HOST_UTF8);
  const Path fromText(
      DUFileSysCreatePathName(nullptr, DUAtomFromString("DIPathWithASText"), text, nullptr));
  const Path fromDi(DUFileSysCreatePathName(DUGetDefaultFileSys(), DUAtomFromString("DIPath"),
                                            "/caf\xC3\xA9.pdf", nullptr));
  const Path fromPlatform(DUPathFromPlatformPath("//caf\xC3\xA9.pdf"));
  EXPECT_EQ(str(fromText.get()), "/caf\xC3\xA9.pdf");
  EXPECT_EQ(str(fromDi.get()), "/caf\xC3\xA9.pdf");
  EXPECT_EQ(str(fromPlatform.get()), "/caf\xC3\xA9.pdf");
  DUText out = DUTextNew();
  EXPECT_EQ(DUFileSysDisplayDUTextFromPath(nullptr, fromText.get(), out), 0);
  EXPECT_STREQ(DUTextGetEncoded(out, DU_HOST_UTF8), "/caf\xC3\xA9.pdf");
  EXPECT_NE(DUFileSysDisplayDUTextFromPath(nullptr, nullptr, out), 0); // a code, no raise
  DUTextDestroy(out);
  // Creating a path from a text does not take the text over, so it is still destroyed here.
  DUTextDestroy(text);

  EXPECT_EQ(raisedBy([] {
              DUFileSysCreatePathName(nullptr, DUAtomFromString("Cstring"), nullptr, nullptr);
            }),
            DU_ERR_BAD_PARAMETER);
  // A kind the engine does not accept raises, even though the string itself would be a valid path.
  EXPECT_EQ(
      raisedBy([] { DUFileSysCreatePathName(nullptr, DUAtomFromString("FSSpec"), "/x", nullptr); }),
      DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(raisedBy([] { DUPathFromPlatformPath(nullptr); }), DU_ERR_BAD_PARAMETER);
  DUFileSysReleasePath(nullptr, nullptr);
}

TEST(DuPaths, SymbolicLinksAreNotResolved)
{
  const std::string dir = tessarin::test::makeScratchFolder("du-links");
  std::filesystem::create_directory(dir + "/real");
  std::filesystem::create_directory_symlink(dir + "/real", dir + "/link");
  // The "." is folded away but the link's own name stays in the path; a resolved path would show
  // /real instead.
  EXPECT_EQ(str(cpath(dir + "/link/./f.pdf").get()), dir + "/link/f.pdf");
  EXPECT_EQ(str(cpath(dir + "/link/../f.pdf").get()), dir + "/f.pdf"); // folded by name
}

TEST(DuPaths, DeviceIndependentPathsRelativeToTheBaseFolder)
{
  const Path base = cpath("/a/x.pdf");
  // A file in the base's folder or below it becomes relative to that folder; any other keeps its
  // absolute path, as does every path without a base.
  const struct {
    std::string path;
    DUPathName base;
    std::string di;
  } cases[] = {
      {"/a/b/c.pdf", base.get(), "b/c.pdf"},
      {"/a/y.pdf", base.get(), "y.pdf"},
      {"/z/y.pdf", base.get(), "/z/y.pdf"},
      {"/ab/y.pdf", base.get(), "/ab/y.pdf"}, // a name prefix is not a folder
      {"/a/y.pdf", nullptr, "/a/y.pdf"},
  };
  for (const auto& c : cases) {
    const Path p = cpath(c.path);
    char* di = DUFileSysDIPathFromPath(nullptr, p.get(), c.base);
    EXPECT_STREQ(di, c.di.c_str());
    DUfree(di);
    DUText t = DUTextNew();
    // This variant fills a text supplied by the caller and reports through its return code, while
    // the one above returns a string that has to be freed.
    EXPECT_EQ(DUFileSysDIPathFromPathEx(nullptr, p.get(), c.base, t), 0);
    EXPECT_STREQ(DUTextGetEncoded(t, DU_HOST_UTF8), c.di.c_str());
    // The path comes back from its device-independent form.
    const Path back(
        DUFileSysCreatePathName(nullptr, DUAtomFromString("DIPath"), c.di.c_str(), c.base));
    // The way back needs the same base: "b/c.pdf" against /a/x.pdf gives /a/b/c.pdf again.
    EXPECT_EQ(str(back.get()), c.path);
    DUTextDestroy(t);
  }
  DUText t = DUTextNew();
  EXPECT_NE(DUFileSysDIPathFromPathEx(nullptr, nullptr, nullptr, t), 0);
  DUTextDestroy(t);
}

TEST(DuPaths, DefaultFileSystemRecord)
{
  // Reads the record as an array of pointer-sized slots. Slot 0 holds the record's size in bytes,
  // 512 where pointers take 8 bytes; of the others only slot 57 is filled.
  auto** slots = reinterpret_cast<void**>(DUGetDefaultFileSys());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(slots[0]), 64 * sizeof(void*));
  for (int i = 1; i < 64; ++i) {
    if (i != 57) {
      EXPECT_EQ(slots[i], nullptr) << i;
    }
  }
  using FromDI = DUPathName (*)(DUText, DUPathName);
  const auto fromDi = reinterpret_cast<FromDI>(slots[57]);
  // Stops the test on null, because the slot is called as a function below.
  ASSERT_NE(fromDi, nullptr);
  const Path base = cpath("/base/doc.pdf");
  DUText di = DUTextFromEncoded("../other.pdf", DU_HOST_UTF8);
  const Path p(fromDi(di, base.get()));
  EXPECT_EQ(str(p.get()), "/other.pdf");
  DUTextDestroy(di);
}

TEST(DuPaths, TemporaryNamesAreRandomAndCreateNothing)
{
  std::set<std::string> names;
  // The temporary folder may itself be reached through a link, so both sides are brought to
  // canonical form before they are compared.
  const std::string folder =
      std::filesystem::canonical(tessarin::test::engineTempFolder()).string();
  for (int i = 0; i < 500; ++i) {
    const Path p(DUFileSysGetTempPathName(nullptr, nullptr));
    const std::string s = str(p.get());
    // The last slash must come right after the folder, which shows that the name was not placed in
    // a deeper folder; the substr calls below rely on this position.
    ASSERT_EQ(s.rfind('/'), folder.size()) << s;
    EXPECT_EQ(std::filesystem::canonical(s.substr(0, folder.size())).string(), folder);
    const std::string name = s.substr(folder.size() + 1);
    ASSERT_EQ(name.size(), 16u);
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (const char ch : name)
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << name;
    EXPECT_FALSE(std::filesystem::exists(s));
    names.insert(name);
  }
  // A set drops duplicates, so 500 entries mean that no name came up twice.
  EXPECT_EQ(names.size(), 500u);
  const Path sibling = cpath("/some/folder/doc.pdf");
  // With a sibling the name goes into that file's folder, which need not exist. "/some/folder/"
  // has 13 characters and the random name adds 16.
  const Path beside(DUFileSysGetTempPathName(nullptr, sibling.get()));
  EXPECT_EQ(str(beside.get()).substr(0, 13), "/some/folder/");
  EXPECT_EQ(str(beside.get()).size(), 13u + 16u);
}

// ---- files and streams ----

struct FileCloser {
  // Closes the file when its handle goes out of scope; the tests call reset() where the moment of
  // closing matters.
  void operator()(_t_DUFileRec* f) const { DUFileClose(f); }
};
using File = std::unique_ptr<_t_DUFileRec, FileCloser>;

// Opens path and returns the engine's code, checking on the way that a file comes back exactly
// when the code is 0. The caller gets the file through out; without out it is closed at once, for
// tests that only want the code. Mode 1 reads, 2 writes, and 6 writes after creating or emptying
// the file.
int32_t openFile(const std::string& path, int32_t mode, File* out = nullptr)
{
  DUFile f = nullptr;
  const int32_t rc = DUFileSysOpenFile(nullptr, cpath(path).get(), mode, &f);
  if (rc == 0) {
    EXPECT_NE(f, nullptr);
    if (out)
      out->reset(f);
    else
      DUFileClose(f);
  } else {
    EXPECT_EQ(f, nullptr);
  }
  return rc;
}

// Reads to the end of the stream through a deliberately tiny buffer, which forces many calls.
// DUStmRead counts items, not bytes, hence n * itemSize. itemSize must lie between 1 and 7: a
// larger one makes the item count 0 and ends the loop at once.
std::string readAll(DUStm stm, size_t itemSize = 1)
{
  std::string out;
  char buf[7];
  size_t n;
  while ((n = DUStmRead(buf, itemSize, sizeof buf / itemSize, stm)) > 0)
    out.append(buf, n * itemSize);
  return out;
}

TEST(DuFiles, WriteThenReadBackThroughAStream)
{
  const std::string dir = tessarin::test::makeScratchFolder("du-files");
  const std::string path = dir + "/new file.pdf";
  // Fixes the umask so that the new file's permissions are predictable: 0666 without the bits of
  // 027 is 0640. The umask belongs to the whole process, so the old value is put back after the
  // open.
  const mode_t old = ::umask(027);
  File f;
  ASSERT_EQ(openFile(path, 6, &f), 0);
  ::umask(old);
  std::string data;
  for (int i = 0; i < 1000; ++i)
    data += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(DUFileWrite(f.get(), data.data(), static_cast<int32_t>(data.size())),
            static_cast<int32_t>(data.size()));
  // The size already covers the bytes just written, with the file still open.
  EXPECT_EQ(DUFileGetEOF(f.get()), static_cast<int64_t>(data.size()));
  EXPECT_EQ(DUFileGetFileSys(f.get()), DUGetDefaultFileSys());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u); // 0666 minus the umask
  EXPECT_EQ(raisedBy([&] { DUFileStmRdOpen(f.get(), 0); }), DU_ERR_BAD_PARAMETER); // write-only
  f.reset();

  File r;
  ASSERT_EQ(openFile(path, 1, &r), 0);
  // A handle opened for reading refuses to write by raising, just as the write-only one above
  // refused a stream.
  EXPECT_EQ(raisedBy([&] { DUFileWrite(r.get(), "x", 1); }), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(DUFileReopen(r.get(), 1), 0);
  DUStm s1 = DUFileStmRdOpen(r.get(), 0);
  DUStm s2 = DUFileStmRdOpen(r.get(), 16); // its own position
  EXPECT_EQ(readAll(s1), data);
  // The data is 8890 bytes long: 10 lines of 7, 90 of 8 and 900 of 9. Read in items of 3 that
  // makes 2963 items or 8889 bytes, and the last byte is not delivered.
  EXPECT_EQ(readAll(s2, 3), data.substr(0, data.size() / 3 * 3)); // whole items only
  EXPECT_EQ(DUStmRead(nullptr, 1, 0, s1), 0u);
  DUStmClose(s1);
  DUStmClose(s2);
  DUStmClose(nullptr);

  // The acquired path is the caller's to release, which the Path wrapper does.
  const Path p(DUFileAcquirePathName(r.get()));
  EXPECT_EQ(str(p.get()), path);
  char* url = DUFileGetURL(r.get());
  EXPECT_EQ(std::string(url), "file://" + dir + "/new%20file.pdf");
  DUfree(url);
  r.reset();

  // Mode 6 again truncates.
  File t;
  ASSERT_EQ(openFile(path, 6, &t), 0);
  EXPECT_EQ(DUFileGetEOF(t.get()), 0);
  t.reset();
  EXPECT_EQ(DUFileSysRemoveFile(nullptr, cpath(path).get()), 0);
  // A second removal reports the missing file as a return code and does not raise.
  EXPECT_EQ(DUFileSysRemoveFile(nullptr, cpath(path).get()), DU_ERR_FILE_NOT_FOUND);
}

TEST(DuFiles, UrlsArePercentEncoded)
{
  const std::string dir = tessarin::test::makeScratchFolder("du-url");
  // Each special character has its reason: "#" and "?" would end the path part of a URL, "%" would
  // read as an escape, and the accented letter is escaped byte by byte as %C3%A9.
  const std::string path = dir + "/a b\xC3\xA9#%?.pdf";
  std::ofstream(path) << "x";
  File f;
  ASSERT_EQ(openFile(path, 1, &f), 0);
  char* url = DUFileGetURL(f.get());
  EXPECT_EQ(std::string(url), "file://" + dir + "/a%20b%C3%A9%23%25%3F.pdf");
  DUfree(url);
}

TEST(DuFiles, MemoryStreamsReadTheCallersBytes)
{
  const char data[] = "0123456789abcdef";
  DUStm s = DUMemStmRdOpen(data, 16);
  char buf[32] = {};
  // Three items of 4 bytes take 12 of the 16 bytes. The next read asks for 8 items, but the 4
  // bytes left make just one, and after that a read gives 0.
  EXPECT_EQ(DUStmRead(buf, 4, 3, s), 3u);
  EXPECT_EQ(std::string(buf, 12), "0123456789ab");
  EXPECT_EQ(DUStmRead(buf, 4, 8, s), 1u);
  EXPECT_EQ(std::string(buf, 4), "cdef");
  EXPECT_EQ(DUStmRead(buf, 1, 8, s), 0u);
  DUStmClose(s);
  // A null buffer is accepted only together with length 0; with length 3 it raises.
  DUStm empty = DUMemStmRdOpen(nullptr, 0);
  EXPECT_EQ(DUStmRead(buf, 1, 8, empty), 0u);
  DUStmClose(empty);
  EXPECT_EQ(raisedBy([] { DUMemStmRdOpen(nullptr, 3); }), DU_ERR_BAD_PARAMETER);
}

// Opening `path` with `mode` as the user nobody, in a child process.
int32_t openAsNobody(const std::string& path, int32_t mode)
{
  // The result comes back through a pipe because an exit status keeps only 8 bits and would cut an
  // engine code short.
  int fds[2];
  if (::pipe(fds) != 0)
    return -1;
  // Giving up root cannot be undone, so it happens in a child and the test program keeps its
  // rights.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // -2 means that the child could not become nobody; -1, set in the parent, means that no result
    // arrived.
    int32_t rc = -2;
    // The group has to change first: once the user is no longer root, setgid would be refused.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
      // Neither the file nor the path is released, because the child leaves through _exit right
      // after reporting. That also keeps it from running the exit handlers it inherited from the
      // test program.
      DUFile f = nullptr;
      DUPathName p = DUPathFromPlatformPath(path.c_str());
      rc = DUFileSysOpenFile(nullptr, p, mode, &f);
    }
    (void)!::write(fds[1], &rc, sizeof rc);
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent has closed its own write end by now, so if the child dies without writing, the read
  // below returns 0 bytes instead of waiting forever.
  int32_t rc = -1;
  if (::read(fds[0], &rc, sizeof rc) != sizeof rc)
    rc = -1;
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return rc;
}

TEST(DuFiles, ErrnoBecomesEngineCodes)
{
  const std::string dir = tessarin::test::makeScratchFolder("du-errno");
  std::ofstream(dir + "/plain") << "x";
  std::filesystem::create_symlink(dir + "/plain", dir + "/link");
  // ENOENT and ENOTDIR share one code. Linux lets open() succeed on a folder for reading, so {dir,
  // 1} needs a check beyond errno. Modes 0 and 9 come back as a code too, not as a raise.
  const struct {
    std::string path;
    int32_t mode;
    int32_t code;
  } cases[] = {
      {dir + "/missing.pdf", 1, DU_ERR_FILE_NOT_FOUND},      // ENOENT
      {dir + "/no/such/file.pdf", 6, DU_ERR_FILE_NOT_FOUND}, // ENOENT
      {dir + "/plain/child", 1, DU_ERR_FILE_NOT_FOUND},      // ENOTDIR
      {dir, 1, DU_ERR_FILE},                                 // a folder given as a file
      {dir, 2, DU_ERR_FILE},                                 // EISDIR
      {dir, 6, DU_ERR_FILE},
      {dir + "/link", 2, DU_ERR_FILE}, // writes do not follow links (ELOOP)
      {dir + "/link", 1, 0},           // reads do
      {dir + "/plain", 0, DU_ERR_BAD_PARAMETER},
      {dir + "/plain", 9, DU_ERR_BAD_PARAMETER},
  };
  for (const auto& c : cases)
    EXPECT_EQ(openFile(c.path, c.mode), c.code) << c.path << " mode " << c.mode;
  // The file behind the link still holds its single byte, so the refused writes did not touch it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(dir + "/plain").rdbuf()), {}),
            "x");
  EXPECT_EQ(DUFileSysOpenFile(nullptr, cpath(dir + "/plain").get(), 1, nullptr),
            DU_ERR_BAD_PARAMETER);
}

TEST(DuFiles, NoPermissionBecomesAccessDenied)
{
  const std::string dir = tessarin::test::makeScratchFolder("du-perm");
  const std::string path = dir + "/secret.pdf";
  std::ofstream(path) << "x";
  ::chmod(path.c_str(), 0);
  // An ordinary user is stopped by mode 0 directly, so no child process is needed.
  if (::geteuid() != 0) {
    EXPECT_EQ(openFile(path, 1), DU_ERR_ACCESS_DENIED);
    EXPECT_EQ(openFile(path, 2), DU_ERR_ACCESS_DENIED);
    return;
  }
  // Root is not refused by mode bits: ask as the user nobody instead.
  const int32_t rc = openAsNobody(path, 1);
  // Without the right to change user the refusal cannot be provoked, so the test is skipped rather
  // than failed.
  if (rc == -2)
    GTEST_SKIP() << "running as root without the right to become nobody (setuid refused)";
  EXPECT_EQ(rc, DU_ERR_ACCESS_DENIED);
  EXPECT_EQ(openAsNobody(path, 2), DU_ERR_ACCESS_DENIED);
}

// Both the name of the file to treat as an open document and the switch for the seam below: while
// it is empty, the engine's own guard decides.
std::string gBoundPath;

} // namespace

// The engine's test seam, linked into this program only: answers for the
// bound path while a test sets one, else leaves the real guard to answer.
extern "C" int folvane_test_document_file_check(const char* path)
{
  if (gBoundPath.empty())
    return -1;
  // Compares the whole string, so a path that reached this point with "/./" still in it would not
  // match. 1 means an open document, 0 any other file.
  return path == gBoundPath ? 1 : 0;
}

namespace {

TEST(DuFiles, FilesOfOpenDocumentsAreNotOpenedForWriting)
{
  const std::string dir = tessarin::test::makeScratchFolder("du-guard");
  gBoundPath = dir + "/open.pdf";
  std::ofstream(gBoundPath) << "%PDF-1.7";
  EXPECT_EQ(openFile(gBoundPath, 2), DU_ERR_FILE_ALREADY_OPEN);
  EXPECT_EQ(openFile(dir + "/./open.pdf", 6),
            DU_ERR_FILE_ALREADY_OPEN); // the folded path is checked
  // Only writing is refused: the bound file may still be read, and another file in the same folder
  // may be written.
  EXPECT_EQ(openFile(gBoundPath, 1), 0);
  EXPECT_EQ(openFile(dir + "/other.pdf", 6), 0);
  // Clearing gBoundPath turns the seam off but also loses the name, so a copy is taken first.
  const std::string bound = gBoundPath;
  gBoundPath.clear();
  EXPECT_EQ(openFile(bound, 2), 0);
  EXPECT_EQ(std::filesystem::file_size(bound), 8u); // writing without 4 does not truncate

  // The engine's own guard is still in place for the next test.
  const std::string real = tessarin::test::makePdf(dir + "/real.pdf", 1);
  DDDoc doc = tessarin::test::openDoc(real);
  // No path is bound now, so this refusal comes from the real guard and must end once the document
  // is closed.
  EXPECT_EQ(openFile(real, 2), DU_ERR_FILE_ALREADY_OPEN);
  DDDocClose(doc);
  EXPECT_EQ(openFile(real, 2), 0);
  // Nothing that switches the guard is exported to plug-ins.
  for (const char* name :
       {"_ZN7folvane2du20setDocumentFileCheckEPFbPKcE", "_ZN7folvane2du14isDocumentFileEPKc"})
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

} // namespace
