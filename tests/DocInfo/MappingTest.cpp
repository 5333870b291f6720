// The description record read from and written into the XMP tree, the
// reconciliation with the Info side, custom properties, PDF/A and dates.
#include "Common/TimeConv.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocInfoXMP.h"
#include "DocInfoTestEnv.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YDocInfoMapping.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// The prefixes that the bodies in this file may use. A body with another prefix, such as pdfaid,
// needs its own declaration.
const QString kDeclarations =
    QStringLiteral("xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                   "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                   "xmlns:xmpRights=\"http://ns.adobe.com/xap/1.0/rights/\" "
                   "xmlns:pdfx=\"http://ns.adobe.com/pdfx/1.3/\"");

// Uses EXPECT because ASSERT returns without a value and so works only in void functions. A body
// that fails to parse is reported, and the test goes on with the model.
std::shared_ptr<YAdditionalData> model(const QString& body)
{
  auto m = std::make_shared<YAdditionalData>();
  EXPECT_TRUE(m->setXmpString(packetWith(kDeclarations, body)));
  return m;
}

// Saves, re-reads the written packet and derives its record.
std::shared_ptr<YDocInfoXMP> reread(YAdditionalData& m)
{
  // Has to come first, as getXmlScript() is then read for the packet just written. The second
  // model parses that text from scratch, so a change that never left the first tree would be
  // missing.
  m.saveData();
  YAdditionalData again;
  EXPECT_TRUE(again.setXmpString(m.getXmlScript()));
  return again.genearteDocInfo();
}

} // namespace

TEST(XmpMapping, ReadsAndWritesTheDescriptionFields)
{
  auto m = model(QStringLiteral(
      "<dc:creator><rdf:Seq><rdf:li>A</rdf:li><rdf:li>B</rdf:li></rdf:Seq></dc:creator>"
      "<dc:title>Simple</dc:title>"
      "<xmpRights:Marked>True</xmpRights:Marked>"
      "<xmp:CreatorTool>Tool</xmp:CreatorTool>"));
  const std::shared_ptr<YDocInfoXMP> info = m->genearteDocInfo();
  // The items of the creator list are joined with ";", so A and B become "A;B".
  EXPECT_EQ(info->author.toStdString(), "A;B");
  EXPECT_EQ(info->title.toStdString(), "Simple");
  EXPECT_EQ(info->copyrightStatus, 1);
  EXPECT_EQ(info->creator.toStdString(), "Tool");
  // The simple title became an Alt with one default-language item.
  const QString script = (m->saveData(), m->getXmlScript());
  EXPECT_TRUE(script.contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">Simple</rdf:li>")))
      << script.toStdString();

  info->author = QStringLiteral("A;B;C");
  info->title = QStringLiteral("Titled");
  // The packet said True, which read as 1. Writing 0 shows that an existing value is replaced and
  // not just added when missing.
  info->copyrightStatus = 0;
  // Only puts the record into the tree; reread() does the saving.
  ASSERT_TRUE(m->setDocInfoToXML(info));
  const std::shared_ptr<YDocInfoXMP> back = reread(*m);
  EXPECT_EQ(back->author.toStdString(), "A;B;C");
  EXPECT_EQ(back->title.toStdString(), "Titled");
  EXPECT_EQ(back->copyrightStatus, 0);
  // Never changed in the record, so it has to survive the write as it was.
  EXPECT_EQ(back->creator.toStdString(), "Tool");
}

// The last argument of assignDocInfoToXMP chooses the rule. With 0 the Info side is copied over
// regardless of dates; with 1 the modification dates decide whether anything happens. The result
// is 1 when the sides were reconciled and 0 when they were left alone.
TEST(XmpMapping, ReconcilingFollowsTheNewerFlag)
{
  YDocInfoXMP x;
  YDocInfoDesc i;
  x.title = QStringLiteral("XMP title");
  // Flag off: the Info side wins, also when empty.
  EXPECT_EQ(assignDocInfoToXMP(&x, &i, 0), 1);
  EXPECT_TRUE(x.title.isEmpty());

  // Flag on: nothing without an Info modification date or when XMP is newer.
  x.title = QStringLiteral("XMP title");
  EXPECT_EQ(assignDocInfoToXMP(&x, &i, 1), 0);
  i.modifyData = QStringLiteral("2020-01-02 03:04:05");
  // XMP from 2021 against Info from 2020: the XMP side is newer, so neither record is touched.
  x.modifyData = QStringLiteral("2021-01-01 00:00:00");
  EXPECT_EQ(assignDocInfoToXMP(&x, &i, 1), 0);
  // Info strictly newer: an empty Info text takes the XMP text.
  x.modifyData = QStringLiteral("2019-01-01 00:00:00");
  EXPECT_EQ(assignDocInfoToXMP(&x, &i, 1), 1);
  // Here the text flows the other way: the Info side is newer, but its title is empty, so it is
  // filled and the XMP title stays.
  EXPECT_EQ(i.title.toStdString(), "XMP title");
  EXPECT_EQ(x.title.toStdString(), "XMP title");

  YDocInfoDesc back;
  // The fields have different names on the two sides: desc in the XMP record is subject in the
  // Info record.
  x.desc = QStringLiteral("about");
  EXPECT_TRUE(assignXMPToDocInfo(&back, &x));
  EXPECT_EQ(back.subject.toStdString(), "about");
  // The result tells whether anything changed. The first call already copied the text, so the same
  // call now finds no difference.
  EXPECT_FALSE(assignXMPToDocInfo(&back, &x));
}

TEST(XmpMapping, CustomPropertiesSurviveSaveAndReread)
{
  // This property is not in the new array and has to vanish, since setCustomArray() replaces the
  // whole group.
  auto m = model(QStringLiteral("<pdfx:Old>gone</pdfx:Old>"));
  m->setCustomArray(
      {std::make_shared<YDocInfoCustomKey>(QStringLiteral("Project Name"), QStringLiteral("Blue")),
       std::make_shared<YDocInfoCustomKey>(QStringLiteral("Größe"), QStringLiteral("L"))});
  m->saveData();
  const QString script = m->getXmlScript();
  EXPECT_FALSE(script.contains(QStringLiteral("Old")));
  YAdditionalData again;
  ASSERT_TRUE(again.setXmpString(script));
  const auto custom = again.getCustomArray();
  ASSERT_EQ(custom.size(), 2u);
  EXPECT_EQ(custom[0]->key, QStringLiteral("Project Name"));
  EXPECT_EQ(custom[0]->value, QStringLiteral("Blue"));
  EXPECT_EQ(custom[1]->key, QStringLiteral("Größe"));

  again.setCustomArray({});
  EXPECT_TRUE(again.getCustomArray().empty());
}

// A document may carry a hundred thousand Info keys; the dialogs hand them
// all to the model and must stay responsive (this took over a minute).
TEST(XmpMapping, ManyCustomKeysTakeLinearWorkAndARepeatReusesItsProperty)
{
  // Enough keys to expose a search through all earlier ones for each new key: about 100000 *
  // 100000 / 2, or 5 billion comparisons.
  constexpr int kKeys = 100000;
  std::vector<YDocInfoCustomKeyPtr> custom;
  for (int i = 0; i < kKeys; ++i)
    custom.push_back(std::make_shared<YDocInfoCustomKey>(QStringLiteral("Key%1").arg(i),
                                                         QStringLiteral("Value %1").arg(i)));
  // Repeats a key that is already in the list. Its property is reused: the count stays 100000, and
  // the entry keeps its place at index 7 but takes the later value.
  custom.push_back(
      std::make_shared<YDocInfoCustomKey>(QStringLiteral("Key7"), QStringLiteral("again")));
  auto m = model(QStringLiteral("<pdfx:Old>gone</pdfx:Old>"));
  QElapsedTimer timer;
  // Started after the list is built, so only storing and reading back count against the limit.
  timer.start();
  m->setCustomArray(custom);
  const auto back = m->getCustomArray();
  EXPECT_LT(timer.elapsed(), 5000);
  ASSERT_EQ(back.size(), static_cast<size_t>(kKeys));
  EXPECT_EQ(back[0]->key, QStringLiteral("Key0"));
  EXPECT_EQ(back[7]->value, QStringLiteral("again"));
  EXPECT_EQ(back[kKeys - 1]->key, QStringLiteral("Key%1").arg(kKeys - 1));

  YDocInfo info;
  timer.restart();
  EXPECT_EQ(info.setCustom_(back), 1);
  // The same pairs in another order are no change, hence the 0 below; setCustom_ returns 1 only
  // when the content differs.
  std::vector<YDocInfoCustomKeyPtr> reversed(back.rbegin(), back.rend());
  EXPECT_EQ(info.setCustom_(reversed), 0);
  // The last entry of the reversed list is Key0. It is replaced by a new object because the
  // pointers are shared with back, and editing the old one would change that list too.
  reversed.back() =
      std::make_shared<YDocInfoCustomKey>(QStringLiteral("Key0"), QStringLiteral("x"));
  EXPECT_EQ(info.setCustom_(reversed), 1);
  EXPECT_LT(timer.elapsed(), 5000);
}

TEST(XmpMapping, PdfaIdentificationAndCreatorTool)
{
  auto m = model(QString());
  int32_t part = 0;
  QString conformance;
  EXPECT_FALSE(m->hasPDFA());
  m->setPDFA(1, "B");
  m->setCreatorTool(QStringLiteral("Converter"));
  // reread() also saves m, so the script fetched below already contains the identification.
  const std::shared_ptr<YDocInfoXMP> info = reread(*m);
  EXPECT_EQ(info->creator.toStdString(), "Converter");
  YAdditionalData again;
  ASSERT_TRUE(again.setXmpString(m->getXmlScript()));
  EXPECT_TRUE(again.hasPDFA());
  EXPECT_TRUE(again.getPDFAID(&part, conformance));
  EXPECT_EQ(part, 1);
  EXPECT_EQ(conformance.toStdString(), "B");

  // A part without a conformance level is not a complete identification, so getPDFAID() reports
  // failure.
  YAdditionalData partOnly;
  ASSERT_TRUE(partOnly.setXmpString(
      packetWith(QStringLiteral("xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\""),
                 QStringLiteral("<pdfaid:part>2</pdfaid:part>"))));
  EXPECT_FALSE(partOnly.getPDFAID(&part, conformance));
}

TEST(XmpMapping, DatesRoundTripInEveryTimeZone)
{
  // POSIX zone strings count westwards, so the sign is the opposite of the one in the date:
  // "IST-5:30" lies east of UTC and gives "+05:30".
  struct Zone {
    const char* tz;
    const char* offset;
  } zones[] = {
      {"UTC0", "+00:00"},     {"IST-5:30", "+05:30"}, {"NST3:30", "-03:30"},
      {"NPT-5:45", "+05:45"}, {"EST5", "-05:00"},     {"ACST-9:30", "+09:30"},
  };
  for (const Zone& zone : zones) {
    ScopedTimeZone tz(zone.tz);
    // The display form carries no zone, so the offset in the XMP date has to come from the zone
    // set for this round.
    const QString display = QStringLiteral("2020-01-02 03:04:05");
    const QString xmpDate = convertLocalTimeToXmpTime(display);
    EXPECT_EQ(xmpDate.toStdString(), std::string("2020-01-02T03:04:05") + zone.offset) << zone.tz;

    // Through the tree: written as xmp:CreateDate and read back as shown.
    auto m = model(QString());
    auto info = m->genearteDocInfo();
    info->createData = display;
    m->setDocInfoToXML(info);
    EXPECT_EQ(reread(*m)->createData, display) << zone.tz;

    // A packet date with its own zone shows in local time.
    auto dated = model(QStringLiteral("<xmp:ModifyDate>2020-01-02T12:00:00Z</xmp:ModifyDate>"));
    // The same moment reads differently in each zone: 12:00 UTC shows as 17:30 at +05:30 and as
    // 07:00 at -05:00.
    EXPECT_EQ(dated->genearteDocInfo()->modifyData,
              QDateTime(QDate(2020, 1, 2), QTime(12, 0), Qt::UTC)
                  .toLocalTime()
                  .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        << zone.tz;
  }
  // A text that is not a date gives an empty result and not a made-up time.
  EXPECT_TRUE(convertLocalTimeToXmpTime(QStringLiteral("not a date")).isEmpty());
}

TEST(XmpMapping, TimeTextsParseByFixedPlaces)
{
  _t_DUTimeRec record{};
  ASSERT_TRUE(ASTimeFromString(QStringLiteral("2020-01-02T03:04:05-03:30"), &record));
  // The offset is counted in half hours: -03:30 is -7, and +05:30 further down is 11. The hour
  // stays as written and is not moved to UTC.
  EXPECT_EQ(record.gmtOffset, -7);
  EXPECT_EQ(record.hour, 3);
  EXPECT_FALSE(ASTimeFromString(QStringLiteral("2020-13-02T03:04:05"), &record));
  // This form needs a time after the date, unlike the PDF form below, which may stop early.
  EXPECT_FALSE(ASTimeFromString(QStringLiteral("2020-01-02"), &record));
  ASSERT_EQ(ASTimeFromPDFTime(QStringLiteral("D:20200102030405+05'30'"), &record), 1);
  EXPECT_EQ(record.gmtOffset, 11);
  // A date may stop after any part.
  ASSERT_EQ(ASTimeFromPDFTime(QStringLiteral("D:2020010203"), &record), 1);
  EXPECT_EQ(record.hour, 3);
  // The record still held minute 4 from the parse before, so 0 shows that parts missing from the
  // text are reset.
  EXPECT_EQ(record.minute, 0);

  // An empty second time gives false and an empty first time gives true. Equal times count as
  // later, while a first time just one second earlier does not.
  EXPECT_FALSE(IsTimeStringLater(QStringLiteral("2020-01-01 00:00:00"), QString()));
  EXPECT_TRUE(IsTimeStringLater(QString(), QStringLiteral("2020-01-01 00:00:00")));
  EXPECT_TRUE(IsTimeStringLater(QStringLiteral("2020-01-01 00:00:00"),
                                QStringLiteral("2020-01-01 00:00:00")));
  EXPECT_FALSE(IsTimeStringLater(QStringLiteral("2019-12-31 23:59:59"),
                                 QStringLiteral("2020-01-01 00:00:00")));
}
