// Engine start-up, per-thread contexts, the private temporary folder and
// engine preferences.
#include "EngineTestEnv.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Checks the engine's start-up rules: a second start is refused, the temporary folder is private
// to the user, and a thread needs a context before it uses streams. raisedBy turns a raise into a
// plain code, with 0 for none, and openMemoryStream is the small call used to probe for a context.
// Starting a fresh engine happens in a child process, so the one shared by the other tests stays
// up. Preferences are read, set and put back.
DUErrorCode raisedBy(void (*fn)())
{
  try {
    fn();
  } catch (const folvane::EngineError& e) {
    return e.code();
  }
  return 0;
}

void openMemoryStream()
{
  static const char bytes[] = "abc";
  DUStm stm = DUMemStmRdOpen(bytes, 3);
  DUStmClose(stm);
}

TEST(EngineLifetime, SecondInitAnswersAlreadyInitialised)
{
  EXPECT_EQ(CoreLibInitMac("", nullptr, tessarin::test::engineTempFolder().c_str()), -1);
}

TEST(EngineLifetime, TemporaryFolderIsPrivate)
{
  struct stat st {};
  // lstat looks at the entry itself, so a link in place of the folder would fail the directory
  // check.
  ASSERT_EQ(::lstat(tessarin::test::engineTempFolder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(EngineLifetime, ThreadsNeedTheirOwnContext)
{
  EXPECT_EQ(raisedBy(openMemoryStream), 0) << "the main thread has a context after init";
  DUErrorCode without = 0, with = 0, afterRelease = 0;
  // Contexts are counted per thread: two creates and one release leave one, so the stream opens,
  // and the second release removes it. The results are read after the join.
  std::thread worker([&] {
    without = raisedBy(openMemoryStream);
    DUExceptionMgrCreate(nullptr);
    DUExceptionMgrCreate(nullptr); // counted
    DUExceptionMgrRelease(nullptr);
    with = raisedBy(openMemoryStream);
    DUExceptionMgrRelease(nullptr);
    afterRelease = raisedBy(openMemoryStream);
  });
  worker.join();
  EXPECT_EQ(without, DU_ERR_NOT_INITIALISED);
  EXPECT_EQ(with, 0);
  EXPECT_EQ(afterRelease, DU_ERR_NOT_INITIALISED);
}

// A fresh engine in a child process: it refuses a temporary folder that is a
// link or not ours, and makes a missing one with mode 0700.
TEST(EngineLifetimeDeathTest, RefusesUnsafeTemporaryFolders)
{
  const std::string root = tessarin::test::makeScratchFolder("tmpcheck");
  const std::string target = root + "/target";
  const std::string link = root + "/link";
  std::filesystem::create_directory(target);
  std::filesystem::create_directory_symlink(target, link);

  // Runs in the child process, where the inherited engine is shut down before the new start. The
  // result of the start becomes the exit code, 0 for success and 1 for a refused folder.
  const auto initExit = [](const std::string& folder) {
    CoreLibFin();
    std::_Exit(CoreLibInitMac("", nullptr, folder.c_str()));
  };
  EXPECT_EXIT(initExit(link), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(initExit(root + "/fresh"), testing::ExitedWithCode(0), "");
  struct stat st {};
  // The folder made by the child is still on disk, so the parent can check its mode.
  ASSERT_EQ(::lstat((root + "/fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(EnginePreferences, DefaultsAndStoredValues)
{
  const struct {
    int32_t number;
    uint32_t value;
  } defaults[] = {{1, 1}, {2, 6}, {3, 0},  {4, 1},     {5, 1},   {6, 1},
                  {8, 0}, {9, 1}, {10, 1}, {100, 128}, {4242, 0}};
  for (const auto& d : defaults)
    EXPECT_EQ(DDGetPreference(d.number), d.value) << "preference " << d.number;
  // A number without a default reads as 0, like 4242 above, but still keeps a value once one is
  // set.
  DDSetPreference(4243, 0xBEEF);
  EXPECT_EQ(DDGetPreference(4243), 0xBEEFu);
  DDSetPreference(2, 9);
  EXPECT_EQ(DDGetPreference(2), 9u);
  // Preferences outlive the test, so the default is restored for those that follow.
  DDSetPreference(2, 6);
}

} // namespace
