// Texts by key from strings/<lang>.json of a resource folder.
#include "Common/LocalizedString.h"

#include "BridgeTestEnv.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test writes a small JSON table into a scratch folder, points LocalizedString at that folder
// and checks what a lookup by key answers. The resource folder is static state shared by the whole
// process, so the order is table first, then SetResourceFolder, then the lookup. Teardown sets a
// null folder so that later tests do not inherit this one.
class LocalizedStringTest : public testing::Test {
protected:
  void SetUp() override
  {
    folder_ = tessarin::test::bridgeScratchFolder("resources");
    std::filesystem::create_directories(folder_ + "/strings");
  }
  void TearDown() override { LocalizedString::SetResourceFolder(QString()); }

  void write(const char* name, const char* json)
  {
    QFile file(QString::fromStdString(folder_ + "/strings/" + name));
    // A failed assertion returns from this helper only; the test is marked as failed, but its body
    // goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile destructor closes the file at the end of this scope, so the table is on disk
    // before a test points at it.
    file.write(json);
  }

  std::string folder_;
};

TEST_F(LocalizedStringTest, KnownKeysAnswerTheirTextMissingKeysThemselves)
{
  write("en.json", R"({"generic_ok": "OK", "empty": "", "greeting": "Gr\u00fc\u00df Gott"})");
  LocalizedString::SetResourceFolder(QString::fromStdString(folder_));

  // Starts non-empty so that a lookup which leaves its output untouched is noticed.
  std::string text = "previous contents";
  LoadString(text, "generic_ok");
  EXPECT_EQ(text, "OK");
  LoadString(text, "greeting");
  EXPECT_EQ(text, "Gr\xc3\xbc\xc3\x9f Gott");
  LoadString(text, "error_open_file_max");
  EXPECT_EQ(text, "error_open_file_max");
  // A key whose text is empty counts as found: the answer is "", not the key.
  LoadString(text, "empty");
  EXPECT_EQ(text, "");
}

TEST_F(LocalizedStringTest, MissingOrBrokenTableAnswersKeys)
{
  write("en.json", "{ not json");
  LocalizedString::SetResourceFolder(QString::fromStdString(folder_));
  EXPECT_EQ(LocalizedString::Lookup(QStringLiteral("generic_ok")), QStringLiteral("generic_ok"));

  LocalizedString::SetResourceFolder(QString::fromStdString(folder_ + "/nowhere"));
  EXPECT_EQ(LocalizedString::Lookup(QStringLiteral("generic_ok")), QStringLiteral("generic_ok"));
}

TEST_F(LocalizedStringTest, PointingAtAnotherFolderRereadsTheTable)
{
  write("en.json", R"({"k": "first"})");
  LocalizedString::SetResourceFolder(QString::fromStdString(folder_));
  EXPECT_EQ(LocalizedString::Lookup(QStringLiteral("k")), QStringLiteral("first"));

  const std::string other = tessarin::test::bridgeScratchFolder("resources");
  std::filesystem::create_directories(other + "/strings");
  QFile file(QString::fromStdString(other + "/strings/en.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"k": "second"})");
  // The file object is still in scope during the lookup, so it must be closed here for its
  // buffered bytes to reach the disk.
  file.close();
  LocalizedString::SetResourceFolder(QString::fromStdString(other));
  EXPECT_EQ(LocalizedString::Lookup(QStringLiteral("k")), QStringLiteral("second"));
}

} // namespace
