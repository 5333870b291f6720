// The one opener of addresses that documents ask for: which addresses are
// asked about and how the question quotes them, local files that would run,
// and mail addresses rebuilt from their safe fields.
#include "Common/LocalizedString.h"
#include "Common/URIPerform.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuExternalOpen.h"
#include "DocumentTestSupport.h"
#include "UrlRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using action_test::UrlRecorder;
using document_test::ScriptedAlerts;

namespace {

// Permissions are set after the file is closed and replace whatever the umask gave, so the execute
// bit is there exactly when a case asks for it. The checks use EXPECT because ASSERT cannot return
// from a function that yields a value. The file lives in dir and goes when dir does.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& content,
                  bool executable)
{
  const QString path = dir.filePath(QLatin1String(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
  if (executable)
    perms |= QFile::ExeOwner;
  file.setPermissions(perms);
  return path;
}

} // namespace

TEST(ExternalOpen, WebOpensAtOnceOnlyWhenAllowedAndTheQuestionQuotesWhatOpens)
{
  // The field asks says whether a question is due. Both the scheme and the ask mode decide: the
  // same http address opens silently under UnlessWeb and is asked about under Always, while ftp
  // and smb are asked about even under UnlessWeb. The upper-case HTTPS row works because QUrl
  // lowers the scheme when it parses.
  struct Case {
    const char* url;
    YuAskBeforeOpen ask;
    bool asks;
  } cases[] = {
      {"http://www.example.org/a%20b", YuAskBeforeOpen::UnlessWeb, false},
      {"HTTPS://example.org/", YuAskBeforeOpen::UnlessWeb, false},
      {"http://www.example.org/a%20b", YuAskBeforeOpen::Always, true},
      {"ftp://example.org/file", YuAskBeforeOpen::UnlessWeb, true},
      {"smb://server/share", YuAskBeforeOpen::UnlessWeb, true},
  };
  for (const Case& c : cases) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.url) + (yes ? " yes" : " no"));
      UrlRecorder urls;
      ScriptedAlerts alerts;
      alerts.confirms = {yes};
      const QUrl url(QString::fromLatin1(c.url));
      // Where no question is due, the scripted "no" must have no effect, so those rows open in
      // both passes.
      const bool opens = !c.asks || yes;
      EXPECT_EQ(YuOpenExternalURL(url, "url_open_confirm", c.ask), opens);
      // The encoded form is the reference for both the opened address and the quoted one. For the
      // first row it holds "a%20b", so a question showing "a b" would fail.
      const QString exact = QString::fromLatin1(url.toEncoded());
      EXPECT_EQ(urls.encoded(), opens ? QStringList{exact} : QStringList{});
      ASSERT_EQ(alerts.messages.size(), c.asks ? 1 : 0);
      if (c.asks) {
        EXPECT_TRUE(alerts.messages[0].contains(QLatin1Char('"') + exact + QLatin1Char('"')))
            << alerts.messages[0].toStdString();
      }
    }
  }
}

TEST(ExternalOpen, LocalFilesThatWouldRunAreRefusedWithoutAQuestion)
{
  QTemporaryDir dir;
  // Two separate grounds make a file runnable: the execute bit, which catches even notes.txt, and
  // the kind of file, which catches run.sh and the desktop entries without that bit. The empty
  // Start.DESKTOP shows that the name alone is enough, in any case. The first literal is split
  // because the E of ELF would otherwise be read as another hex digit of \x7f.
  const struct {
    QString path;
    bool runnable;
  } cases[] = {
      {writeFile(dir, "tool",
                 "\x7f"
                 "ELF\x02\x01\x01",
                 true),
       true},
      {writeFile(dir, "notes.txt", "plain text", true), true},
      {writeFile(dir, "run.sh", "#!/bin/sh\necho hi\n", false), true},
      {writeFile(dir, "start.desktop", "[Desktop Entry]\nExec=xterm\n", false), true},
      {writeFile(dir, "Start.DESKTOP", "", false), true},
      {writeFile(dir, "report.txt", "plain text", false), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(YuIsRunnableFile(c.path), c.runnable);
    UrlRecorder urls;
    ScriptedAlerts alerts;
    // The answer is "yes" for refused files too, so a refusal cannot come from the question.
    alerts.confirms = {true};
    EXPECT_EQ(YuOpenExternalURL(QUrl::fromLocalFile(c.path), "action_uri_confirm",
                                YuAskBeforeOpen::Always),
              !c.runnable);
    EXPECT_EQ(urls.opened.size(), c.runnable ? 0 : 1);
    // Both outcomes leave one message: the question for report.txt, the error notice for the rest.
    ASSERT_EQ(alerts.messages.size(), 1);
    if (c.runnable) {
      EXPECT_EQ(alerts.messages[0],
                YSLocalizedFormat("error_open_file_no_permission", {QFileInfo(c.path).fileName()}));
    }
  }
  // A link to a program is the program.
  const QString link = dir.filePath(QStringLiteral("link.pdf"));
  // The link ends in .pdf, so its own name gives no hint; the answer has to come from the file it
  // points to.
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("tool")), link));
  EXPECT_TRUE(YuIsRunnableFile(link));
  // A directory usually carries execute bits as well, but there they mean search and must not
  // count.
  EXPECT_FALSE(YuIsRunnableFile(dir.path()));
}

TEST(ExternalOpen, MailAddressesKeepOnlyRecipientsCopiesSubjectAndBody)
{
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"mailto:me@x.org?subject=a%20b", "mailto:me@x.org?subject=a%20b"},
      {"MAILTO:me@x.org?Subject=hi&bcc=spy@x.org&attach=/etc/passwd&body=text",
       "mailto:me@x.org?subject=hi&body=text"},
      {"mailto:-oQ/tmp/x@x.org,b@y.org?cc=-f@z.org,c@z.org&to=--help",
       "mailto:b@y.org?cc=c%40z.org"},
      // An escaped "&" stays inside the subject: no field can be slipped in.
      {"mailto:me@x.org?subject=a%26bcc%3Dspy@x.org",
       "mailto:me@x.org?subject=a%26bcc%3Dspy%40x.org"},
      {"mailto: ", "mailto:"},
      {"http://www.example.org", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const QUrl mail = YuSafeMailURL(QString::fromLatin1(c.in));
    EXPECT_EQ(QString::fromLatin1(mail.toEncoded()), QString::fromLatin1(c.out));
    UrlRecorder urls;
    EXPECT_EQ(YuOpenMailURL(QString::fromLatin1(c.in)), *c.out != 0);
    EXPECT_EQ(urls.encoded(), *c.out ? QStringList{QString::fromLatin1(c.out)} : QStringList{});
  }
}

TEST(ExternalOpen, PageLinksStillAskForEverythingButMail)
{
  UrlRecorder urls;
  ScriptedAlerts alerts;
  // Two answers serve three calls: the first link is declined, the second accepted, and the mail
  // link must not ask, which the count of two messages confirms.
  alerts.confirms = {false, true};
  EXPECT_FALSE(URIPerform(QStringLiteral("http://www.example.org")));
  EXPECT_TRUE(URIPerform(QStringLiteral("http://www.example.org")));
  EXPECT_TRUE(URIPerform(QStringLiteral("mailto:me@x.org?bcc=spy@x.org")));
  EXPECT_EQ(alerts.messages.size(), 2);
  EXPECT_EQ(urls.encoded(), (QStringList{QStringLiteral("http://www.example.org"),
                                         QStringLiteral("mailto:me@x.org")}));
}
