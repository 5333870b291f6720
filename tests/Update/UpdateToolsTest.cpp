// Versions, times, addresses, digests, texts and the update log.
#include "UpdateTestSupport.h"

#include "Update/UpdateUtil/UpdateUtility.h"
#include "Update/UpdateUtil/YTools.h"
#include "Update/UpdateUtil/YUpdateLog.h"
#include "Update/UpdateUtil/YVersion.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace updatetest;

namespace {

// Splits the text at dots through SetFromString, so every case below goes through the parser and
// not through fields set by hand.
YVersion version(const char* text)
{
  YVersion v;
  v.SetFromString(QString::fromLatin1(text), '.');
  return v;
}

// Sets TZ for one test and restores it.
class ScopedTimeZone {
public:
  // Copies the old value into old_ before calling setenv, because the pointer getenv returns may
  // stop being valid once the environment changes.
  explicit ScopedTimeZone(const char* zone)
  {
    if (const char* old = std::getenv("TZ"))
      old_ = old;
    setenv("TZ", zone, 1);
    // The C library keeps the zone it has already read, so tzset is needed here and again after
    // restoring.
    tzset();
  }
  ~ScopedTimeZone()
  {
    // A TZ that was not set leaves old_ empty. The variable is then removed, since setting it to
    // an empty text would select UTC instead of the system's zone.
    if (old_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", old_.c_str(), 1);
    tzset();
  }

private:
  std::string old_;
};

} // namespace

TEST(UpdateVersion, ComparesByNumbersAndTreatsTextWithoutSeparatorAsUnset)
{
  // The expected value is what Compare answers: 1, 0 or -1. A missing third part counts as 0 and a
  // fourth part is ignored. A part that is not a number, such as "x2", counts as 0, but "-1" stays
  // negative and sorts below 0. Parts compare as numbers, so 10.0 is above 9.99.99 although its
  // text sorts lower.
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"9.0", "9.0.0", 0},    {"9.1", "9.0.9", 1},       {"9.-1.0", "9.0.0", -1},
      {"10", "0.0.0", 0},     {"9.0.1.123", "9.0.1", 0}, {" 9.x2.3", "9.0.3", 0},
      {"10.0", "9.99.99", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(version(c.a).Compare(version(c.b)), c.expected) << c.a << " vs " << c.b;
  EXPECT_TRUE(version("10").IsUnset());
  // Unset is judged by the numbers, not by whether a text was given: "0.0" parses and is still
  // unset, while a third part of 1 is enough to be set.
  EXPECT_TRUE(version("0.0").IsUnset());
  EXPECT_FALSE(version("0.0.1").IsUnset());
  EXPECT_EQ(version("9.0.1.123").m_third, 1);
  // The original text is kept even when no number could be taken from it.
  EXPECT_EQ(version("10").m_version, QStringLiteral("10"));
}

TEST(UpdateTools, TimesReadOnlyNineteenCharactersAndKeepTheInstantAcrossSummerTime)
{
  // The trailing letters bring this text to 18 characters, so it is still one short of the full
  // "2024-03-01 08:00:00" form and gives 0.
  EXPECT_EQ(YTools::String2UTC(QStringLiteral("2024-3-1 8:00:00xx")), 0); // 18
  EXPECT_EQ(YTools::String2UTC(QStringLiteral("2024-3-1 8:00:00")), 0);   // 16
  EXPECT_EQ(YTools::String2UTC(QStringLiteral("2024-03-1 8:00:00")), 0);  // 17
  EXPECT_EQ(YTools::String2UTC(QString()), 0);

  // Central European rules in POSIX form: the sign is reversed, so "-1" means one hour ahead of
  // UTC, with summer time from the last Sunday of March to the last Sunday of October. A fixed
  // zone makes the expected texts the same on every machine.
  const ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const qint64 summer = 1'719'835'200; // 2024-07-01 12:00:00 UTC
  const QString text = YTools::UTC2String(summer);
  EXPECT_EQ(text, QStringLiteral("2024-07-01 14:00:00"));
  // The way back must take the offset from the date itself. Reading 14:00 with the winter offset
  // of one hour would give 13:00 UTC, 3600 seconds too late.
  EXPECT_EQ(YTools::String2UTC(text), summer);
  const qint64 winter = 1'704'110'400; // 2024-01-01 12:00:00 UTC
  EXPECT_EQ(YTools::UTC2String(winter), QStringLiteral("2024-01-01 13:00:00"));
  EXPECT_EQ(YTools::String2UTC(YTools::UTC2String(winter)), winter);
}

TEST(UpdateTools, JoinUrlPutsExactlyOneSeparatorBetweenBaseAndName)
{
  // A slash on both sides collapses to one and a slash on neither side is added. An empty name
  // still gets the separator, while an empty base gives an empty result and not a bare name that
  // could pass for an address.
  struct Case {
    const char* base;
    const char* name;
    const char* joined;
  } cases[] = {
      {"https://h/pkg/", "/a.tgz", "https://h/pkg/a.tgz"},
      {"https://h/pkg", "a.tgz", "https://h/pkg/a.tgz"},
      {"https://h/pkg/", "a.tgz", "https://h/pkg/a.tgz"},
      {"https://h/pkg", "", "https://h/pkg/"},
      {"", "a.tgz", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(YTools::JoinUrl(QString::fromLatin1(c.base), QString::fromLatin1(c.name)),
              QString::fromLatin1(c.joined))
        << c.base << " + " << c.name;
}

TEST(UpdateTools, FileDigestIsUpperCaseMd5AndAMissingFileLeavesTheDigest)
{
  QTemporaryDir dir;
  const QString empty = dir.filePath(QStringLiteral("empty"));
  const QString abc = dir.filePath(QStringLiteral("abc"));
  ASSERT_TRUE(writeFile(empty, {}));
  ASSERT_TRUE(writeFile(abc, "abc"));
  QString digest;
  // An empty file is a success with the MD5 of zero bytes, which keeps it apart from a file that
  // can't be read.
  ASSERT_TRUE(YTools::CalcFileHash(empty, digest));
  EXPECT_EQ(digest, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
  ASSERT_TRUE(YTools::CalcFileHash(abc, digest));
  EXPECT_EQ(digest, QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  // The digest still holds the value for "abc" after this failure, so callers must go by the
  // return value and not by the text.
  EXPECT_FALSE(YTools::CalcFileHash(dir.filePath(QStringLiteral("none")), digest));
  EXPECT_EQ(digest, QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));

  EXPECT_EQ(UpdateUtility::GetFileSize(abc), 3);
  // A missing file and a directory both give 0, so a size of 0 alone does not tell what is at the
  // path.
  EXPECT_EQ(UpdateUtility::GetFileSize(dir.filePath(QStringLiteral("none"))), 0);
  EXPECT_EQ(UpdateUtility::GetFileSize(dir.path()), 0);
}

TEST(UpdateTools, DeleteFileRemovesALinkButNotWhatItPointsTo)
{
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("kept"));
  const QString link = dir.filePath(QStringLiteral("link"));
  ASSERT_TRUE(writeFile(target, "x"));
  ASSERT_TRUE(QFile::link(target, link));
  YTools::DeleteFile(link);
  EXPECT_FALSE(YTools::IsFileExists(link));
  // Checked along with the link because deleting through it would remove "kept" and leave the link
  // dangling.
  EXPECT_TRUE(YTools::IsFileExists(target));
  // None of the three levels exists yet, so this passes only if the parents are created too.
  ASSERT_TRUE(YTools::CreateDirectory(dir.filePath(QStringLiteral("a/b/c"))));
  EXPECT_TRUE(YTools::IsDirectoryExists(dir.filePath(QStringLiteral("a/b"))));
}

TEST(UpdateLog, WritesOneStampedLinePerMessageEndedByACarriageReturnOnly)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Update.log"));
  // Existing content shows that Init appends to the log instead of truncating it.
  ASSERT_TRUE(writeFile(path, "old\r"));
  {
    YUpdateLog log;
    log.LogStr("dropped before Init");
    log.Init(path);
    log.LogStr("first");
    log.Log("second %d %s", 2, "x");
    // Far longer than one message may be; the size check below expects it cut to 1023 characters,
    // not dropped or split.
    log.Log("%s", std::string(3000, 'a').c_str());
    // Written and flushed while the log is still open.
    const QByteArray written = readFile(path);
    EXPECT_FALSE(written.contains('\n'));
    const QList<QByteArray> lines = written.split('\r');
    // "old" and the three messages each end in a carriage return, and four separators split into
    // five parts.
    ASSERT_EQ(lines.size(), 5); // old, three lines, the empty rest
    EXPECT_EQ(lines[0], "old");
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    EXPECT_TRUE(stamp.match(QString::fromLatin1(lines[1])).hasMatch());
    EXPECT_TRUE(lines[1].endsWith(" first"));
    EXPECT_TRUE(lines[2].endsWith(" second 2 x"));
    // The stamp takes 19 characters and the space after it one more, which makes the 20.
    EXPECT_EQ(lines[3].size(), 20 + 1023);
    EXPECT_TRUE(lines[4].isEmpty());
  }
}

TEST(UpdateUtility, LoadStringReadsTheBundleTablesAndAnswersTheKeyWhenMissing)
{
  QTemporaryDir bundle;
  QDir(bundle.path()).mkpath(QStringLiteral("strings"));
  ASSERT_TRUE(writeFile(bundle.filePath(QStringLiteral("strings/en.json")),
                        R"({"IDS_BTN_CLOSE": "Close", "IDS_NUMBER": 3})"));
  UpdateUtility::SetPluginBundlePath(bundle.path());
  EXPECT_EQ(UpdateUtility::LoadString(QStringLiteral("IDS_BTN_CLOSE")), QStringLiteral("Close"));
  // The value in the table is a number, not a string, so it is treated like a missing key.
  EXPECT_EQ(UpdateUtility::LoadString(QStringLiteral("IDS_NUMBER")), QStringLiteral("IDS_NUMBER"));
  EXPECT_EQ(UpdateUtility::LoadString(QStringLiteral("IDS_MISSING")),
            QStringLiteral("IDS_MISSING"));
  EXPECT_TRUE(UpdateUtility::LoadString(QString()).isNull());
  // The bundle path outlives the test, so it is reset here. The next check also shows that strings
  // loaded earlier are not answered once the path is gone.
  UpdateUtility::SetPluginBundlePath(QString());
  EXPECT_EQ(UpdateUtility::LoadString(QStringLiteral("IDS_BTN_CLOSE")),
            QStringLiteral("IDS_BTN_CLOSE"));
}
