// The rules every address from a document meets: file addresses are
// checked as the local file the desktop would open, whatever their
// spelling, and links open only the schemes URI actions may open.
#include "Common/LocalizedString.h"
#include "Common/URIPerform.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuExternalOpen.h"
#include "DocumentTestSupport.h"
#include "UrlRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using action_test::UrlRecorder;
using document_test::ScriptedAlerts;

TEST(AddressRules, EverySpellingOfALocalProgramIsRefusedLikeThePlainPath)
{
  // The message names only the file, so each spelling has to come down to "sh": the escape %73 is
  // decoded, the query and fragment are dropped, and /usr/../bin is resolved.
  const QString refused =
      YSLocalizedFormat("error_open_file_no_permission", {QStringLiteral("sh")});
  for (const char* address :
       {"file:///bin/sh", "file://localhost/bin/sh", "FILE://LOCALHOST/bin/sh", "file:/bin/sh",
        "file://LocalHost/bin/%73h", "file:///bin/sh?x#y", "file://localhost/usr/../bin/sh",
        "file://elsewhere/bin/sh"}) {
    SCOPED_TRACE(address);
    UrlRecorder urls;
    ScriptedAlerts alerts;
    // A yes is ready for any question, so a file that stays closed was refused by the rule and not
    // by the answer. The two messages below are one refusal for each call.
    alerts.confirms = {true};
    EXPECT_FALSE(YuOpenExternalURL(QUrl(QString::fromLatin1(address)), "action_uri_confirm",
                                   YuAskBeforeOpen::Always));
    EXPECT_FALSE(URIPerform(QString::fromLatin1(address)));
    EXPECT_TRUE(urls.opened.isEmpty());
    EXPECT_EQ(alerts.messages, (QStringList{refused, refused}));
  }
}

TEST(AddressRules, AFileOpensAsThePlainLocalFileAfterTheQuestion)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("notes.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("text");
  file.close();
  UrlRecorder urls;
  ScriptedAlerts alerts;
  alerts.confirms = {true};
  EXPECT_TRUE(URIPerform(QStringLiteral("FILE://localhost") + path + QStringLiteral("?q")));
  // The address opens as the plain local file URL, without the host, the capitals or the "?q" of
  // the link.
  EXPECT_EQ(urls.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
  ASSERT_EQ(alerts.messages.size(), 1);
  // The question shows the address that will really be opened, not the spelling used in the link.
  EXPECT_TRUE(alerts.messages[0].contains(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)));
}

TEST(AddressRules, LinksOpenOnlyTheSchemesOfURIActions)
{
  const struct {
    const char* address;
    bool asks;
  } cases[] = {
      {"http://www.example.org/", true},   {"HTTPS://www.example.org/", true},
      {"ftp://files.example.org/a", true}, {"smb://server/share", false},
      {"javascript:alert(1)", false},      {"x-scheme-handler:run", false},
      {"sftp://host/file", false},         {"no scheme at all", false},
  };
  // The asks column gives the whole result: an allowed scheme, in capitals too, asks once and
  // opens once. For the others URIPerform returns false with no question, no message and nothing
  // opened, although a yes is waiting.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    UrlRecorder urls;
    ScriptedAlerts alerts;
    alerts.confirms = {true};
    EXPECT_EQ(URIPerform(QString::fromLatin1(c.address)), c.asks);
    EXPECT_EQ(alerts.messages.size(), c.asks ? 1 : 0);
    EXPECT_EQ(urls.opened.size(), c.asks ? 1 : 0);
  }
}
