// PDF/A identification and marking, and the searches of a document's XMP
// metadata, over documents written and reopened through the engine.
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Notification/YSDocNotices.h"
#include "DocInfo/OVDocPDFA.h"
#include "DocInfo/OVMetaData.h"
#include "DocInfo/sRGBData.h"
#include "engine/Fixtures.h"
#include "xmp/YAdditionalDataMgr.h"

#include <folvane/folvane.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using tessarin::test::makePdf;
using tessarin::test::openDoc;

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// The dc and pdfx prefixes are declared here, so a body placed between start and end can use them
// freely. Any other prefix has to be declared by the body itself, as the PDF/A claim below does.
const char* const kPacketStart =
    "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:pdfx=\"http://ns.adobe.com/pdfx/1.3/\">";
const char* const kPacketEnd = "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";

// Keeps a list of the documents it opened, so those left open when an ASSERT ends a test early are
// still closed. That happens in TearDown, before the temporary folder with their files is removed.
class XmpDocuments : public testing::Test {
protected:
  void TearDown() override
  {
    for (DDDoc doc : open_) {
      // The additional data is looked up by the document handle, so it is reset while the document
      // is still open.
      YuResetAdditionalDataInPDDoc(doc);
      DDDocClose(doc);
    }
  }

  std::string file(const char* name) { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
  DDDoc open(const std::string& path)
  {
    DDDoc doc = openDoc(path);
    open_.push_back(doc);
    return doc;
  }
  void close(DDDoc doc)
  {
    // Taken off the list first; otherwise TearDown would close the same document a second time.
    std::erase(open_, doc);
    YuResetAdditionalDataInPDDoc(doc);
    DDDocClose(doc);
  }
  // A one-page document whose metadata is the packet with body inside its
  // description; no metadata stream when body is null.
  DDDoc withPacket(const char* name, const char* body, const std::string& catalogExtra = "")
  {
    DDDoc doc = open(makePdf(file(name), {tessarin::test::PageSpec{}}, catalogExtra));
    if (body) {
      DUText packet = ASTextFromString(QString::fromUtf8(kPacketStart) + QString::fromUtf8(body) +
                                       QString::fromUtf8(kPacketEnd));
      DDDocSetXAPMetadata(doc, packet);
      DUTextDestroy(packet);
    }
    return doc;
  }

  QTemporaryDir dir;

private:
  std::vector<DDDoc> open_;
};

// Returns the stream's data with its filters undone, so that a compressed profile can be compared
// with the raw bytes. The loop appends just the count each read returned, which makes a short last
// block come out right, and stops at a read of 0.
std::string decodedStream(DabObj stream)
{
  DUStm stm = DabStreamOpenStm(stream, DAB_STM_DECODED);
  std::string bytes;
  char buffer[1024];
  for (size_t n; (n = DUStmRead(buffer, 1, sizeof buffer, stm)) > 0;)
    bytes.append(buffer, n);
  DUStmClose(stm);
  return bytes;
}

TEST_F(XmpDocuments, MarkedDocumentsReopenAsPdfA1bWithOneSrgbIntent)
{
  const struct {
    const char* name;
    const char* body; // null: no metadata stream
    std::string catalogExtra;
  } cases[] = {
      {"plain.pdf", nullptr, ""},
      {"intents.pdf", "<dc:format>application/pdf</dc:format>",
       "/OutputIntents [<< /Type /OutputIntent /S /GTS_PDFX >> << /Type /OutputIntent >>]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DDDoc doc = withPacket(c.name, c.body, c.catalogExtra);
    // Checked before the conversion too, so that the answer of 1 afterwards is known to come from
    // it.
    EXPECT_EQ(OVDocIsPDFA(doc), 0);
    ASSERT_EQ(OVDocConvertToPDFA(doc), 1);
    EXPECT_EQ(OVDocIsPDFA(doc), 1);

    const std::string saved = file("saved.pdf");
    DUPathName path = DUPathFromPlatformPath(saved.c_str());
    DDDocSave(doc, DD_SAVE_FULL, path, nullptr, nullptr, nullptr);
    DUFileSysReleasePath(nullptr, path);
    // The converted document is closed before the saved copy is opened, so the checks that follow
    // rest on what was written to the file.
    close(doc);

    DDDoc reopened = open(saved);
    EXPECT_EQ(OVDocIsPDFA(reopened), 1);
    EXPECT_TRUE(PDFACheck(reopened).contains(QStringLiteral("PDF/A-1b")))
        << PDFACheck(reopened).toStdString();
    DabObj root = DabDocGetRoot(DDDocGetDabDoc(reopened));
    DabObj intents = DabDictGet(root, atom("OutputIntents"));
    ASSERT_EQ(DabObjGetType(intents), DAB_T_ARRAY);
    // Two entries came in with the second case and one is expected, so converting replaces the
    // array's contents and does not append to them.
    ASSERT_EQ(DabArrayLength(intents), 1);
    DabObj intent = DabArrayGet(intents, 0);
    EXPECT_EQ(DabNameValue(DabDictGet(intent, atom("S"))), atom("GTS_PDFA1"));
    EXPECT_EQ(DabNameValue(DabDictGet(intent, atom("Type"))), atom("OutputIntent"));
    for (const char* key : {"Info", "OutputCondition", "OutputConditionIdentifier"})
      EXPECT_EQ(NSStringFromCosString(DabDictGet(intent, atom(key))),
                QStringLiteral("sRGB IEC61966-2.1"))
          << key;
    DabObj profile = DabDictGet(intent, atom("DestOutputProfile"));
    ASSERT_EQ(DabObjGetType(profile), DAB_T_STREAM);
    // N is the number of colour components, three for RGB.
    EXPECT_EQ(DabIntegerValue(DabDictGet(profile, atom("N"))), 3);
    EXPECT_EQ(DabNameValue(DabDictGet(profile, atom("Filter"))), atom("FlateDecode"));
    const std::string bytes = decodedStream(profile);
    // The size has to match before memcmp runs, since a shorter stream would be read past its end.
    ASSERT_EQ(bytes.size(), kSRGBDataSize);
    EXPECT_EQ(std::memcmp(bytes.data(), sRGBData, kSRGBDataSize), 0);
    close(reopened);
  }
}

TEST_F(XmpDocuments, ThePdfaClaimAloneIsNotEnough)
{
  // An identification without an output intent.
  DDDoc doc =
      withPacket("claim.pdf", "<pdfaid:part xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">"
                              "1</pdfaid:part>");
  // The metadata names part 1, but the document has no output intent, and both are needed for a
  // positive answer.
  EXPECT_EQ(OVDocIsPDFA(doc), 0);
  EXPECT_EQ(OVDocIsPDFA(nullptr), 0);
}

TEST(SrgbProfile, TheBuiltInProfileIsTheVersion2SrgbDisplayProfile)
{
  EXPECT_EQ(kSRGBDataSize, 3144u);
  // A profile starts with its own length as a big-endian number. It must equal the size of the
  // array, so a table that was cut short or extended fails here.
  EXPECT_EQ((sRGBData[0] << 24 | sRGBData[1] << 16 | sRGBData[2] << 8 | sRGBData[3]), 3144);
  EXPECT_EQ(sRGBData[8], 2) << "ICC version 2";
  // Three codes of four characters each: the display device class, the RGB colour space and the
  // XYZ connection space.
  EXPECT_EQ(std::memcmp(sRGBData + 12, "mntrRGB XYZ ", 12), 0);
  EXPECT_EQ(std::memcmp(sRGBData + 36, "acsp", 4), 0);
  // The length is given explicitly because the data contains zero bytes, at which a plain C string
  // would end.
  const std::string all(reinterpret_cast<const char*>(sRGBData), kSRGBDataSize);
  EXPECT_NE(all.find("sRGB IEC61966-2.1"), std::string::npos);
}

// Holds "report" in lower case twice and "Report" once, in the title, so searches with and without
// upper-casing give different counts. The description spans two lines, of which only the second
// contains a key.
const char* const kSearchedBody =
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Quarterly Report</rdf:li></rdf:Alt>"
    "</dc:title><dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">First line&#13;\n"
    "second report line</rdf:li></rdf:Alt></dc:description>"
    "<pdfx:Project>report plans</pdfx:Project>";

TEST_F(XmpDocuments, KeysAreCountedInThePacketText)
{
  DDDoc doc = withPacket("search.pdf", kSearchedBody);
  const char* lower[] = {"report", "", "plan"};
  const char* upper[] = {"REPORT", "PLAN"};
  // "report" occurs twice in lower case and "plan" once, which makes 3. The empty key adds
  // nothing.
  EXPECT_EQ(OVAppFindNumKeysInMetaData(doc, lower, 3, 0), 3);
  EXPECT_EQ(OVAppFindNumKeysInMetaData(doc, lower, 3, 1), 0) << "the keys are not upper-cased";
  // The last argument upper-cases the text but not the keys. "Report" in the title now counts as
  // well, so REPORT is found three times and PLAN once.
  EXPECT_EQ(OVAppFindNumKeysInMetaData(doc, upper, 2, 1), 4);
  EXPECT_EQ(OVAppFindNumKeysInMetaData(doc, upper, 2, 0), 0);

  DDDoc bare = withPacket("bare.pdf", nullptr);
  EXPECT_EQ(OVAppFindNumKeysInMetaData(bare, lower, 3, 0), 0);
  // Starts at 9 so that the 0 below can only have been written by the call.
  int32_t count = 9;
  EXPECT_EQ(OVAppFindExportKeysInMetaData(bare, lower, 3, 0, nullptr, nullptr, &count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(XmpDocuments, MatchingLinesAreExportedWithTheirLabels)
{
  DDDoc doc = withPacket("export.pdf", kSearchedBody);
  const char* keys[] = {"report", "plan"};
  int32_t count = 0;
  int32_t lengths[4] = {};
  // First the lengths, then the buffers.
  EXPECT_EQ(OVAppFindExportKeysInMetaData(doc, keys, 2, 0, nullptr, lengths, &count), 3);
  ASSERT_EQ(count, 2);
  // The labels come from the same string table as the exported text, so the expectation holds in
  // any language.
  const QString colon = LocalizedString::Lookup(QStringLiteral("IDS_XMP_EXPORT_COLON"));
  const QByteArray expected[] = {
      (LocalizedString::Lookup(QStringLiteral("IDS_XMP_EXPORT_SUBJECT")) + colon +
       QStringLiteral("second report line"))
          .toUtf8(),
      (colon + QStringLiteral("report plans")).toUtf8(),
  };
  std::vector<std::vector<char>> storage;
  std::vector<char*> buffers;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(lengths[i], expected[i].size());
    // One byte more than the reported length leaves room for the terminator. The '#' filling makes
    // a missing terminator visible, since the comparison below reads up to the first zero.
    storage.emplace_back(std::size_t(lengths[i]) + 1, '#');
    // These pointers stay valid when storage grows, because the inner vectors are moved and keep
    // their memory.
    buffers.push_back(storage.back().data());
  }
  // The second pass needs neither lengths nor count, so both may be null.
  EXPECT_EQ(OVAppFindExportKeysInMetaData(doc, keys, 2, 0, buffers.data(), nullptr, nullptr), 3);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(QByteArray(buffers[std::size_t(i)]), expected[i]);

  EXPECT_EQ(OVAppFindExportKeysInMetaData(doc, keys, 2, 1, nullptr, nullptr, &count), 0)
      << "upper-cased lines and lower-case keys";
  EXPECT_EQ(count, 0);
  const char* upper[] = {"REPORT"};
  // With the text upper-cased the title matches too, which gives three lines with one match each.
  EXPECT_EQ(OVAppFindExportKeysInMetaData(doc, upper, 1, 1, nullptr, nullptr, &count), 3);
  EXPECT_EQ(count, 3);
}

} // namespace
