// Path helpers, temporary names and the file paths carried by a drag.
#include "Common/PathUtil.h"
#include "Common/DragFiles.h"
#include "Common/TempFile.h"

#include "BridgeTestEnv.h"

#include <folvane/folvane.h>

#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Path, temporary-name and drag helpers are tried out here, largely against real files and links
// in scratch folders. The file tests set up a small tree, call a helper and then look at the disk,
// using checks that do not follow links where the kind of entry matters. Temporary names come in
// two forms, a bare name or an entry that is really created, and a flag argument selects between
// them. The drag tests work in memory on QMimeData alone.
void touch(const std::string& path)
{
  std::ofstream(path) << "x";
}

TEST(PathFind, FileNameAndExtension)
{
  // The name is what follows the last slash: null without a slash, empty after a trailing one. The
  // extension starts at the last dot of the whole string, even when that dot belongs to a folder,
  // hence ".d/readme".
  struct Case {
    const char* path;
    const char* fileName; // null: none
    const char* extension;
  } cases[] = {
      {"/a/b/c.pdf", "c.pdf", ".pdf"},        {"c.pdf", nullptr, ".pdf"},
      {"/a.d/readme", "readme", ".d/readme"}, {"/folder/", "", nullptr},
      {"archive.tar.gz", nullptr, ".gz"},
  };
  for (const Case& c : cases) {
    const char* name = PathFindFileName(c.path);
    const char* ext = PathFindExtension(c.path);
    if (c.fileName) {
      ASSERT_NE(name, nullptr) << c.path;
      EXPECT_STREQ(name, c.fileName);
      EXPECT_GE(name, c.path); // a pointer into the same string
    } else {
      EXPECT_EQ(name, nullptr) << c.path;
    }
    if (c.extension)
      EXPECT_STREQ(ext, c.extension) << c.path;
    else
      EXPECT_EQ(ext, nullptr) << c.path;
  }
}

TEST(PathTests, RelativeExistsAndFolders)
{
  // Null and empty paths count as relative; only a leading slash makes a path absolute.
  EXPECT_TRUE(MAC_PathIsRelative(nullptr));
  EXPECT_TRUE(MAC_PathIsRelative(""));
  EXPECT_TRUE(MAC_PathIsRelative("a/b"));
  EXPECT_FALSE(MAC_PathIsRelative("/a"));

  const std::string root = tessarin::test::bridgeScratchFolder("paths");
  const std::string file = root + "/file.txt";
  touch(file);
  EXPECT_TRUE(PathFileExists(file.c_str()));
  EXPECT_TRUE(MAC_PathFileExists(root.c_str()));
  EXPECT_FALSE(MAC_PathFileExists((root + "/missing").c_str()));
  EXPECT_TRUE(MAC_PathIsDirectory(root.c_str()));
  EXPECT_FALSE(MAC_PathIsDirectory(file.c_str()));
  EXPECT_FALSE(MAC_PathIsDirectory((root + "/missing").c_str()));

  const std::string deep = root + "/x/y/z";
  // Creates x, x/y and x/y/z in one call.
  EXPECT_TRUE(MAC_CreateDirectory(deep.c_str()));
  EXPECT_TRUE(MAC_PathIsDirectory(deep.c_str()));
  // An existing folder counts as success, so callers need not check first.
  EXPECT_TRUE(MAC_CreateDirectory(deep.c_str()));
  // Fails because the parent is a regular file.
  EXPECT_FALSE(MAC_CreateDirectory((file + "/below").c_str()));
}

TEST(PathTests, DeleteRemovesFoldersButNeverFollowsLinks)
{
  const std::string root = tessarin::test::bridgeScratchFolder("delete");
  const std::string outside = root + "/outside";
  fs::create_directories(outside);
  touch(outside + "/keep.txt");

  const std::string victim = root + "/victim";
  fs::create_directories(victim + "/sub");
  touch(victim + "/sub/a.txt");
  // Both kinds of link lead out of the tree being deleted. A deletion that descended through the
  // folder link would take keep.txt with it.
  fs::create_directory_symlink(outside, victim + "/link");
  fs::create_symlink(outside + "/keep.txt", victim + "/filelink");

  MAC_DeleteFile(victim.c_str());
  // symlink_status looks at the entry itself, so even a link left dangling would be noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));

  // A link given directly: only the link goes.
  const std::string link = root + "/direct";
  fs::create_directory_symlink(outside, link);
  DeleteFile(link.c_str());
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));

  // Missing paths and null are ignored.
  DeleteFile((root + "/missing").c_str());
  DeleteFile(nullptr);
}

TEST(PathTests, MakeLowerTouchesOnlyAsciiCapitals)
{
  // The two bytes \xc3\x84 are a capital A with diaeresis in UTF-8; they stay as they are, like
  // the digits and the hyphen.
  std::string text = "ABC xyz \xc3\x84 1-Z";
  Util_MakeLower(text);
  EXPECT_EQ(text, "abc xyz \xc3\x84 1-z");
}

TEST(PathTests, EnginePathNamesRoundTrip)
{
  EXPECT_EQ(ASPathNameToTString(nullptr, nullptr), "");
  const char* path = "/tmp/Gr\xc3\xbc\xc3\x9f/file.pdf";
  // The caller owns the engine's path name and releases it below. The test creates no such file,
  // as only the conversion matters.
  DUPathName name = ASPathNameFromTString(path);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(ASPathNameToTString(nullptr, name), path);
  DUFileSysReleasePath(nullptr, name);
}

TEST(TempNames, FileNamesAreUnpredictableAndUniqueOnesAreCreatedPrivately)
{
  const std::string folder = tessarin::test::bridgeScratchFolder("tempnames");
  char first[8192] = {};
  char second[8192] = {};
  // With the flag 0 only a name is produced. A null prefix gives "tempfile", followed by
  // hexadecimal digits.
  EXPECT_EQ(Util_GetTempFileName(folder.c_str(), nullptr, 0, first), 1);
  EXPECT_EQ(Util_GetTempFileName(folder.c_str(), nullptr, 0, second), 1);
  // Special characters in the folder are escaped first; otherwise a dot in its path would match
  // any character.
  const std::regex shape(
      std::regex_replace(folder, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
      "/tempfile[0-9a-f]+\\.tmp");
  EXPECT_TRUE(std::regex_match(first, shape)) << first;
  EXPECT_STRNE(first, second);
  // Without unique nothing is made.
  EXPECT_FALSE(fs::exists(first));

  char unique[8192] = {};
  EXPECT_EQ(Util_GetTempFileName(folder.c_str(), "pre", 1, unique), 1);
  EXPECT_THAT(unique, testing::StartsWith(folder + "/pre"));
  struct stat st {};
  // lstat does not follow links, so a link under this name would fail the check for a regular
  // file. The file is empty, and only its owner may read or write it.
  ASSERT_EQ(::lstat(unique, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);

  char again[8192] = {};
  Util_GetTempFileName(folder.c_str(), "pre", 1, again);
  EXPECT_STRNE(unique, again);
}

TEST(TempNames, TempPathLivesInTheEnginesPrivateFolder)
{
  char buffer[8192] = {};
  // 8191 leaves one byte of the buffer for the terminator. With the last argument 1 the folder is
  // created, empty and open to its owner only; with 0 nothing is created.
  Util_GetTempPath(8191, buffer, 1);
  const std::string path = buffer;
  EXPECT_THAT(path, testing::StartsWith(tessarin::test::bridgeEngineTempFolder() + "/"));
  struct stat st {};
  ASSERT_EQ(::lstat(buffer, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_empty(path));

  char plain[8192] = {};
  Util_GetTempPath(8191, plain, 0);
  EXPECT_STRNE(plain, buffer);
  EXPECT_FALSE(fs::exists(plain));
}

TEST(TempNames, ShortBufferCopiesOnlyThatManyBytesAndEmptiesNothing)
{
  const std::string engineFolder = tessarin::test::bridgeEngineTempFolder();
  const std::string keep = engineFolder + "/keep-me";
  touch(keep);
  // The limit is exactly the length of the engine's folder, so the copied path is cut down to that
  // shared folder. Emptying whatever the cut path names would delete keep-me.
  const int32_t maximum = int32_t(engineFolder.size());
  // One zero byte more than the limit keeps the text terminated when all the allowed bytes are
  // used.
  std::vector<char> buffer(maximum + 1, '\0');
  Util_GetTempPath(maximum, buffer.data(), 1);
  EXPECT_EQ(std::string(buffer.data()), engineFolder);
  EXPECT_TRUE(fs::exists(keep));
  // The engine's folder is not this test's own, so the file is taken out again.
  fs::remove(keep);
}

TEST(DragFiles, PathsOfFileUrlsInDragOrder)
{
  QMimeData files;
  // The web address is left out, %C3%BC is decoded to one letter, and the folder loses its
  // trailing slash. The remaining paths keep the order of the drag, so the single-path form
  // answers the first.
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.pdf")),
                 QUrl(QStringLiteral("https://example.com/x.pdf")),
                 QUrl(QStringLiteral("file:///tmp/%C3%BC.pdf")),
                 QUrl(QStringLiteral("file:///tmp/folder/"))});
  EXPECT_EQ(GetFilesURL(&files),
            (QStringList{QStringLiteral("/tmp/a b.pdf"), QStringLiteral("/tmp/\u00fc.pdf"),
                         QStringLiteral("/tmp/folder")}));
  EXPECT_EQ(GetFileURL(&files), QStringLiteral("/tmp/a b.pdf"));
  EXPECT_TRUE(IsFileURL(&files));

  QMimeData text;
  // Plain text is not taken for a file, even when it looks like a path.
  text.setText(QStringLiteral("/tmp/a.pdf"));
  EXPECT_TRUE(GetFilesURL(&text).isEmpty());
  EXPECT_TRUE(GetFileURL(&text).isNull());
  EXPECT_FALSE(IsFileURL(&text));
  EXPECT_FALSE(IsFileURL(nullptr));
}

} // namespace
