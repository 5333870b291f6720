/*
 * Checks the typed preference accessors and the JSON-backed store under them. The DVApp functions
 * join a section and a key into one flat name, such as Update.Interval, and the tests follow
 * values through that shared key space into the application store, to disk and back. The kind of a
 * stored value decides which readers see it; the others answer their default. Most tests share the
 * one application store, so the fixture clears it before each of them.
 */
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/YSPrefStore.h"
#include "ViewerTestSupport.h"

#include <folvane/du.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class PrefStoreTest : public testing::Test {
protected:
  void SetUp() override { viewer_test::ClearStore(YSPrefStore::application()); }
};

TEST_F(PrefStoreTest, KeysJoinSectionAndKeyOrUseWhicheverIsGiven)
{
  EXPECT_EQ(ConstructPrefKey("Update", "EnableAutoUpdateCheck"),
            QStringLiteral("Update.EnableAutoUpdateCheck"));
  EXPECT_EQ(ConstructPrefKey(nullptr, "Key"), QStringLiteral("Key"));
  EXPECT_EQ(ConstructPrefKey("Sec", ""), QStringLiteral("Sec"));
  // With neither part given the key is empty, and an empty key is what the accessors below treat
  // as no key.
  EXPECT_TRUE(ConstructPrefKey(nullptr, nullptr).isEmpty());
  EXPECT_TRUE(ConstructPrefKey("", "").isEmpty());

  // A section with an empty key stores under the section alone.
  DVAppSetPrefInt("Sec", "", 7);
  EXPECT_EQ(DVAppGetPrefInt(nullptr, "Sec", 0), 7);
  // No key: the reader answers its default and the writer stores nothing.
  DVAppSetPrefInt(nullptr, nullptr, 9);
  EXPECT_EQ(DVAppGetPrefInt(nullptr, nullptr, 3), 3);
  // The list holds Sec alone, which proves that the write of 9 without a key left no entry behind,
  // not even one under an empty name.
  EXPECT_EQ(YSPrefStore::application().keys(), QStringList{QStringLiteral("Sec")});
}

TEST_F(PrefStoreTest, AValueOfAnotherKindReadsAsAbsent)
{
  DVAppSetPrefString(nullptr, "Str", "hello");
  DVAppSetPrefDouble(nullptr, "Real", 2.5);
  DVAppSetPrefNSColor(nullptr, "Colour", QColor(10, 20, 30));
  DVAppSetPrefBool(nullptr, "Flag", 1);
  DVAppSetPrefInt(nullptr, "Int", 5);

  EXPECT_EQ(DVAppGetPrefInt(nullptr, "Str", -1), -1);
  // Numbers are not converted either: 2.5 is not cut to 2 for the integer reader, which answers
  // its default of -1.
  EXPECT_EQ(DVAppGetPrefInt(nullptr, "Real", -1), -1);
  // The default comes back unchanged as 7, not normalised to 1, so a caller can use it to tell an
  // absent flag from a stored one.
  EXPECT_EQ(DVAppGetPrefBool(nullptr, "Str", 7), 7);
  EXPECT_EQ(DVAppGetPrefDouble(nullptr, "Str", -1.0), -1.0);
  EXPECT_EQ(DVAppGetPrefDouble(nullptr, "Colour", -1.0), -1.0);
  EXPECT_EQ(DVAppGetPrefNSString(nullptr, "Real"), QString(""));
  EXPECT_EQ(DVAppGetPrefNSString(nullptr, "Colour"), QString(""));
  // The string reader takes no default and answers null here, while the QString reader above
  // answers an empty string. Callers of this one must test for null.
  EXPECT_EQ(DVAppGetPrefString(nullptr, "Int"), nullptr);
  EXPECT_EQ(DVAppGetPrefNSColor(nullptr, "Str", QColor(Qt::red)), QColor(Qt::red));
  EXPECT_EQ(DVAppGetPrefNSColor(nullptr, "Real", QColor(Qt::red)), QColor(Qt::red));
  // A string that happens to name a colour is still a string.
  DVAppSetPrefString(nullptr, "HexString", "#ff0000ff");
  EXPECT_EQ(DVAppGetPrefNSColor(nullptr, "HexString", QColor(Qt::green)), QColor(Qt::green));

  // Every accessor shares one key space: an integer reads as a flag.
  EXPECT_EQ(DVAppGetPrefBool(nullptr, "Int", 0), 1);
  EXPECT_EQ(DVAppGetPrefInt(nullptr, "Flag", 0), 1);
  EXPECT_EQ(DVAppGetPrefNSColor(nullptr, "Colour", QColor()), QColor(10, 20, 30));
}

TEST_F(PrefStoreTest, EngineValuesRoundTripThroughStrings)
{
  DVAppSetPrefAtom("S", "Atom", DUAtomFromString("FitH"));
  // An atom is compared by value after going through the store, and a missing key returns the
  // caller's default untouched, even when it is an arbitrary number like 42.
  EXPECT_EQ(DVAppGetPrefAtom("S", "Atom", DU_ATOM_NULL), DUAtomFromString("FitH"));
  EXPECT_EQ(DVAppGetPrefAtom("S", "Missing", 42u), 42u);

  DUText text = DUTextFromEncoded("Grüße", DU_HOST_UTF8);
  DVAppSetPrefText("S", "Text", text);
  DUTextDestroy(text);
  char* copy = DVAppGetPrefString("S", "Text");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "Grüße");
  // The reader hands out a copy that the caller owns and must release with DUfree.
  DUfree(copy);

  DUText absent = DVAppGetPrefText("S", "Missing");
  // Unlike the string reader, the text reader answers an empty text for a missing key, never null
  // in this case, and the caller still has to destroy it.
  ASSERT_NE(absent, nullptr);
  EXPECT_TRUE(DUTextIsEmpty(absent));
  DUTextDestroy(absent);
}

TEST_F(PrefStoreTest, RemovingASectionTakesOnlyItsOwnKeys)
{
  // Removing Sec matches the prefix with its dot: Sec.A and Sec.B go, while the bare key Sec and
  // the longer section SecX stay. An empty or null section removes nothing, rather than
  // everything.
  for (const char* key : {"Sec.A", "Sec.B", "Sec", "SecX.A"})
    DVAppSetPrefInt(nullptr, key, 1);
  DVAppRemovePref("Sec");
  DVAppRemovePref("");
  DVAppRemovePref(nullptr);
  QStringList keys = YSPrefStore::application().keys();
  keys.sort();
  EXPECT_EQ(keys, (QStringList{QStringLiteral("Sec"), QStringLiteral("SecX.A")}));
}

TEST_F(PrefStoreTest, SynchronizeWritesAJsonFileThatReloads)
{
  YSPrefStore& store = YSPrefStore::application();
  DVAppSetPrefInt("Update", "Interval", 3);
  DVAppSetPrefNSColor(nullptr, "C", QColor(1, 2, 3, 4));
  ASSERT_TRUE(store.synchronize());
  EXPECT_TRUE(store.filePath().endsWith(QStringLiteral("/Tessarin.json")));

  QFile file(store.filePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
  EXPECT_EQ(json.value(QStringLiteral("Update.Interval")).toInt(), 3);

  // Reading the file again makes the next two checks cover what was written, not what was still in
  // memory. The colour must keep its alpha of 4.
  store.reload();
  EXPECT_EQ(DVAppGetPrefInt("Update", "Interval", 0), 3);
  EXPECT_EQ(DVAppGetPrefNSColor(nullptr, "C", QColor()), QColor(1, 2, 3, 4));
}

TEST_F(PrefStoreTest, ADamagedFileReadsAsAnEmptyStore)
{
  YSPrefStore& store = YSPrefStore::application();
  // The folder may not exist yet when this test runs alone, and opening the file for writing would
  // not create it.
  QDir().mkpath(QFileInfo(store.filePath()).absolutePath());
  QFile file(store.filePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{ not json");
  file.close();
  store.reload();
  EXPECT_TRUE(store.keys().isEmpty());
  EXPECT_EQ(DVAppGetPrefInt(nullptr, "X", 11), 11);
}

// A store made and dropped before its deferred write runs is not written,
// and the write does not reach the freed store.
TEST_F(PrefStoreTest, AStoreThatWentBeforeItsDeferredWriteIsLeftAlone)
{
  // The process id in the name keeps test runs at the same time from meeting in one file.
  const QString name =
      QStringLiteral("short-lived-%1.json").arg(QCoreApplication::applicationPid());
  auto store = std::make_unique<YSPrefStore>(name);
  const QString path = store->filePath();
  store->setInt(QStringLiteral("k"), 1);
  store.reset();
  // Runs whatever the store left in the event queue. Without this step the file would be absent
  // simply because the deferred write had not had its turn.
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFile::exists(path));
}

} // namespace
