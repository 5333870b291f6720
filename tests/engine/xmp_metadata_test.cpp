// XMP packets: set then get, the 126 notification, packets stored in other
// encodings, and the unchanged-packet rule.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// Checks that XMP text survives the trip through a document's metadata stream, using UTF-8 strings
// as the common form for comparison. One test sets a packet, watches the posts and the modified
// flag, then saves and reopens the file. The other builds PDFs by hand around differently encoded
// streams, reads them and replaces them. Texts returned by the getter or built by textOf belong to
// the test, which destroys them.
std::string utf8Of(DUText text)
{
  char* copy = static_cast<char*>(DUTextGetUnicodeCopy(text, 2));
  // Reads up to the first zero byte, then the engine's copy is freed. The DUText itself stays with
  // the caller.
  std::string out(copy);
  DUfree(copy);
  return out;
}

// Passes the byte count, so the length doesn't depend on a terminator. The caller must destroy the
// result.
DUText textOf(const std::string& utf8)
{
  return DUTextFromSizedUnicode(utf8.data(), 2, static_cast<int32_t>(utf8.size()));
}

struct Posts {
  std::vector<std::string> packets;
  std::vector<DDDoc> docs;
};

// Converts the packet during the callback, so the log holds its own strings and needs no DUText
// afterwards.
void onXmp(DDDoc doc, DUText packet, void* data)
{
  auto* posts = static_cast<Posts*>(data);
  posts->docs.push_back(doc);
  posts->packets.push_back(utf8Of(packet));
}

// Mixes a byte order mark with two- and three-byte UTF-8 characters, so a lossy conversion would
// break the comparison.
const std::string kPacket = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><dc:title>Überblick — 概要"
                            "</dc:title></x:xmpmeta><?xpacket end=\"w\"?>";

TEST(XmpMetadata, SetThenGetReturnsThePacketAndPostsOnce)
{
  const std::string path = makePdf(makeScratchFolder("xmp") + "/doc.pdf", 1);
  Posts posts;
  __DVAppRegisterNotification(NTF_DDDocXAPMetadataDidChange, gExtensionID,
                              reinterpret_cast<void*>(&onXmp), &posts);
  {
    DDDoc doc = openDoc(path);
    // A document without metadata yields an empty text rather than an error, and it still has to
    // be destroyed.
    DUText empty = DDDocGetXAPMetadata(doc);
    EXPECT_EQ(utf8Of(empty), "");
    DUTextDestroy(empty);

    DUText packet = textOf(kPacket);
    DDDocSetXAPMetadata(doc, packet);
    DDDocSetXAPMetadata(doc, nullptr); // nothing
    // Two calls but one post: the null call must add nothing.
    ASSERT_EQ(posts.packets.size(), 1u);
    EXPECT_EQ(posts.packets[0], kPacket);
    EXPECT_EQ(posts.docs[0], doc);
    DUText got = DDDocGetXAPMetadata(doc);
    EXPECT_EQ(utf8Of(got), kPacket);
    DUTextDestroy(got);
    EXPECT_TRUE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);

    // The same packet again changes nothing and posts nothing.
    DDDocClearFlags(doc, DD_DOC_MODIFIED);
    DDDocSetXAPMetadata(doc, packet);
    EXPECT_EQ(posts.packets.size(), 1u);
    EXPECT_FALSE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);
    DUTextDestroy(packet);

    // The modified flag is clear at this point, and the full save must still write the packet that
    // the reopened file is checked for.
    DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
    DDDocClose(doc);
  }
  __DVAppUnregisterNotification(NTF_DDDocXAPMetadataDidChange, gExtensionID,
                                reinterpret_cast<void*>(&onXmp), &posts);
  DDDoc doc = openDoc(path);
  const DabObj meta = DabDictGet(DabDocGetRoot(doc), DUAtomFromString("Metadata"));
  EXPECT_EQ(DabNameValue(DabDictGet(meta, DUAtomFromString("Subtype"))), DUAtomFromString("XML"));
  EXPECT_EQ(DabObjGetType(DabDictGet(meta, DUAtomFromString("Filter"))), 0); // stays readable
  DUText got = DDDocGetXAPMetadata(doc);
  EXPECT_EQ(utf8Of(got), kPacket);
  DUTextDestroy(got);
  DDDocClose(doc);
}

TEST(XmpMetadata, StoredPacketsInOtherEncodingsReadAsText)
{
  struct Case {
    std::string stored;
    std::string filter;
    std::string expected;
  };
  // Covers UTF-8 and both UTF-16 byte orders with a mark, which must not appear in the result,
  // then big-endian UTF-16 without one. Strings containing zero bytes need explicit lengths, or
  // they would end at the first zero.
  const Case cases[] = {
      {"\xEF\xBB\xBF<x>\xC3\xA9</x>", "", "<x>\xC3\xA9</x>"},
      {std::string("\xFE\xFF\x00<\x00x\x00>\x00\xE9\x00<", 12), "", "<x>\xC3\xA9<"},
      {std::string("\xFF\xFE<\x00x\x00>\x00\xE9\x00", 10), "", "<x>\xC3\xA9"},
      {std::string("\x00<\x00x\x00>", 6), "", "<x>"},
      // Compressed packets written by other tools.
      {std::string("\x78\x9c\xb3\xa9\xb0\x03\x00\x01\xe5\x00\xf3", 11), "/Filter /FlateDecode",
       "<x>"},
  };
  for (const Case& c : cases) {
    PdfWriter w;
    // The references are written by hand and rely on the order of adding: catalog 1, page tree 2,
    // page 3, metadata stream 4.
    const int catalog = w.add("<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>");
    w.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    w.addStream("/Type /Metadata /Subtype /XML " + c.filter, c.stored);
    const std::string path = makeScratchFolder("xmp-enc") + "/doc.pdf";
    writeFileBytes(path, w.finish(catalog));
    DDDoc doc = openDoc(path);
    DUText got = DDDocGetXAPMetadata(doc);
    EXPECT_EQ(utf8Of(got), c.expected) << c.expected;
    DUTextDestroy(got);
    // Replacing a compressed packet stores it unfiltered.
    DUText packet = textOf("<y/>");
    DDDocSetXAPMetadata(doc, packet);
    // Destroyed before the packet is read back, so the document can't depend on the caller's text.
    DUTextDestroy(packet);
    got = DDDocGetXAPMetadata(doc);
    // A leftover Filter entry would make these plain bytes decode wrongly, so this also covers the
    // compressed case.
    EXPECT_EQ(utf8Of(got), "<y/>");
    DUTextDestroy(got);
    DDDocClose(doc);
  }
}

} // namespace
