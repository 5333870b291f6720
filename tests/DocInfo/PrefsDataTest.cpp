// The remembered description values and their file.
#include "DocInfo/YDocInfoXMP.h"
#include "xmp/YPrefsData.h"
#include "xmp/YXmpDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Each test starts without the file and leaves none behind.
class PrefsData : public ::testing::Test {
protected:
  // The path takes no argument, so every test works on the same file. A remove that finds no file
  // just returns false, and that result is ignored on purpose here.
  void SetUp() override { QFile::remove(YPrefsData::prefsFilePath()); }
  void TearDown() override { QFile::remove(YPrefsData::prefsFilePath()); }

  // Saves through one object and loads through a second, so what the caller checks has passed
  // through the file and not through the first object's memory. The returned object has already
  // loaded its document, so a test may call saveDoc on it directly.
  static YPrefsData confirm(const YDocInfoXMP& info)
  {
    YPrefsData prefs;
    prefs.createXmlDoc();
    prefs.saveDoc(info);
    YPrefsData again;
    again.createXmlDoc();
    return again;
  }
};

// The count must not exceed the length of the array. A smaller one takes a prefix: values(old16,
// 14) gives k1 to k14.
QStringList values(const char* const* pieces, int count)
{
  QStringList out;
  for (int i = 0; i < count; ++i)
    out.append(QString::fromUtf8(pieces[i]));
  return out;
}

} // namespace

TEST_F(PrefsData, FirstUseIsEmptyAndOneConfirmationWritesTheFile)
{
  YPrefsData prefs;
  EXPECT_TRUE(prefs.createXmlDoc());
  for (const char* name :
       {PREFS_DC_TITLE, PREFS_DC_CREATOR, PREFS_PHOTOSHOT_AUTHORPOS, PREFS_DC_DESC,
        PREFS_PHOTOSHOT_CAPTIONWRITER, PREFS_DC_SUBJECT, PREFS_DC_RIGHTS, PREFS_XAP_RIGHTS_WEB}) {
    // This has to be an ASSERT, because the next line follows the pointer.
    ASSERT_NE(prefs.getItemsByName(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(prefs.getItemsByName(QString::fromLatin1(name))->isEmpty());
  }
  // A name without a remembered list answers null, while a known name with nothing stored answers
  // an empty list. Callers have to tell the two apart.
  EXPECT_EQ(prefs.getItemsByName(QString::fromLatin1(PREFS_DC_FORMAT)), nullptr);

  YDocInfoXMP info;
  info.title = QStringLiteral("One, Two;Three");
  info.author = QStringLiteral("Ann");
  info.creator = QStringLiteral("Tool");
  prefs.saveDoc(info);

  // The file is read with the plain XML tree here, so its structure is checked apart from the way
  // YPrefsData reads it.
  YXmpDocument doc;
  ASSERT_TRUE(doc.createFromFile(YPrefsData::prefsFilePath()));
  EXPECT_EQ(doc.root()->name().toStdString(), "x:xmpmeta");
  const YXmpNodePtr rdf = doc.root()->children().front();
  EXPECT_EQ(rdf->name().toStdString(), "rdf:RDF");
  const YXmpNodePtr description = rdf->children().front();
  EXPECT_EQ(description->name().toStdString(), "rdf:Description");
  QStringList names;
  for (const YXmpNodePtr& element : description->children())
    names.append(element->name());
  // Empty fields leave no element behind. The author field lands under PREFS_DC_CREATOR, and the
  // creator field, here "Tool", under PREFS_XAP_TOOL.
  EXPECT_EQ(names,
            (QStringList{QString::fromLatin1(PREFS_DC_TITLE), QString::fromLatin1(PREFS_DC_CREATOR),
                         QString::fromLatin1(PREFS_XAP_TOOL)}));

  // Pieces are written untrimmed; reading trims text nodes.
  QFile file(YPrefsData::prefsFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("<rdf:li> Two</rdf:li>"));
  YPrefsData again;
  again.createXmlDoc();
  EXPECT_EQ(again.tilteItems(),
            (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
  EXPECT_EQ(again.authorItems(), QStringList{QStringLiteral("Ann")});
}

TEST_F(PrefsData, NewValuesComeFirstAndListsKeepSixteen)
{
  const char* old16[] = {"k1", "k2",  "k3",  "k4",  "k5",  "k6",  "k7",  "k8",
                         "k9", "k10", "k11", "k12", "k13", "k14", "k15", "k16"};
  YDocInfoXMP first;
  first.author = QStringLiteral("B;A;C");
  first.subject = values(old16, 16).join(u';');
  // Seventeen pieces: only the first 16 are kept.
  first.copyrightURL = QStringLiteral("u1,u2,u3,u4,u5,u6,u7,u8,u9,u10,u11,u12,u13,u14,u15,u16,u17");
  YPrefsData read = confirm(first);
  // Pieces confirmed together keep the order they were typed in.
  EXPECT_EQ(read.authorItems().join(u'|').toStdString(), "B|A|C");
  EXPECT_EQ(read.urlItems().size(), 16);
  EXPECT_EQ(read.urlItems().last().toStdString(), "u16");

  YDocInfoXMP second;
  second.author = QStringLiteral("A");
  second.subject = QStringLiteral("n1;n2");
  second.title = QStringLiteral("Late");
  // This object loaded the lists of the first save, so the new pieces are joined to them. "A" was
  // second in B, A, C and moves to the front without being doubled.
  read.saveDoc(second);
  YPrefsData after;
  after.createXmlDoc();
  EXPECT_EQ(after.authorItems().join(u'|').toStdString(), "A|B|C");
  QStringList keywords{QStringLiteral("n1"), QStringLiteral("n2")};
  // Two new keywords before sixteen old ones make eighteen, so the last two, k15 and k16, fall off
  // the end.
  keywords += values(old16, 14);
  EXPECT_EQ(after.keywordsItems(), keywords);
  // A field empty at first gains its element later.
  EXPECT_EQ(after.tilteItems(), QStringList{QStringLiteral("Late")});
  EXPECT_EQ(after.urlItems().size(), 16);
}

TEST_F(PrefsData, NamesMatchWithoutRegardToCase)
{
  // The prefix must stay as declared; the rest changes case.
  const QString name = QString::fromLatin1(PREFS_DC_CREATOR);
  // One past the colon, so left() keeps the prefix with its colon and mid() gives the local name
  // alone.
  const qsizetype colon = name.indexOf(u':') + 1;
  const QString lower = name.left(colon) + name.mid(colon).toUpper();
  QFile file(YPrefsData::prefsFilePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The marker %1 stands twice, and arg() fills both, so the start and end tags match.
  file.write(
      QStringLiteral(
          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
          "<rdf:Description xmlns:FileInfoLibPrefs=\"urn:p\"><%1><rdf:Seq><rdf:li>Old</rdf:li>"
          "</rdf:Seq></%1></rdf:Description></rdf:RDF></x:xmpmeta>")
          .arg(lower)
          .toUtf8());
  // Closing flushes the text to disk before YPrefsData opens the same path.
  file.close();
  YPrefsData prefs;
  prefs.createXmlDoc();
  EXPECT_EQ(prefs.authorItems(), QStringList{QStringLiteral("Old")});
  YDocInfoXMP info;
  info.author = QStringLiteral("New");
  prefs.saveDoc(info);
  YPrefsData again;
  again.createXmlDoc();
  EXPECT_EQ(again.authorItems(), (QStringList{QStringLiteral("New"), QStringLiteral("Old")}));
  ASSERT_TRUE(again.prefsDoc()->root());
  // The path runs from the root through rdf:RDF to rdf:Description. One child there means that
  // saving reused the upper-case element and did not add a second one in the usual spelling.
  EXPECT_EQ(again.prefsDoc()->root()->children().front()->children().front()->childCount(), 1u);
}

TEST_F(PrefsData, SplitCutsAtCommaAndSemicolonWithoutTrimming)
{
  // Separators at the ends or in a row give no empty pieces, while the space before "b" stays.
  EXPECT_EQ(YPrefsData::splitValue(QStringLiteral(";;a, b;;c;")),
            (QStringList{QStringLiteral("a"), QStringLiteral(" b"), QStringLiteral("c")}));
  EXPECT_TRUE(YPrefsData::splitValue(QStringLiteral(",;")).isEmpty());
}
