// Web addresses opened from documents, and embedded-file path records.
#include "Common/AlertSink.h"
#include "Common/StringConv.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVEmbedFilePath.h"

#include <folvane/du.h>

#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Global because the open procedure is a plain function pointer with no room for context.
QStringList gOpened;

// Takes the place of the real opener, so no browser is started, and reports success.
bool recordOpen(const QUrl& url)
{
  gOpened.append(url.toString());
  return true;
}

// Only alertConfirm matters here: it logs the question and gives the preset answer, which is no
// until a test changes it.
class ConfirmSink final : public AlertSink {
public:
  void alertNote(const char*) override {}
  bool alertConfirm(const char* message) override
  {
    asked.append(QString::fromUtf8(message));
    return answer;
  }
  int16_t alert(int32_t, const char*, const char*, const char*, const char*, int32_t) override
  {
    return 1;
  }
  QStringList asked;
  bool answer = false;
};

TEST(OpenURL, WebAndMailGoStraightOtherSchemesAskFirst)
{
  ConfirmSink sink;
  AlertSink* previous = InstallAlertSink(&sink);
  DVSetURLOpenProc(recordOpen);
  // The upper-case HTTP case shows that the scheme is matched without regard to case. The empty
  // address neither asks nor opens. Where a question is asked, the sink says no, so nothing opens.
  struct Case {
    const char* url;
    bool asks;
    bool opens;
  } cases[] = {{"https://example.org/a", false, true},      {"HTTP://example.org", false, true},
               {"mailto:someone@example.org", false, true}, {"file:///etc/passwd", true, false},
               {"smb://server/share", true, false},         {"", false, false}};
  for (const Case& c : cases) {
    // Both logs are judged by whether they are empty, so anything left from the case before would
    // count for this one.
    gOpened.clear();
    sink.asked.clear();
    DUText text = ASTextFromString(QString::fromLatin1(c.url));
    DVDocOpenURLInIE(nullptr, text);
    DUTextDestroy(text);
    EXPECT_EQ(!sink.asked.isEmpty(), c.asks) << c.url;
    EXPECT_EQ(!gOpened.isEmpty(), c.opens) << c.url;
  }
  // Agreeing opens it.
  sink.answer = true;
  gOpened.clear();
  DUText text = ASTextFromString(QStringLiteral("file:///tmp/x.txt"));
  DVDocOpenURLInIE(nullptr, text);
  DUTextDestroy(text);
  EXPECT_EQ(gOpened, QStringList{QStringLiteral("file:///tmp/x.txt")});
  ASSERT_EQ(sink.asked.size(), 1);
  EXPECT_TRUE(sink.asked[0].contains(QStringLiteral("file:///tmp/x.txt")));

  // The procedure and the sink are installed beyond this test, and the sink is a local object, so
  // both must be put back before it goes.
  DVSetURLOpenProc(nullptr);
  InstallAlertSink(previous);
}

TEST(EmbedFilePath, FreeReleasesLevelsKeysAndPath)
{
  // The record and the blocks it owns come from DUmalloc because DVFreeEmbedFilePath releases them
  // all, the record included. After the call the test must not touch any of them. Nothing is
  // asserted: the test passes if the calls return normally.
  auto* path = static_cast<_t_DVEmbedFilePath*>(DUmalloc(sizeof(_t_DVEmbedFilePath)));
  std::memset(path, 0, sizeof *path);
  path->containerPath = ASPathNameFromString(QStringLiteral("/tmp/container.pdf"));
  path->levelCount = 2;
  path->levels = static_cast<_t_DVEmbedFileLevel*>(DUmalloc(2 * sizeof(_t_DVEmbedFileLevel)));
  std::memset(path->levels, 0, 2 * sizeof(_t_DVEmbedFileLevel));
  path->levels[0].key = static_cast<char*>(DUmalloc(4));
  // Copies four bytes to take the terminator along, while keyLength counts the three characters
  // without it. The second level keeps a null key from the zero fill.
  std::memcpy(path->levels[0].key, "key", 4);
  path->levels[0].keyLength = 3;
  path->levels[0].pageNum = -1;
  path->levels[1].pageNum = 2;
  DVFreeEmbedFilePath(path);

  // With no levels the list pointer stays null, and the free must cope with that as well as with a
  // null record.
  auto* empty = static_cast<_t_DVEmbedFilePath*>(DUmalloc(sizeof(_t_DVEmbedFilePath)));
  std::memset(empty, 0, sizeof *empty);
  empty->containerPath = ASPathNameFromString(QStringLiteral("/tmp/c.pdf"));
  DVFreeEmbedFilePath(empty);
  DVFreeEmbedFilePath(nullptr);
}

} // namespace
