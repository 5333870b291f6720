// What a PDF/A result gets back from its source: Info entries, the
// creation date, the base URI and the XMP packet with the result's own
// PDF/A identification.
#include "BuildinConversion/PDFACloneData.h"
#include "Common/StringConv.h"
#include "DocInfo/YuDocInfo.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"

#include "Fixtures.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tessarin::test::makePdf;
using tessarin::test::PageSpec;

TEST(PDFACreationDate, ZoneIsAddedOrTheDateWrittenInFull)
{
  // A date without a zone gets Z, and a zone with hours only gets its minutes: +01 becomes
  // +01'00'. Complete dates, text that is no date and the empty string come back unchanged.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"D:20230102030405", "D:20230102030405Z"},
      {"D:20230102030405Z", "D:20230102030405Z"},
      {"D:20230102030405+01", "D:20230102030405+01'00'"},
      {"D:20230102030405-05'30'", "D:20230102030405-05'30'"},
      {"not a date, really", "not a date, really"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PDFACreationDate(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Returns a marker when the catalog has no /URI dictionary, so that a missing dictionary can't be
// confused with one whose Base is empty.
QString baseURIOf(DDDoc doc)
{
  const DabObj uri = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("URI"));
  if (DabObjGetType(uri) != DAB_T_DICT)
    return QStringLiteral("<none>");
  return NSStringFromCosString(DabDictGet(uri, DUAtomFromString("Base")));
}

// Wraps the given descriptions in a complete packet. The argument must be whole rdf:Description
// elements, since it is placed directly inside rdf:RDF.
std::string packetWith(const std::string& descriptions)
{
  return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
         "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" +
         descriptions + "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// One page with a packet, catalog entries and Info entries.
void writeWithPacket(const std::string& path, const std::string& packet,
                     const std::string& catalogExtra, const std::string& info)
{
  tessarin::test::PdfWriter w;
  // The page names its parent and the parent lists the page, so each needs the other's object
  // number. Reserving the parent's number first breaks the circle; its contents are set once the
  // page exists.
  const int pages = w.reserve();
  const int page =
      w.add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 200 200] >>");
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  const int metadata = w.addStream("/Type /Metadata /Subtype /XML", packet);
  const int root = w.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R /Metadata " +
                         std::to_string(metadata) + " 0 R " + catalogExtra + " >>");
  // The Info dictionary is reached from the trailer and not from the catalog, so its reference
  // goes to finish() separately.
  const int infoObject = w.add("<< " + info + " >>");
  tessarin::test::writeFileBytes(path,
                                 w.finish(root, "/Info " + std::to_string(infoObject) + " 0 R"));
}

// The result, as the runtime would leave it: a /URI of its own and a
// packet that names PDF/A-2b.
void makeResult(const std::string& path)
{
  // Everything here conflicts with the source on purpose: the base URI must be replaced or removed
  // and the Producer must go, while part 2 and conformance B must survive.
  writeWithPacket(path,
                  packetWith("<rdf:Description rdf:about='' "
                             "xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' "
                             "pdfaid:part='2' pdfaid:conformance='B'/>"),
                  "/URI << /Base (http://runtime.example/) >>", "/Producer (Runtime)");
}

TEST(CloneNecessaryData, CopiesInfoDatesBaseURIAndPacketKeepingTheIdentification)
{
  QTemporaryDir dir;
  const std::string result = dir.filePath(QStringLiteral("result.pdf")).toStdString();
  // There is no Producer, which lets the test check that the result's own entry is removed. The
  // creation date has no zone, so the copy has to pass through the date completion tested above.
  const std::string info = "/Title (Quarterly report) /Author (Ann) /Creator (Writer) "
                           "/CreationDate (D:20230102030405)";
  // The first source has a base URI that replaces the result's. The second has none, so the
  // result's /URI must disappear. The third also brings a packet, whose label must reach the
  // result without displacing the PDF/A identification.
  const struct {
    const char* catalogExtra;
    const char* baseURI;
    const char* packet; // null: the source has none
  } cases[] = {
      {"/URI << /Base (http://source.example/) >>", "http://source.example/", nullptr},
      {"", "<none>", nullptr},
      {"", "<none>",
       "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
       "xmp:Label='From the source'/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baseURI);
    // Built again for each case, because the call under test changes this file and the next case
    // would otherwise start from already cloned data.
    makeResult(result);
    const std::string sourcePath = dir.filePath(QStringLiteral("source.pdf")).toStdString();
    if (c.packet)
      writeWithPacket(sourcePath, packetWith(c.packet), c.catalogExtra, info);
    else
      makePdf(sourcePath, {PageSpec{}}, c.catalogExtra, info);
    DDDoc source = tessarin::test::openDoc(sourcePath);
    ASSERT_NE(source, nullptr);
    CloneNecessaryData(QString::fromStdString(result), source);
    // The manager keeps its data per document handle. It is dropped before closing, since the
    // document opened next could get the same handle and would then be given the source's packet.
    YAdditionalDataMgr::sharedInstance().resetXmpData(source);
    DDDocClose(source);

    // Opened again from disk, so the checks see what was saved and not objects in memory.
    DDDoc written = tessarin::test::openDoc(result);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(YuPDDocGetInfo(written, "Title"), QStringLiteral("Quarterly report"));
    EXPECT_EQ(YuPDDocGetInfo(written, "Author"), QStringLiteral("Ann"));
    // Empty in the source: removed from the result.
    EXPECT_EQ(YuPDDocGetInfo(written, "Producer"), QString());
    EXPECT_EQ(YuPDDocGetInfo(written, "CreationDate"), QStringLiteral("D:20230102030405Z"));
    EXPECT_EQ(baseURIOf(written), QString::fromLatin1(c.baseURI));
    const auto model = YAdditionalDataMgr::sharedInstance().getXmpData(written);
    ASSERT_TRUE(model);
    int32_t part = 0;
    QString conformance;
    // None of the sources carries an identification, so part 2 and B can only come from the
    // result's own packet. On failure the whole packet is printed.
    EXPECT_TRUE(model->getPDFAID(&part, conformance)) << model->getXmlScript().toStdString();
    EXPECT_EQ(part, 2);
    EXPECT_EQ(conformance, QStringLiteral("B"));
    // The packet agrees with the Info entries.
    const QString packet = model->getXmlScript();
    // Neither packet built by this test mentions the title or the creator. Finding them here shows
    // that the Info values were written into the packet too.
    EXPECT_TRUE(packet.contains(QStringLiteral("Quarterly report")));
    EXPECT_TRUE(packet.contains(QStringLiteral("Writer")));
    // One check covers both directions: the label must be there when the source had a packet and
    // absent when it had none.
    EXPECT_EQ(packet.contains(QStringLiteral("From the source")), c.packet != nullptr);
    YAdditionalDataMgr::sharedInstance().resetXmpData(written);
    DDDocClose(written);
  }
}

} // namespace
