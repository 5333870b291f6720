// Making portfolios: the new empty one of the New Portfolio command and one
// made from files on disk.
#include "DVAPI/DVApp.h"
#include "Fixtures.h"
#include "Package/PackageKeys.h"
#include "UIPortfolio/PortfolioCreate.h"
#include "ViewerTestSupport.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// The Collection entry of the catalog is what makes a PDF a portfolio; the tests read its settings
// through this one lookup.
DabObj collectionOf(DDDoc doc)
{
  return DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), atom("Collection"));
}

// Gives an empty string for anything that is not a name, a missing entry included, so a wrong type
// shows up as a failed comparison.
std::string nameOf(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_NAME ? DUAtomGetString(DabNameValue(obj)) : "";
}

double pageWidth(DDDoc doc)
{
  DDPage page = DDDocAcquirePage(doc, 0);
  _t_DUFixedRect box{};
  DDPageGetMediaBox(page, &box);
  // The box is a copy, so the page can be released before the width is worked out.
  DDPageRelease(page);
  return DUFixedToFloat(box.right) - DUFixedToFloat(box.left);
}

// The engine path of a platform path, released with the guard.
struct EnginePath {
  explicit EnginePath(const QString& path) : path(DUPathFromPlatformPath(path.toUtf8().constData()))
  {}
  ~EnginePath() { DUFileSysReleasePath(nullptr, path); }
  DUPathName path;
};

// Global, because the language hook is a plain function pointer and cannot carry the list itself.
QStringList gLanguages;
QStringList scriptedLanguages()
{
  return gLanguages;
}

} // namespace

// Reads the new document's dictionaries directly, entry by entry. The argument decides whether the
// just-created mark is written, which the second, shorter half checks with false.
TEST(PortfolioCreate, ANewPortfolioHasCoverInfoAndAnEmptyCollection)
{
  DDDoc doc = YuCreatePortfolio(true);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(DDDocGetNumPages(doc), 1);
  EXPECT_NEAR(pageWidth(doc), 612, 0.01) << "the English cover";

  const DabObj info = DabDocGetInfoDict(DDDocGetDabDoc(doc));
  const DabObj title = DabDictGet(info, atom("Title"));
  ASSERT_EQ(DabObjGetType(title), DAB_T_STRING) << "Title is present";
  // Starts at -1, so the 0 expected below can only have been set by the call: the title exists but
  // is empty.
  int32_t length = -1;
  DabStringValue(title, &length);
  EXPECT_EQ(length, 0);
  for (const char* key : {"CreationDate", "ModDate", "Creator", "Producer"})
    EXPECT_EQ(DabObjGetType(DabDictGet(info, atom(key))), DAB_T_STRING) << key;

  const DabObj collection = collectionOf(doc);
  EXPECT_EQ(DabIntegerValue(DabDictGet(collection, atom(kPortfolioJustCreatedKey))), 1);
  // T is the tile view of the PDF standard. The sort entry below it orders by the Name field,
  // ascending because A is true.
  EXPECT_EQ(nameOf(DabDictGet(collection, atom("View"))), "T");
  const DabObj sort = DabDictGet(collection, atom("Sort"));
  EXPECT_EQ(nameOf(DabDictGet(sort, atom("S"))), "Name");
  EXPECT_TRUE(DabBooleanValue(DabDictGet(sort, atom("A"))));
  const DabObj root = DabDictGet(collection, atom("Folders"));
  EXPECT_EQ(DabIntegerValue(DabDictGet(root, atom("ID"))), 0);
  EXPECT_FALSE(DabDictKnown(root, atom("Child")));
  const DabObj free = DabDictGet(root, atom("Free"));
  // The free list is a pair giving the range of folder numbers not yet in use. The root folder has
  // taken 0, so the range runs from 1 to 2147483647, the largest signed 32-bit number.
  ASSERT_EQ(DabArrayLength(free), 2);
  EXPECT_EQ(DabIntegerValue(DabArrayGet(free, 0)), 1);
  EXPECT_EQ(DabIntegerValue(DabArrayGet(free, 1)), 2147483647);
  // A lower bound, so further schema entries do not break the test.
  EXPECT_GE(DabDictLength(DabDictGet(collection, atom("Schema"))), 6);
  EXPECT_EQ(
      nameOf(DabDictGet(DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), atom("ViewerPreferences")),
                        atom("Direction"))),
      "L2R");
  DDDocClose(doc);

  doc = YuCreatePortfolio(false);
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(DabDictKnown(collectionOf(doc), atom(kPortfolioJustCreatedKey)));
  DDDocClose(doc);
}

TEST(PortfolioCreate, ALanguageWithoutACoverGetsTheBlankPage)
{
  gLanguages = {QStringLiteral("ja-JP")};
  DVAppSetPreferredLanguagesProc(&scriptedLanguages);
  DDDoc doc = YuCreatePortfolio(true);
  // Taken away right after the one call that needs it and before any assertion can leave the test,
  // so the scripted language does not reach other tests.
  DVAppSetPreferredLanguagesProc(nullptr);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(DDDocGetNumPages(doc), 1);
  DDPage page = DDDocAcquirePage(doc, 0);
  _t_DUFixedRect box{};
  DDPageGetMediaBox(page, &box);
  DDPageRelease(page);
  // 210 by 420 sets the blank page apart from the English cover, which is 612 wide.
  EXPECT_NEAR(DUFixedToFloat(box.right) - DUFixedToFloat(box.left), 210, 0.01);
  EXPECT_NEAR(DUFixedToFloat(box.top) - DUFixedToFloat(box.bottom), 420, 0.01);
  DDDocClose(doc);
}

// Two cases use the same input files: a target that does not exist yet is made into a portfolio,
// and a target that is already an ordinary PDF is refused.
TEST(PortfolioCreate, FilesWithOneNameGetCountedKeysAndAnOrdinaryPdfIsLeftAlone)
{
  viewer_test::ScriptedAlerts alerts;
  QTemporaryDir dir;
  // Two folders are needed so that two files can have the same name on disk.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("one")) &&
              QDir(dir.path()).mkpath(QStringLiteral("two")));
  const QString first = dir.filePath(QStringLiteral("one/notes.txt"));
  const QString second = dir.filePath(QStringLiteral("two/notes.txt"));
  tessarin::test::writeFileBytes(first.toStdString(), "first");
  tessarin::test::writeFileBytes(second.toStdString(), "second");
  EnginePath a(first), b(second);
  // The array only borrows the two paths; the guards above must stay alive until both calls below
  // are done.
  const DUPathName files[] = {a.path, b.path};

  const QString target = dir.filePath(QStringLiteral("made.pdf"));
  EnginePath made(target);
  ASSERT_TRUE(YuCreatePortfolioFromFiles(files, 2, made.path));
  DDDoc doc = tessarin::test::openDoc(target.toStdString());
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(DabDictKnown(collectionOf(doc), atom(kPortfolioJustCreatedKey)));
  {
    tessarin::test::PortfolioFixture fx(doc);
    for (const char* name : {"notes.txt", "notes.txt_001"}) {
      // The key joins folder 0, the root, with the file name. The first file keeps notes.txt and
      // the second gets _001 at its very end, after the extension. The key is passed with its
      // length, not as a zero-ended string.
      const std::string key = tessarin::test::PortfolioFixture::key(0, QString::fromLatin1(name));
      EXPECT_NE(DabObjGetType(DDNameTreeGet(fx.tree(), key.data(), int32_t(key.size()))),
                DAB_T_NULL)
          << name;
    }
  }
  DDDocClose(doc);

  const std::string plain = dir.filePath(QStringLiteral("plain.pdf")).toStdString();
  tessarin::test::makePdf(plain, 1);
  // The bytes are kept to show that the refusal left the file exactly as it was, not just that it
  // still opens.
  const std::string before = tessarin::test::readFileBytes(plain);
  EnginePath ordinary(QString::fromStdString(plain));
  EXPECT_FALSE(YuCreatePortfolioFromFiles(files, 2, ordinary.path));
  EXPECT_EQ(tessarin::test::readFileBytes(plain), before);
  // Covers both calls: neither making the portfolio nor refusing the ordinary file may show an
  // alert.
  EXPECT_TRUE(alerts.shown.empty());
}
