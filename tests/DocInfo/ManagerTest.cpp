// The per-document XMP manager over the fake access, and the round trip
// through the engine once its XMP calls exist.
#include "Common/StringConv.h"
#include "DocInfo/YDocInfoXMP.h"
#include "DocInfoTestEnv.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"
#include "xmp/YXmlLimits.h"

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

const QString kDc = QStringLiteral("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"");

// The title goes into the packet unescaped, so callers must pass text without XML markup
// characters.
QString titled(const QString& title)
{
  return packetWith(kDc, QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1"
                                        "</rdf:li></rdf:Alt></dc:title>")
                             .arg(title));
}

// The Info title and the packet title differ on purpose, so each test can tell which side a value
// came from. The manager is shared by the whole process, so every test has to leave it without an
// entry for its document.
class XmpManager : public testing::Test {
protected:
  void SetUp() override
  {
    doc_ = openPdf(writePdf(scratchFile("m.pdf"), "/Title (Info Title)"));
    ASSERT_TRUE(doc_);
    fake_.packets[doc_] = titled(QStringLiteral("Packet Title"));
  }
  void TearDown() override
  {
    // Must come before the close: the manager outlives the test, and an entry left under this
    // handle could be met by a later document that gets the same one.
    YuResetAdditionalDataInPDDoc(doc_);
    DDDocClose(doc_);
  }

  // Declared before scoped_, which points to it. Members are destroyed in reverse order, so the
  // fake is still alive when scoped_ goes.
  FakeDocAccess fake_;
  ScopedDocAccess scoped_{&fake_};
  YAdditionalDataMgr& mgr_ = YAdditionalDataMgr::sharedInstance();
  DDDoc doc_ = nullptr;
};

} // namespace

TEST_F(XmpManager, CachesOneModelPerDocumentUntilReset)
{
  const auto first = mgr_.getXmpData(doc_);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->xmpInfo()->title.toStdString(), "Packet Title");
  EXPECT_EQ(mgr_.getXmpData(doc_), first);
  // Two requests but one read: the second is answered from the cache.
  EXPECT_EQ(fake_.reads, 1);

  // The last argument drops the entry after the save, so the next request has to read again and
  // gets a new model.
  mgr_.saveXmpData(doc_, 0, 1);
  const auto second = mgr_.getXmpData(doc_);
  EXPECT_NE(second, first);
  EXPECT_EQ(fake_.reads, 2);

  // An engine error while reading caches nothing.
  mgr_.resetXmpData(doc_);
  fake_.getRaises = true;
  EXPECT_FALSE(mgr_.getXmpData(doc_));
  fake_.getRaises = false;
  EXPECT_TRUE(mgr_.getXmpData(doc_));
  // Two reads before, then the one that raised and the one that succeeded. The failed attempt
  // counts too, which shows that the manager really tried.
  EXPECT_EQ(fake_.reads, 4);
}

TEST_F(XmpManager, RefreshesOnNotification126)
{
  // The posts below reach the manager only through this callback, so nothing after this line makes
  // sense without it.
  ASSERT_TRUE(fake_.proc) << "the manager registers for 126";
  // No entry: the notification creates none.
  fake_.post(doc_, titled(QStringLiteral("Elsewhere")));
  EXPECT_EQ(fake_.reads, 0);

  const auto cached = mgr_.getXmpData(doc_);
  fake_.post(doc_, titled(QStringLiteral("Changed")));
  const auto refreshed = mgr_.getXmpData(doc_);
  EXPECT_NE(refreshed, cached);
  EXPECT_EQ(refreshed->xmpInfo()->title.toStdString(), "Changed");
  // Still the single read from the first request: the refreshed model was built without reading
  // the packet again through the counted call.
  EXPECT_EQ(fake_.reads, 1);
}

TEST_F(XmpManager, SyncedSaveWritesTheInfoTitleIntoTheDefaultTitle)
{
  // Creates the entry, without which the save below would do nothing.
  ASSERT_TRUE(mgr_.getXmpData(doc_));
  // The second argument asks for the sync with the Info dictionary. The last one is 0, so the
  // entry is kept and can be refreshed.
  mgr_.saveXmpData(doc_, 1, 0);
  EXPECT_TRUE(fake_.packets[doc_].contains(
      QStringLiteral("<rdf:li xml:lang=\"x-default\">Info Title</rdf:li>")))
      << fake_.packets[doc_].toStdString();
  // The 126 that the store posted refreshed the kept entry.
  EXPECT_EQ(mgr_.getXmpData(doc_)->xmpInfo()->title.toStdString(), "Info Title");

  // Without an entry a save does nothing at all.
  mgr_.resetXmpData(doc_);
  const int writes = fake_.writes;
  mgr_.saveXmpData(doc_, 1, 1);
  EXPECT_EQ(fake_.writes, writes);
}

TEST_F(XmpManager, SyncedSaveWithAnEmptyInfoTitleEmptiesTheXmpTitle)
{
  // Has an author but no title, so the sync must empty one field and fill the other.
  DDDoc untitled = openPdf(writePdf(scratchFile("u.pdf"), "/Author (Someone)"));
  fake_.packets[untitled] = titled(QStringLiteral("Packet Title"));
  ASSERT_TRUE(mgr_.getXmpData(untitled));
  // The final 1 also drops the entry for this document. TearDown only resets doc_, so nothing else
  // would do it before the close below.
  mgr_.saveXmpData(untitled, 1, 1);
  // A fresh model parses the stored text, so the checks see what was written and not what the
  // manager has in memory.
  YAdditionalData stored;
  ASSERT_TRUE(stored.setXmpString(fake_.packets[untitled]));
  const auto info = stored.genearteDocInfo();
  EXPECT_TRUE(info->title.isEmpty());
  EXPECT_EQ(info->author.toStdString(), "Someone");
  DDDocClose(untitled);
}

TEST_F(XmpManager, APacketThatDidNotParseIsNeverOverwritten)
{
  // Not well-formed, as the second tag is never finished. The manager still returns a model for
  // it, but one that is not ready.
  const QString broken = QStringLiteral("<x:xmpmeta><broken");
  fake_.packets[doc_] = broken;
  const auto model = mgr_.getXmpData(doc_);
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->isDocReady());
  // Gives the model something to write, so that zero writes means the save was refused and not
  // that there was nothing to store.
  model->setCustomArray(
      {std::make_shared<YDocInfoCustomKey>(QStringLiteral("k"), QStringLiteral("v"))});
  mgr_.saveXmpData(doc_, 1, 1);
  EXPECT_EQ(fake_.writes, 0);
  EXPECT_EQ(fake_.packets[doc_], broken);
}

TEST_F(XmpManager, APacketReadOnlyInPartIsNeverOverwrittenNorReplaced)
{
  // Both packets are well-formed but go past a read limit, this one by nesting 300 elements and
  // the next by having more siblings than the element limit allows.
  const QString deep = packetWith(kDc, QStringLiteral("<dc:x>").repeated(300) +
                                           QStringLiteral("</dc:x>").repeated(300));
  const QString large = packetWith(kDc, QStringLiteral("<dc:y/>").repeated(kYXmlMaxElements + 1));
  for (const QString& packet : {deep, large}) {
    fake_.packets[doc_] = packet;
    fake_.writes = 0;
    // Drops the model of the previous packet; otherwise the second round would test the first
    // packet again.
    YuResetAdditionalDataInPDDoc(doc_);
    const auto model = mgr_.getXmpData(doc_);
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->isCut());
    // A model cut short must not be restarted as an empty packet either, since saving that would
    // lose the part that was not read.
    EXPECT_FALSE(model->startEmptyPacket());
    mgr_.saveXmpData(doc_, 1, 1);
    EXPECT_EQ(fake_.writes, 0);
    EXPECT_EQ(fake_.packets[doc_], packet);
  }
}

TEST(XmpManagerEngine, SyncedSaveReachesTheReopenedFile)
{
  // A null access selects the engine itself in place of the fake, so this test does not use the
  // fixture.
  ScopedDocAccess engine(nullptr);
  const std::string path = scratchFile("engine.pdf");
  writePdf(path, "/Title (Info Title)", titled(QStringLiteral("Packet Title")).toStdString());
  DDDoc doc = openPdf(path);
  ASSERT_TRUE(doc);
  YAdditionalDataMgr& mgr = YAdditionalDataMgr::sharedInstance();
  const auto model = mgr.getXmpData(doc);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->xmpInfo()->title.toStdString(), "Packet Title");
  // Changes the document in memory only; the file on disk gets the new packet from the DDDocSave
  // that follows. The last 1 drops the model before the document is closed.
  mgr.saveXmpData(doc, 1, 1);
  DDDocSave(doc, 1, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);

  doc = openPdf(path);
  ASSERT_TRUE(doc);
  DUText packet = DDDocGetXAPMetadata(doc);
  YAdditionalData reopened;
  ASSERT_TRUE(reopened.setXmpString(NSStringFromASText(packet)));
  // The text belongs to the caller and is released only after it has been converted above.
  DUTextDestroy(packet);
  DDDocClose(doc);
  EXPECT_EQ(reopened.genearteDocInfo()->title.toStdString(), "Info Title");
}

// Whatever is stored must read back whole: custom properties past the read
// limits stay in the Info dictionary alone, the rest of the packet is
// stored and read back as it was.
TEST_F(XmpManager, CustomPropertiesPastTheReadLimitsAreLeftOutOfTheStoredPacket)
{
  const auto model = mgr_.getXmpData(doc_);
  ASSERT_TRUE(model);
  std::vector<YDocInfoCustomKeyPtr> custom;
  // As many properties as the limit allows for the whole packet, so together with the elements
  // around them they must exceed it.
  for (size_t i = 0; i < kYXmlMaxElements; ++i)
    custom.push_back(
        std::make_shared<YDocInfoCustomKey>(QStringLiteral("K%1").arg(i), QStringLiteral("v")));
  model->setCustomArray(custom);
  fake_.writes = 0;
  // The return value is the number of properties left out. It is all of them, not just the
  // surplus: the group is written whole or not at all.
  EXPECT_EQ(mgr_.saveXmpData(doc_, 0, 0), static_cast<int64_t>(kYXmlMaxElements));
  EXPECT_EQ(fake_.writes, 1);
  // The limits are checked on UTF-8 bytes, so the size has to come from the converted text and not
  // from the QString.
  const QByteArray stored = fake_.packets[doc_].toUtf8();
  EXPECT_TRUE(YXmlWithinLimits(stored.constData(), static_cast<size_t>(stored.size())));
  EXPECT_FALSE(stored.contains("<pdfx:K1>"));
  EXPECT_FALSE(stored.contains("xmlns:pdfx"));
  // The model keeps them, for the pages that list them.
  EXPECT_EQ(model->getCustomArray().size(), kYXmlMaxElements);

  // Without the reset the next request would return the cached model, which still holds the
  // properties.
  YuResetAdditionalDataInPDDoc(doc_);
  const auto reread = mgr_.getXmpData(doc_);
  ASSERT_TRUE(reread);
  EXPECT_FALSE(reread->isCut());
  EXPECT_EQ(reread->xmpInfo()->title.toStdString(), "Packet Title");
  // It says nothing of custom properties, so they are read from the Info
  // dictionary.
  EXPECT_FALSE(reread->hasCustomGroup());
  EXPECT_TRUE(reread->getCustomArray().empty());

  // Within the limits they are written, and nothing is said.
  reread->setCustomArray({custom.begin(), custom.begin() + 3});
  // 0 means that nothing was left out. The three properties are K0 to K2, so finding K2 below
  // shows that the last one was written too.
  EXPECT_EQ(mgr_.saveXmpData(doc_, 0, 0), 0);
  EXPECT_TRUE(fake_.packets[doc_].contains(QStringLiteral("<pdfx:K2>v</pdfx:K2>")));
}

// Two descriptions of 300 attribute-form properties each read back; joined
// into one on save they would not, so the document keeps its packet.
TEST_F(XmpManager, APacketThatWouldNotReadBackIsNotStored)
{
  QString first, second;
  for (int i = 0; i < 300; ++i) {
    first += QStringLiteral(" ex:a%1=\"v\"").arg(i);
    second += QStringLiteral(" ex:b%1=\"v\"").arg(i);
  }
  const QString packet =
      QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                     "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                     "<rdf:Description rdf:about=\"\" xmlns:ex=\"http://example.com/ns/\"%1/>"
                     "<rdf:Description rdf:about=\"\" xmlns:ex=\"http://example.com/ns/\"%2/>"
                     "</rdf:RDF></x:xmpmeta>")
          .arg(first, second);
  fake_.packets[doc_] = packet;
  YuResetAdditionalDataInPDDoc(doc_);
  const auto model = mgr_.getXmpData(doc_);
  ASSERT_TRUE(model);
  // The packet itself is readable, so the refusal below is about what the save would produce and
  // not about what was read.
  ASSERT_TRUE(model->isDocReady());
  fake_.writes = 0;
  // -1 stands for a refused save, distinct from 0 and from a positive count of properties left
  // out.
  EXPECT_EQ(mgr_.saveXmpData(doc_, 0, 0), -1);
  EXPECT_EQ(fake_.writes, 0);
  EXPECT_EQ(fake_.packets[doc_], packet);
}
