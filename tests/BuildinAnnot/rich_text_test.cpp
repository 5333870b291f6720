// Flattening the rich text of a note: the characters under its body, and
// nothing for XML that is malformed or would expand entities.
#include "Common/YuRichText.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <string>

namespace {

// The length is passed along with the data, so the parser gets exactly the string's bytes and the
// empty case reaches it as length 0.
QString flat(const std::string& xml)
{
  return xmlGetFlatText(xml.data(), static_cast<int32_t>(xml.size()));
}

// Leaves the body element open, so a case built on it must close the body itself. The malformed
// case does so while its paragraph is still open.
const char* kHead = "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\">";

} // namespace

TEST(RichText, FlattensTheBodyAndRefusesWhatItCannotTrust)
{
  struct Case {
    const char* name;
    std::string xml;
    const char* expected;
  };
  // The entity case would expand to only 10 * 10 * 8 * 4 = 3,200 characters, so its empty result
  // tests the refusal of entities and not a limit on length.
  const Case cases[] = {
      {"paragraphs run together", std::string(kHead) + "<p>a</p><p>b</p></body>", "ab"},
      {"escaped ampersand", std::string(kHead) + "<p>x &amp; y</p></body>", "x & y"},
      {"character reference", std::string(kHead) + "<p>&#233;t&#xE9;</p></body>",
       "\xc3\xa9t\xc3\xa9"},
      {"text outside the body dropped", "<html>head<body><p>in</p></body>tail</html>", "in"},
      {"nested body found depth first", "<r><x>no</x><y><body>yes<span>!</span></body></y></r>",
       "yes!"},
      {"body attribute first gives nothing", "<r><x body=\"1\">no</x><body>late</body></r>", ""},
      {"no body", "<r><p>text</p></r>", ""},
      {"malformed", std::string(kHead) + "<p>open</body>", ""},
      {"not UTF-8", std::string(kHead) + "<p>\xff\xfe</p></body>", ""},
      {"empty", "", ""},
      {"entity bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\">"
       "<!ENTITY c \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "]><body>&d;&d;&d;&d;</body>",
       ""},
  };
  for (const Case& c : cases) {
    const QString text = flat(c.xml);
    EXPECT_EQ(text.toStdString(), c.expected) << c.name;
    // A null and an empty QString both convert to an empty std::string, so the comparison above
    // can't tell them apart. This check requires a non-null result even where nothing was found.
    EXPECT_FALSE(text.isNull()) << c.name;
  }
}

// An external entity must not be fetched: a listener on the loopback
// address counts the connections made while the packet is read.
TEST(RichText, ExternalEntityIsNeitherFetchedNorExpanded)
{
  QTcpServer server;
  // Port 0 lets the system choose a free port, which serverPort() then supplies for the entity's
  // URL.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  const std::string url = "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/x";
  const std::string xml =
      "<?xml version=\"1.0\"?><!DOCTYPE body [<!ENTITY e SYSTEM \"" + url + "\">]><body>&e;</body>";
  EXPECT_EQ(flat(xml), QString());
  EXPECT_FALSE(server.hasPendingConnections());
  // No event loop runs here, so a connection could still be waiting in the system's queue. Waiting
  // for zero milliseconds polls for it without delaying the test.
  EXPECT_FALSE(server.waitForNewConnection(0));
}

TEST(RichText, OversizedTextGivesNothing)
{
  // The document is well formed and has plain text in its body, so only its size, just over 5 MiB,
  // can be the reason for the empty result.
  std::string xml = "<body>";
  xml.append(5 * 1024 * 1024, 'a');
  xml += "</body>";
  EXPECT_EQ(flat(xml), QString());
}
