// The document-information model over real engine documents, with the XMP
// packets kept by the fake access.
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YuDocInfo.h"
#include "DocInfoTestEnv.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"

#include <folvane/folvane.h>

#include <QDateTime>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// The documents are real, but the XMP packets and the question of which documents are shown are
// answered by the fake. A test can therefore change either one and look at a packet after a write.
class DocInfoModel : public testing::Test {
protected:
  DDDoc open(const std::string& info, const QString& packet = QString())
  {
    DDDoc doc = openPdf(writePdf(scratchFile("d.pdf"), info));
    EXPECT_TRUE(doc);
    docs_.push_back(doc);
    // The document has to be registered as shown, because the look-ups find nothing for one that
    // is not. The packet is set even when empty.
    fake_.shown.insert(doc);
    fake_.packets[doc] = packet;
    return doc;
  }
  void TearDown() override
  {
    for (DDDoc doc : docs_) {
      YuResetAdditionalDataInPDDoc(doc);
      DDDocClose(doc);
    }
  }
  // This answers the engine's type number, where 0 means the key is absent, 1 an integer and 4 a
  // name.
  static int32_t infoType(DDDoc doc, const char* key)
  {
    return DabObjGetType(DabDictGet(DabDocGetInfoDict(DDDocGetDabDoc(doc)), DUAtomFromString(key)));
  }

  // The fake is declared before the object that installs it, so it is built first and destroyed
  // last. TearDown runs before either is destroyed, so the documents are closed with the fake
  // still in place.
  FakeDocAccess fake_;
  ScopedDocAccess scoped_{&fake_};
  std::vector<DDDoc> docs_;
};

const QString kDc = QStringLiteral("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"");

} // namespace

// A date without an offset is shown as written in every zone; one with an offset is converted to
// local time. For 03:04:05 at +05'45', the UTC zone shows 21:19:05 of the day before.
TEST_F(DocInfoModel, DatesShowAsWrittenOrInLocalTime)
{
  DDDoc doc = open("/CreationDate (D:20200102030405) /ModDate (D:20200102030405+05'45')");
  DDDoc odd = open("/CreationDate (D:2020) /ModDate (2020/01/02 10:00)");
  // In these zone strings the sign is reversed: IST-5:30 lies east of UTC and NST3:30 west of it.
  const char* zones[] = {"UTC0", "IST-5:30", "NST3:30", "NPT-5:45"};
  for (const char* zone : zones) {
    ScopedTimeZone tz(zone);
    EXPECT_EQ(YDocInfo::getDocDataString(doc, 'C', false).toStdString(), "2020-01-02 03:04:05")
        << zone;
    // The offset of 20700 seconds is 5 hours and 45 minutes, the same as in the ModDate above.
    const QString expected = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 20700)
                                 .toLocalTime()
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(YDocInfo::getDocDataString(doc, 'M', false), expected) << zone;
  }
  {
    // The zone has the same offset as the date, so local time and written time are equal.
    ScopedTimeZone tz("NPT-5:45");
    EXPECT_EQ(YDocInfo::getDocDataString(doc, 'M', true).toStdString(), "2020-01-02 03:04:05");
  }
  // A date may stop after the year.
  EXPECT_EQ(YDocInfo::getDocDataString(odd, 'C', true).toStdString(), "2020-01-01 00:00:00");
  // Text that is not in the PDF date form is passed through with its slashes turned into hyphens,
  // and no seconds are made up.
  EXPECT_EQ(YDocInfo::getDocDataString(odd, 'M', false).toStdString(), "2020-01-02 10:00");
}

// The title is in both places with different text, and the packet wins. Author, subject and
// producer are missing from the packet, so Info fills them in one by one.
TEST_F(DocInfoModel, ReadsTheDescriptionPreferringXmp)
{
  DDDoc doc =
      open("/Title (Info Title) /Author (Info Author) /Subject (Info Subject) "
           "/Producer (Info Producer)",
           packetWith(kDc, QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"
                                          "XMP Title</rdf:li></rdf:Alt></dc:title>")));
  YDocInfo info;
  info.initDocInfo(doc);
  const YDocInfoDesc& d = *info.desc();
  EXPECT_EQ(d.title.toStdString(), "XMP Title");
  EXPECT_EQ(d.author.toStdString(), "Info Author");
  EXPECT_EQ(d.subject.toStdString(), "Info Subject");
  EXPECT_EQ(d.producer.toStdString(), "Info Producer");
  EXPECT_EQ(d.pathName.toStdString(), "/shown/file.pdf");
  EXPECT_EQ(d.version.toStdString(), "1.7");
  EXPECT_EQ(d.numofPages, 1u);
  EXPECT_GT(d.fileSize, 0u);
  // No security: the summary stays fresh.
  EXPECT_TRUE(info.security()->equal(YDocInfoSecurity()));

  // A document no viewer document shows reads nothing from the look-ups.
  fake_.shown.erase(doc);
  YDocInfo hidden;
  hidden.initDocInfo(doc);
  EXPECT_TRUE(hidden.desc()->title.isEmpty());
}

// No document is needed, since the setters compare only with what the model holds.
TEST_F(DocInfoModel, ChangesAreDetectedByTheEditableFieldsOnly)
{
  YDocInfo info;
  auto same = info.desc()->clone();
  // The creator and the modification date cannot be edited, so a difference in them alone is no
  // change.
  same->creator = QStringLiteral("other creator");
  same->modifyData = QStringLiteral("2020-01-01 00:00:00");
  EXPECT_EQ(info.setDescription_(same), 0);
  auto changed = info.desc()->clone();
  changed->baseUrl = QStringLiteral("http://example.org/");
  EXPECT_EQ(info.setDescription_(changed), 1);

  const auto a = std::make_shared<YDocInfoCustomKey>(QStringLiteral("a"), QStringLiteral("1"));
  const auto b = std::make_shared<YDocInfoCustomKey>(QStringLiteral("b"), QStringLiteral("2"));
  EXPECT_EQ(info.setCustom_({a, b}), 1);
  // Entries are compared by value and without regard to order.
  EXPECT_EQ(info.setCustom_({b->clone(), a->clone()}), 0);
  // As long, each equal to some entry: unchanged even with a repeat.
  EXPECT_EQ(info.setCustom_({a, a}), 0);
  // A different number of entries is enough to count as a change.
  EXPECT_EQ(info.setCustom_({a}), 1);
}

// An edit must reach both Info and the packet. As the packet is preferred when reading, an old
// title left there would hide the new one.
TEST_F(DocInfoModel, WritingTheDescriptionKeepsXmpInStep)
{
  DDDoc doc =
      open("/Title (Old) /Author (Someone)",
           packetWith(kDc, QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"
                                          "Old</rdf:li></rdf:Alt></dc:title>")));
  YDocInfo info;
  info.initDocInfo(doc);
  auto edited = info.desc()->clone();
  edited->title = QStringLiteral("New Title");
  // A cleared field removes its key from Info instead of leaving an empty string.
  edited->author.clear();
  edited->baseUrl = QStringLiteral("http://example.org/base/");
  ASSERT_EQ(info.setDescription_(edited), 1);
  info.updateDescriptionToDoc();

  EXPECT_EQ(YuPDDocGetInfo(doc, "Title").toStdString(), "New Title");
  EXPECT_EQ(infoType(doc, "Author"), 0);
  EXPECT_TRUE(fake_.packets[doc].contains(
      QStringLiteral("<rdf:li xml:lang=\"x-default\">New Title</rdf:li>")))
      << fake_.packets[doc].toStdString();

  // A fresh model has to get its values from the document, so this shows what was really written.
  YDocInfo reread;
  reread.initDocInfo(doc);
  EXPECT_EQ(reread.desc()->title.toStdString(), "New Title");
  EXPECT_EQ(reread.desc()->baseUrl.toStdString(), "http://example.org/base/");

  auto noBase = reread.desc()->clone();
  noBase->baseUrl.clear();
  reread.setDescription_(noBase);
  reread.updateDescriptionToDoc();
  // Clearing the base address removes the whole URI entry from the catalog.
  EXPECT_EQ(DabObjGetType(DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("URI"))),
            0);
}

// Writing the list deletes listed keys that are no longer in it. It must not delete keys the user
// never saw, and which keys those are depends on where the list was read from.
TEST_F(DocInfoModel, WritingCustomEntriesLeavesUnseenInfoKeysAlone)
{
  // Custom strings come from Info: other value types are never listed.
  DDDoc doc = open("/Trapped /True /Listed (one) /Count 5 /Flag /Yes", QStringLiteral(""));
  YDocInfo info;
  info.initDocInfo(doc);
  ASSERT_EQ(info.custom().size(), 1u);
  EXPECT_EQ(info.custom()[0]->key.toStdString(), "Listed");
  ASSERT_EQ(info.setCustom_({std::make_shared<YDocInfoCustomKey>(QStringLiteral("Added"),
                                                                 QStringLiteral("two"))}),
            1);
  info.updateCustomToDoc();
  // "Listed" was shown and is missing from the new list, so it goes. The integer and the names
  // were never shown and keep both their place and their type.
  EXPECT_EQ(infoType(doc, "Listed"), 0);
  EXPECT_EQ(YuPDDocGetInfo(doc, "Added").toStdString(), "two");
  EXPECT_EQ(infoType(doc, "Count"), 1);
  EXPECT_EQ(infoType(doc, "Flag"), 4);
  EXPECT_EQ(infoType(doc, "Trapped"), 4);

  // Custom properties from the packet: Info keys it lacks were never shown.
  DDDoc xmpDoc = open("/OnlyInInfo (kept)",
                      packetWith(QStringLiteral("xmlns:pdfx=\"http://ns.adobe.com/pdfx/1.3/\""),
                                 QStringLiteral("<pdfx:Shown>x</pdfx:Shown>")));
  YDocInfo fromXmp;
  // The packet has a custom property, so the list comes from there and "OnlyInInfo" does not
  // appear in it.
  fromXmp.initDocInfo(xmpDoc);
  ASSERT_EQ(fromXmp.custom().size(), 1u);
  EXPECT_EQ(fromXmp.custom()[0]->key.toStdString(), "Shown");
  fromXmp.setCustom_(
      {std::make_shared<YDocInfoCustomKey>(QStringLiteral("Shown"), QStringLiteral("y"))});
  fromXmp.updateCustomToDoc();
  // The unseen key survives, while the edited value goes into Info as well as into the packet.
  EXPECT_EQ(YuPDDocGetInfo(xmpDoc, "OnlyInInfo").toStdString(), "kept");
  EXPECT_EQ(YuPDDocGetInfo(xmpDoc, "Shown").toStdString(), "y");
  YAdditionalData stored;
  // The packet is parsed again separately, so the check does not rely on the model that wrote it.
  ASSERT_TRUE(stored.setXmpString(fake_.packets[xmpDoc]));
  ASSERT_EQ(stored.getCustomArray().size(), 1u);
  EXPECT_EQ(stored.getCustomArray()[0]->value.toStdString(), "y");
}
