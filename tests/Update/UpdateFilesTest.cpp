// The setting file and the update description.
#include "UpdateTestSupport.h"

#include "Update/UpdateUtil/YTools.h"
#include "Update/UpdateUtil/YUpdateContext.h"
#include "Update/UpdateUtil/YUpdateSetting.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace updatetest;

namespace {

// Writes small XML files into a temporary folder and loads them through YUpdateSetting, the
// manager's saved state, and YUpdateContext, the description fetched from the server. The setting
// tests cover a round trip, missing attributes and broken files; the description tests cover the
// choice of notes by language and the refusal of invalid input. This helper wraps a package body
// and its attributes in an otherwise valid description, so a case differs from a good file only in
// what it passes. loadContext() then writes that text to disk and loads it.
QString
context(const QString& packageBody,
        const QString& packageAttributes = QStringLiteral("Version=\"9.0.1\" MinVersion=\"9.0.0\""))
{
  return QStringLiteral("<?xml version=\"1.0\"?><Update ID=\"Vestrail Tessarin for Linux\">"
                        "<Host>https://updates.test/pkg/</Host><Package %1>%2</Package></Update>")
      .arg(packageAttributes, packageBody);
}

class UpdateFiles : public ::testing::Test {
protected:
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Overwrites the same file on each call, so one YUpdateContext can be loaded repeatedly and then
  // checked for what survived a refused load.
  bool loadContext(const QString& xml, YUpdateContext& into)
  {
    writeFile(path("UpdateContext.xml"), xml.toUtf8());
    return into.LoadFile(path("UpdateContext.xml"));
  }
  QTemporaryDir dir;
};

} // namespace

TEST_F(UpdateFiles, SettingIsWrittenInItsOrderAndReadsBackWithSizesOfTwoGigabytesAndMore)
{
  YUpdateSetting setting;
  // This call also fixes the path: SaveFile() below takes none and writes this same file.
  ASSERT_TRUE(setting.LoadFile(path("UpdateSetting.xml"))); // no file: the template
  EXPECT_TRUE(setting.m_sHost.isEmpty());
  EXPECT_EQ(setting.m_cPackage.dwSize, 0u);
  setting.m_sHost = QStringLiteral("https://updates.test/pkg/");
  setting.m_cPackage.sName = QStringLiteral("Tessarin-9.0.1.tar.gz");
  setting.m_cPackage.cVersion.SetFromString(QStringLiteral("9.0.1"));
  // Lies above the 32-bit limit of 4,294,967,295; a size cut to 32 bits would come back as
  // 705,032,704.
  setting.m_cPackage.dwSize = 5'000'000'000ull;
  setting.m_cPackage.sHash = QStringLiteral("ABCDEF");
  setting.m_cPackage.sSha256 = QStringLiteral("0123");
  setting.m_cPackage.tLastTime = 1'700'000'000;
  setting.m_cPackage.tAlertTime = 1'600'000'000;
  setting.m_cPackage.cNewest.SetFromString(QStringLiteral("10.0.0"));
  ASSERT_TRUE(setting.SaveFile());

  // Reads the file with Qt's own reader instead of LoadFile, so a wrong name or order that saving
  // and loading shared would still show up.
  QXmlStreamReader xml(readFile(path("UpdateSetting.xml")));
  QStringList elements, attributes;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    elements << xml.name().toString();
    if (xml.name() == QLatin1String("Package")) {
      for (const auto& a : xml.attributes())
        attributes << a.name().toString() + QLatin1Char('=') + a.value().toString();
    }
  }
  EXPECT_EQ(elements, (QStringList{"Update", "Host", "Package"}));
  // The list is compared in order, so a moved attribute fails as well as a missing one. Both times
  // are expected through UTC2String, which tests that each attribute holds the right time, not how
  // the text is formed.
  EXPECT_EQ(attributes,
            (QStringList{"Name=Tessarin-9.0.1.tar.gz", "Version=9.0.1", "Size=5000000000",
                         "Hash=ABCDEF", "LastTime=" + YTools::UTC2String(1'700'000'000),
                         "AlertTime=" + YTools::UTC2String(1'600'000'000), "Newest=10.0.0",
                         "Sha256=0123"}));

  YUpdateSetting read;
  ASSERT_TRUE(read.LoadFile(path("UpdateSetting.xml")));
  EXPECT_EQ(read.m_sHost, setting.m_sHost);
  EXPECT_EQ(read.m_cPackage.dwSize, 5'000'000'000ull);
  EXPECT_EQ(read.m_cPackage.tLastTime, 1'700'000'000);
  EXPECT_EQ(read.m_cPackage.tAlertTime, 1'600'000'000);
  EXPECT_EQ(read.m_cPackage.cNewest.m_major, 10);
  EXPECT_EQ(read.m_cPackage.sSha256, QStringLiteral("0123"));
}

TEST_F(UpdateFiles, SettingKeepsFieldsOfMissingAttributesAndRefusesBrokenFiles)
{
  writeFile(path("UpdateSetting.xml"),
            "<Other><Host>h</Host><Package Size=\"123456789\" LastTime=\"2024-3-1 8:00:00\"/>"
            "</Other>");
  YUpdateSetting setting;
  setting.m_cPackage.sName = QStringLiteral("kept");
  // Starts at 5 so that the 0 expected below proves LastTime was read and replaced, unlike the
  // absent Name, whose field keeps its old value.
  setting.m_cPackage.tLastTime = 5;
  ASSERT_TRUE(setting.LoadFile(path("UpdateSetting.xml"))); // the root's name is not compared
  EXPECT_EQ(setting.m_cPackage.dwSize, 123456789u);
  EXPECT_EQ(setting.m_cPackage.sName, QStringLiteral("kept"));
  EXPECT_EQ(setting.m_cPackage.tLastTime, 0); // 17 characters read as 0

  YVersion installed;
  installed.SetFromString(QStringLiteral("9.0.0"));
  setting.m_cPackage.cNewest.SetFromString(QStringLiteral("10.1"));
  // Fills only versions that are unset: the file gave no Version, so the package takes 9.0.0,
  // while the newest version 10.1 set just above stays.
  setting.SetDefaultVersion(installed);
  EXPECT_EQ(setting.m_cPackage.cVersion.m_version, QStringLiteral("9.0.0"));
  EXPECT_EQ(setting.m_cPackage.cNewest.m_version, QStringLiteral("10.1"));

  // In order: no Host, no Package, a document that ends early, and a document type that declares
  // an entity used in Host.
  for (const char* broken :
       {"<Update><Package/></Update>", "<Update><Host/></Update>", "<Update><Host>",
        "<!DOCTYPE Update [<!ENTITY e \"x\">]>"
        "<Update><Host>&e;</Host><Package/></Update>"}) {
    writeFile(path("UpdateSetting.xml"), broken);
    EXPECT_FALSE(setting.LoadFile(path("UpdateSetting.xml"))) << broken;
  }
}

TEST_F(UpdateFiles, DescriptionPicksNotesByLanguageWithEnglishAsFallback)
{
  YUpdateContext description;
  ASSERT_TRUE(loadContext(
      context(QStringLiteral(
          "<x64 Name=\"p.tgz\" Hash=\"AA\" Sha256=\"bb\" Size=\"3000000000\"/>"
          "<ReleaseNote><Release>https://skipped</Release></ReleaseNote>"
          "<ReleaseNote Language=\"DEU\" Version=\"9.0.1\"><Release>https://de1</Release>"
          "</ReleaseNote>"
          "<ReleaseNote Language=\"DEU\" Version=\"9.0.1\"><Release>https://de2</Release>"
          "</ReleaseNote>"
          "<ReleaseNote Language=\"ENU\" Version=\"9.0.1\"><Release>https://en</Release>"
          "</ReleaseNote>"
          "<ReleaseNote Language=\"FRA\" Version=\"9.0.1\"/>"
          "<Newest Language=\"DEU\" Version=\"10.0\"><Release>https://new-de</Release></Newest>")),
      description));
  EXPECT_EQ(description.m_sID, QStringLiteral("Vestrail Tessarin for Linux"));
  EXPECT_EQ(description.m_sHost, QStringLiteral("https://updates.test/pkg/"));
  const auto& package = description.GetPackage(QStringLiteral("ENU"));
  // Exceeds 2,147,483,647, the largest signed 32-bit value, so the size must be held in 64 bits.
  EXPECT_EQ(package.patchDMG.dwSize, 3'000'000'000ll);
  EXPECT_EQ(package.patchDMG.sSha256, QStringLiteral("bb"));
  EXPECT_EQ(package.releaseNotes.size(), 4); // the one without attributes is skipped

  struct Case {
    const char* language;
    const char* release; // null: no entry
  } notes[] = {{"DEU", "https://de1"}, {"JPN", "https://en"}, {"deu", "https://en"}, {"FRA", ""}};
  // DEU has two notes and the first wins. JPN has none and falls back to ENU, and so does "deu",
  // because the language is matched by case. FRA has an entry without a Release, so it yields an
  // empty address instead of the fallback.
  for (const Case& c : notes) {
    const auto* note = description.GetReleaseNote(QString::fromLatin1(c.language));
    ASSERT_NE(note, nullptr) << c.language;
    EXPECT_EQ(note->sRelease, QString::fromLatin1(c.release)) << c.language;
  }
  EXPECT_EQ(description.GetNewest(QStringLiteral("JPN")), nullptr); // no "ENU" newest
  ASSERT_NE(description.GetNewest(QStringLiteral("DEU")), nullptr);
  EXPECT_EQ(description.GetNewest(QStringLiteral("DEU"))->cVersion.m_major, 10);
}

TEST_F(UpdateFiles, InvalidDescriptionsAreRefusedAndLeaveTheRecordAsItWas)
{
  YUpdateContext description;
  // Loads a valid description first, so that each refusal below can be checked against a known
  // name; a loader that filled the record while parsing would lose "kept.tgz".
  ASSERT_TRUE(loadContext(context(QStringLiteral("<x64 Name=\"kept.tgz\"/>")), description));
  const QString x64 = QStringLiteral("<x64 Name=\"other.tgz\"/>");
  // In order: a minimum version of 0.0, a version of one part, no x64 element, an empty Host, no
  // children, a document cut short, a document type naming an external DTD, and an oversized text.
  // The last is well formed, as spaces may follow the root; its 2 << 20 = 2,097,152 extra
  // characters alone are the reason to refuse it.
  const QString refused[] = {
      context(x64, QStringLiteral("Version=\"9.0.1\" MinVersion=\"0.0\"")),
      context(x64, QStringLiteral("Version=\"9\" MinVersion=\"9.0\"")),
      context(QString(), QStringLiteral("Version=\"9.0.1\" MinVersion=\"9.0\"")),
      QStringLiteral("<Update ID=\"x\"><Host></Host><Package Version=\"9.1\" MinVersion=\"9.0\">"
                     "<x64/></Package></Update>"),
      QStringLiteral("<Update ID=\"x\"/>"),
      QStringLiteral("<Update ID=\"x\"><Host>h</Host><Package Version=\"9.1\">"),
      QStringLiteral("<!DOCTYPE Update SYSTEM \"http://127.0.0.1:9/x.dtd\"><Update ID=\"x\">"
                     "<Host>h</Host><Package Version=\"9.1\" MinVersion=\"9.0\"><x64/></Package>"
                     "</Update>"),
      context(x64) + QString(2 << 20, QLatin1Char(' ')),
  };
  for (const QString& xml : refused) {
    // Only the first 200 characters go into the failure text, which keeps the two-megabyte case
    // from flooding the output.
    EXPECT_FALSE(loadContext(xml, description)) << xml.left(200).toStdString();
    EXPECT_EQ(description.m_package.patchDMG.sName, QStringLiteral("kept.tgz"));
  }
}
