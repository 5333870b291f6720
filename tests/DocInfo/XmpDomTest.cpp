// The XML tree of XMP packets: reading rules, the text and file forms, and
// parsing of hostile packets.
#include "DocInfoTestEnv.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YXmlLimits.h"
#include "xmp/YXmpDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Accepts and drops connections on its own thread, so a parser that
// reached out gets an answer at once and the count shows it.
class CountingListener : public QThread {
public:
  // The server is made inside run(), so it belongs to this thread and exec() delivers its signals.
  // The port is stored and the handler connected before ready is released, so whoever acquires the
  // semaphore sees a finished setup.
  void run() override
  {
    QTcpServer server;
    // Port 0 lets the system choose a free one. If listening fails, the member keeps its 0, which
    // the test checks for.
    if (server.listen(QHostAddress::LocalHost, 0))
      port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
      // One signal may stand for several waiting connections, so the loop runs until none is left.
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        ++connections;
        socket->abort();
        delete socket;
      }
    });
    // Released even when listening failed, so the waiting test goes on and sees port 0 and does
    // not hang.
    ready.release();
    exec();
  }

  // Atomic, as the listener thread writes these while the test thread reads them.
  std::atomic<int> connections{0};
  std::atomic<quint16> port{0};
  QSemaphore ready;
};

// A failed parse is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The document comes back either way, so callers that depend on the tree check root()
// first.
std::shared_ptr<YXmpDocument> parsed(const QString& xml)
{
  auto doc = std::make_shared<YXmpDocument>();
  EXPECT_TRUE(doc->createFromScript(xml)) << xml.toStdString();
  return doc;
}

} // namespace

TEST(XmpDom, TextFormEscapesOnceAndLeavesOutEmptyAttributes)
{
  auto doc = std::make_shared<YXmpDocument>();
  ASSERT_TRUE(doc->createWithRootName(QStringLiteral("r")));
  doc->root()->createAttributeWithName(QStringLiteral("q"), QStringLiteral("say \"hi\""));
  doc->root()->createAttributeWithName(QStringLiteral("empty"), QString());
  // Node text is taken as plain characters, not as markup. The "&amp;" already in it is therefore
  // escaped like any other ampersand and comes out as "&amp;amp;".
  doc->root()->createSimpleNodeTextWithName(QStringLiteral("t"),
                                            QStringLiteral("a & b < c 'd' &amp;"));
  EXPECT_EQ(
      doc->root()->script().toStdString(),
      "<r q=\"say &quot;hi&quot;\">\n<t>a &amp; b &lt; c &apos;d&apos; &amp;amp;</t>\n</r>\n");
}

TEST(XmpDom, WhitespaceCommentsAndSingleTextChildren)
{
  struct Case {
    const char* xml;
    const char* script;
  } cases[] = {
      // White space between elements is dropped.
      {"<a>\n  <b/>\n  </a>", "<a>\n<b/>\n</a>\n"},
      // Only white space: one empty text child, start and end tag on one line.
      {"<a>   </a>", "<a></a>\n"},
      // Comments never survive, and text beside an element is dropped.
      {"<a><!-- c --><b>x</b>tail</a>", "<a>\n<b>x</b>\n</a>\n"},
      {"<?xml version=\"1.0\"?><?pi x?><a>t</a>", "<a>t</a>\n"},
  };
  // In the last case the XML declaration and the processing instruction leave no trace in the
  // tree, so the script starts at the root element.
  for (const Case& c : cases) {
    const auto doc = parsed(QString::fromUtf8(c.xml));
    ASSERT_TRUE(doc->root()) << c.xml;
    EXPECT_EQ(doc->root()->script().toStdString(), c.script) << c.xml;
  }
}

TEST(XmpDom, LookupsIgnoreCaseAndKeepNamespaces)
{
  const auto doc = parsed(QStringLiteral("<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                                         "Lang=\"en\"><dc:title>T</dc:title></r>"));
  // The lookup takes the name with its prefix, and both parts may differ in case from the packet.
  const YXmpNodePtr title = doc->root()->getChildByName(QStringLiteral("DC:TITLE"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->namespaceURI().toStdString(), "http://purl.org/dc/elements/1.1/");
  EXPECT_EQ(title->getChildNodeText().toStdString(), "T");
  EXPECT_EQ(doc->root()->getAttributeValueWithName(QStringLiteral("lang")).toStdString(), "en");
  EXPECT_EQ(title->parent(), doc->root());
  EXPECT_EQ(title->document(), doc);
}

TEST(XmpDom, FileRoundTripAndRealWriteOutcome)
{
  const auto doc = parsed(QStringLiteral("<r a=\"1\"><s b=\"2\">text</s><e/></r>"));
  const std::string path = scratchFile("packet.xmp");
  ASSERT_TRUE(doc->saveToFile(QString::fromStdString(path)));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The file form differs from script(): it opens with an XML declaration and ends its lines with
  // \r\n.
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r a=\"1\">\r\n"));
  EXPECT_TRUE(bytes.endsWith("</r>\r\n"));

  auto again = std::make_shared<YXmpDocument>();
  ASSERT_TRUE(again->createFromFile(QString::fromStdString(path)));
  // Equal scripts show that the \r\n breaks and the declaration do not turn into content when the
  // file is read.
  EXPECT_EQ(again->root()->script(), doc->root()->script());

  // Writes that fail answer false: no folder, a folder in the way.
  EXPECT_FALSE(doc->saveToFile(QString::fromStdString(path + "/no/such/folder.xmp")));
  // The parent of the scratch file is an existing folder, which cannot be opened for writing as a
  // file.
  EXPECT_FALSE(
      doc->saveToFile(QString::fromStdString(std::filesystem::path(path).parent_path().string())));
  // A document that was never given a root has nothing to write and refuses, although the path
  // itself is writable.
  EXPECT_FALSE(std::make_shared<YXmpDocument>()->saveToFile(QString::fromStdString(path)));
}

TEST(XmpDom, FailedParsesAndPathLimits)
{
  auto doc = std::make_shared<YXmpDocument>();
  ASSERT_TRUE(doc->createWithRootName(QStringLiteral("kept")));
  // A path outside 3 to 1023 units is refused before anything is dropped.
  EXPECT_FALSE(doc->createFromFile(QStringLiteral("ab")));
  // 1024 units is the first length past the upper limit, as "ab" is the last one below the lower.
  EXPECT_FALSE(doc->createFromFile(QString(1024, u'a')));
  EXPECT_TRUE(doc->root());
  // Unlike a refused path, a packet that is not well formed costs the document its earlier tree:
  // "kept" is gone afterwards.
  EXPECT_FALSE(doc->createFromScript(QStringLiteral("<a><b></a>")));
  EXPECT_FALSE(doc->root());
  // This path has a permitted length, so the failure comes from the missing file and not from the
  // limit.
  EXPECT_FALSE(doc->createFromFile(QStringLiteral("/no/such/file.xmp")));
}

TEST(XmpDom, PacketsTooLargeToReadWholeAreRefusedOrCutAtDepth)
{
  QString attributes;
  for (int i = 0; i < 100000; ++i)
    attributes += QStringLiteral(" a%1=\"v\"").arg(i);
  QString namespaces;
  for (int i = 0; i < 20000; ++i)
    namespaces += QStringLiteral("<e xmlns:n%1=\"u:%1\"/>").arg(i);
  // The three packets go past different measures: attributes on one element, namespace
  // declarations, and the number of elements. The last holds kYXmlMaxElements + 2 elements with
  // its root.
  const QString tooLarge[] = {
      // Work that grows with the square of these once took minutes.
      QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><e%1/></x:xmpmeta>").arg(attributes),
      QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">%1</x:xmpmeta>").arg(namespaces),
      QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">") +
          QStringLiteral("<e/>").repeated(kYXmlMaxElements + 1) + QStringLiteral("</x:xmpmeta>"),
  };
  for (const QString& packet : tooLarge) {
    auto doc = std::make_shared<YXmpDocument>();
    EXPECT_FALSE(doc->createFromScript(packet)) << packet.left(80).toStdString();
    // The false answer alone would also fit malformed text. isCut() shows that a limit stopped the
    // read.
    EXPECT_TRUE(doc->isCut());
  }
  // Deep nesting parses; what lies past the depth limit is left out.
  auto doc = std::make_shared<YXmpDocument>();
  // 20000 pairs make 40000 levels. In contrast to the packets above, too much depth still answers
  // true, with isCut() set.
  ASSERT_TRUE(doc->createFromScript(QStringLiteral("<r><i>").repeated(20000) +
                                    QStringLiteral("</i></r>").repeated(20000)));
  EXPECT_TRUE(doc->isCut());
  int depth = 0;
  // Follows the first child down and counts the steps. The bounds below only bracket the depth
  // limit, so it can be moved a little without touching this test.
  for (YXmpNodePtr node = doc->root(); node && !node->children().empty();
       node = node->children().front())
    ++depth;
  EXPECT_GT(depth, 100);
  EXPECT_LE(depth, 200);
  // Ordinary packets are whole.
  EXPECT_FALSE(parsed(QStringLiteral("<a b=\"1\"><c/></a>"))->isCut());
}

// As many distinct property names as the limits let through: the read takes
// time in step with their number (it once grew with its square and took
// seconds for a tenth of this).
TEST(XmpDom, APacketOfDistinctNamesUpToTheLimitReadsWholeAndSoon)
{
  // The packet also has three wrapper elements, x:xmpmeta, rdf:RDF and rdf:Description, so eight
  // spare ones keep the total within the limit.
  const size_t names = kYXmlMaxElements - 8;
  QString body;
  // A piece has 27 fixed characters and the index three times, so 48 is enough for indexes of up
  // to seven digits: 27 + 3 * 7.
  body.reserve(static_cast<qsizetype>(names) * 48);
  for (size_t i = 0; i < names; ++i)
    body += QStringLiteral("<pdfx:Key%1>Value %1</pdfx:Key%1>").arg(i);
  const QString packet =
      QStringLiteral(
          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
          "<rdf:Description rdf:about=\"\" xmlns:pdfx=\"http://ns.adobe.com/pdfx/1.3/\">") +
      body + QStringLiteral("</rdf:Description></rdf:RDF></x:xmpmeta>");
  // Started after the packet is built, so the time covers the parse and the gathering of the
  // custom properties, not the string work above.
  QElapsedTimer timer;
  timer.start();
  YAdditionalData model;
  ASSERT_TRUE(model.setXmpString(packet));
  const auto custom = model.getCustomArray();
  const qint64 elapsed = timer.elapsed();
  EXPECT_FALSE(model.isCut());
  ASSERT_EQ(custom.size(), names);
  // The last entry is the last one in the packet, so the order of the properties is kept.
  EXPECT_EQ(custom.back()->key, QStringLiteral("Key%1").arg(names - 1));
  EXPECT_EQ(custom.back()->value, QStringLiteral("Value %1").arg(names - 1));
  std::printf("%zu distinct names read in %lld ms\n", names, static_cast<long long>(elapsed));
#if defined(__SANITIZE_ADDRESS__)
  // Every allocation of the tree costs many times more here.
  constexpr qint64 kBound = 40000;
#else
  // A loose bound: it is there to catch time that grows with the square of the names, not to
  // compare machines.
  constexpr qint64 kBound = 5000;
#endif
  EXPECT_LT(elapsed, kBound);
}

TEST(XmpDom, HostilePacketsReachNothingOutsideAndFail)
{
  CountingListener listener;
  listener.start();
  // The port may be read only after this, as the listener thread sets it before the release.
  listener.ready.acquire();
  ASSERT_NE(listener.port.load(), 0);
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(listener.port.load());

  const std::string secretPath = scratchFile("secret.txt");
  QFile secret(QString::fromStdString(secretPath));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("SECRET-CONTENT");
  secret.close();

  // The body uses the entity e, so a parser has to deal with its definition and cannot pass over
  // it as unused.
  const QString body = QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">&e;</x:xmpmeta>");
  // In order: an external DTD, an external entity, a parameter entity, a local file, and nested
  // entities. Each nested level is ten times the one before, from 10 characters for a to 100000
  // for e. In the third packet arg() fills only %1; "% p" and "%p;" are not markers and stay.
  const QString packets[] = {
      QStringLiteral("<!DOCTYPE x:xmpmeta SYSTEM \"%1/evil.dtd\"><x:xmpmeta "
                     "xmlns:x=\"adobe:ns:meta/\"/>")
          .arg(base),
      QStringLiteral("<!DOCTYPE x:xmpmeta [<!ENTITY e SYSTEM \"%1/entity\">]>").arg(base) + body,
      QStringLiteral("<!DOCTYPE x:xmpmeta [<!ENTITY % p SYSTEM \"%1/param\"> %p;]>").arg(base) +
          QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"),
      QStringLiteral("<!DOCTYPE x:xmpmeta [<!ENTITY e SYSTEM \"file://%1\">]>")
              .arg(QString::fromStdString(secretPath)) +
          body,
      // Entity expansion is capped.
      QStringLiteral("<!DOCTYPE x:xmpmeta [<!ENTITY a \"aaaaaaaaaa\">"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                     "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                     "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                     "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>") +
          body,
  };
  for (const QString& packet : packets) {
    auto doc = std::make_shared<YXmpDocument>();
    EXPECT_FALSE(doc->createFromScript(packet)) << packet.toStdString();
    EXPECT_FALSE(doc->root());
  }
  // Through a file as well.
  const std::string path = scratchFile("evil.xmp");
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The first packet names the listener's port, so this case has to run while the listener is
  // still up.
  file.write(packets[0].toUtf8());
  file.close();
  EXPECT_FALSE(std::make_shared<YXmpDocument>()->createFromFile(QString::fromStdString(path)));

  listener.quit();
  // The count is read after the thread has ended, when nothing can change it any more.
  listener.wait();
  EXPECT_EQ(listener.connections.load(), 0);

  // A harmless internal entity still reads.
  const auto doc = parsed(QStringLiteral("<!DOCTYPE r [<!ENTITY n \"name\">]><r>&n;</r>"));
  ASSERT_TRUE(doc->root());
  EXPECT_EQ(doc->root()->getChildNodeText().toStdString(), "name");
}
