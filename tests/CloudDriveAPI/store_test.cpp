// The credential store: one write per burst of changes, credentials only
// in the secret store (or memory), old files cleaned and odd files empty.
#include "common/FakeSecretStore.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tessarin::test::FakeSecretStore;

namespace {

const QString kOneDrive = QStringLiteral("onedrive.auth");
const QString kGoogle = QStringLiteral("clouddrive.google.auth");
const QString kDropboxInfo = QStringLiteral("dropbox.cloud.user.info");

// A file that can't be opened reads as an empty array, just like a file without content.
QByteArray readAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void. On failure it leaves this helper, not the test
// that called it.
void writeAll(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The token sits one level down in the object. Its text is distinctive, so tests can search raw
// file bytes for it and see whether a credential reached the disk.
const QJsonObject kSession{{"current_session", "acc-1"},
                           {"account_sessions", QJsonObject{{"acc-1", "refresh-token-XYZ"}}}};

// `path` is built from `dir`, so `dir` has to be declared first. The secret store is shared, which
// lets a test look into it and hand it to a second store, as a later run of the program would find
// it.
struct StoreTest : testing::Test {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("cloud_drive.plist"));
  std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
};

} // namespace

TEST_F(StoreTest, TenChangesInOneTurnMakeOneWriteHoldingAll)
{
  CloudDriveStoreImpl store(path, secrets);
  EXPECT_FALSE(QFile::exists(path));
  for (int i = 0; i < 10; ++i)
    store.saveObject(i, QStringLiteral("key%1").arg(i));
  // Saving changes the store's memory and leaves the write to the event loop. Until that runs, ten
  // saves have caused no write; one turn then writes all ten keys together.
  EXPECT_EQ(store.fileWrites(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(store.fileWrites(), 1);

  const QJsonObject file = QJsonDocument::fromJson(readAll(path)).object();
  EXPECT_EQ(file.size(), 10);
  EXPECT_EQ(file.value(QStringLiteral("key9")).toInt(), 9);
  // Qt reports the rights of the owner and of the current user separately. The test's user owns
  // the file, so both pairs appear, and the exact comparison rules out any rights for group or
  // others.
  EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser);

  // Saving nothing removes the key, as removal does.
  store.saveObject(QJsonValue(), QStringLiteral("key0"));
  store.removeObjectWithKey(QStringLiteral("key1"));
  QCoreApplication::processEvents();
  // The null save and the removal happen in the same turn, so they share one write and the count
  // goes from 1 to 2.
  EXPECT_EQ(store.fileWrites(), 2);
  // A second store on the same path has nothing in memory yet, so its answers show what reached
  // the disk.
  CloudDriveStoreImpl reread(path, secrets);
  EXPECT_TRUE(reread.loadObjectWithKey(QStringLiteral("key0")).isUndefined());
  EXPECT_TRUE(reread.loadObjectWithKey(QStringLiteral("key1")).isUndefined());
  EXPECT_EQ(reread.loadObjectWithKey(QStringLiteral("key2")).toInt(), 2);
}

TEST_F(StoreTest, CredentialsGoToTheSecretStoreOnlyAndLeaveWithTheirKey)
{
  {
    CloudDriveStoreImpl store(path, secrets);
    store.saveObject(kSession, kOneDrive);
    // This key is no credential and belongs in the file. Finding its e-mail address there later
    // proves that the file was written, so the missing token is not just the result of an empty
    // file.
    store.saveObject(QJsonObject{{"dbid:1", QJsonObject{{"email", "a@b.c"}}}}, kDropboxInfo);
    QCoreApplication::processEvents();
    EXPECT_EQ(store.loadObjectWithKey(kOneDrive).toObject(), kSession);
  }
  const QByteArray bytes = readAll(path);
  EXPECT_FALSE(bytes.contains("refresh-token-XYZ"));
  // Not even the name of the credential's key may show in the file.
  EXPECT_FALSE(bytes.contains("onedrive"));
  EXPECT_TRUE(bytes.contains("a@b.c"));
  ASSERT_TRUE(secrets->items.contains(kOneDrive));
  EXPECT_TRUE(secrets->items.value(kOneDrive).contains("refresh-token-XYZ"));

  // This store can get the session from the secret store alone, since the file was just shown not
  // to hold it.
  CloudDriveStoreImpl next(path, secrets);
  EXPECT_EQ(next.loadObjectWithKey(kOneDrive).toObject(), kSession);
  // Removal takes the same road as saving: the entry has left the secret store once the event loop
  // has run.
  next.removeObjectWithKey(kOneDrive);
  QCoreApplication::processEvents();
  EXPECT_FALSE(secrets->items.contains(kOneDrive));
}

TEST_F(StoreTest, ACredentialFoundInAnOldFileMovesOut)
{
  // One credential and one ordinary value share the file, so the clean-up has to take out the
  // first and keep the second.
  writeAll(path,
           QJsonDocument(QJsonObject{{kOneDrive, kSession}, {kDropboxInfo, "info"}}).toJson());
  CloudDriveStoreImpl store(path, secrets);
  // The credential is readable at once, before the event loop runs. No save is made in this test:
  // finding the credential in the file is enough to cause the write that removes it there.
  EXPECT_EQ(store.loadObjectWithKey(kOneDrive).toObject(), kSession);
  QCoreApplication::processEvents();
  EXPECT_FALSE(readAll(path).contains("refresh-token-XYZ"));
  EXPECT_TRUE(readAll(path).contains("info"));
  EXPECT_TRUE(secrets->items.value(kOneDrive).contains("refresh-token-XYZ"));
}

TEST_F(StoreTest, WithoutASecretServiceCredentialsLastForTheRunOnly)
{
  // With `false` the fake plays a missing secret service; `items` is expected to stay empty to the
  // end.
  auto none = std::make_shared<FakeSecretStore>(false);
  writeAll(path, QJsonDocument(QJsonObject{{kGoogle, "old-secret"}}).toJson());
  {
    CloudDriveStoreImpl store(path, none);
    store.saveObject(kSession, kOneDrive);
    QCoreApplication::processEvents();
    EXPECT_EQ(store.loadObjectWithKey(kOneDrive).toObject(), kSession);
    // The old secret leaves the file although no service can take it, yet it stays readable from
    // memory while this store lives.
    EXPECT_EQ(store.loadObjectWithKey(kGoogle).toString(), QStringLiteral("old-secret"));
  }
  EXPECT_FALSE(readAll(path).contains("refresh-token-XYZ"));
  EXPECT_FALSE(readAll(path).contains("old-secret"));
  EXPECT_TRUE(none->items.isEmpty());
  CloudDriveStoreImpl later(path, none);
  // The session was neither in the file nor in the service, so it ended with the first store.
  EXPECT_TRUE(later.loadObjectWithKey(kOneDrive).isUndefined());
}

TEST_F(StoreTest, AProvidersOwnCredentialKeyIsKeptOutOfTheFileToo)
{
  // A secret is kept as a JSON array with one element, so the string t1 becomes ["t1"]. The array
  // gives a bare string a container that a JSON document can hold.
  secrets->items.insert(QStringLiteral("dropbox.tokens"), QByteArrayLiteral("[\"t1\"]"));
  CloudDriveStoreImpl store(path, secrets);
  // The key is registered before its first use, so that the load below looks in the secret store
  // and the save keeps the value out of the file.
  store.addCredentialKey(QStringLiteral("dropbox.tokens"));
  EXPECT_EQ(store.loadObjectWithKey(QStringLiteral("dropbox.tokens")).toString(),
            QStringLiteral("t1"));
  store.saveObject(QStringLiteral("t2"), QStringLiteral("dropbox.tokens"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(readAll(path).contains("t2"));
  EXPECT_EQ(secrets->items.value(QStringLiteral("dropbox.tokens")), QByteArrayLiteral("[\"t2\"]"));
}

TEST_F(StoreTest, FilesThatHoldNoMapStartEmpty)
{
  // Two are valid JSON but no object, one is no JSON, and the last has no bytes. All four must
  // read as an empty map.
  const QByteArray odd[] = {"[1,2,3]", "\"text\"", "not json at all", ""};
  for (const QByteArray& bytes : odd) {
    SCOPED_TRACE(bytes.constData());
    writeAll(path, bytes);
    CloudDriveStoreImpl store(path, secrets);
    // The key "0" looks like an index, so this also makes sure that the first element of [1,2,3]
    // can't be reached as if it were a value.
    EXPECT_TRUE(store.loadObjectWithKey(QStringLiteral("0")).isUndefined());
    store.saveObject(1, QStringLiteral("k"));
    QCoreApplication::processEvents();
    // The next save replaces the odd content as a whole: the file then holds one object with the
    // key k and nothing else.
    EXPECT_EQ(QJsonDocument::fromJson(readAll(path)).object(), QJsonObject({{"k", 1}}));
  }
  // A folder where the file should be reads as empty too.
  QDir(dir.path()).mkdir(QStringLiteral("folder.plist"));
  CloudDriveStoreImpl folder(dir.filePath(QStringLiteral("folder.plist")), secrets);
  EXPECT_TRUE(folder.loadObjectWithKey(QStringLiteral("k")).isUndefined());
}

TEST_F(StoreTest, TheSecretServiceIsAskedAtTheFirstUseNotWhenTheStoreIsMade)
{
  secrets->items.insert(kOneDrive, QJsonDocument(QJsonArray{kSession}).toJson());
  {
    CloudDriveStoreImpl store(path, secrets);
    // Making a store must not reach for the secret service, so the count is still zero here.
    EXPECT_EQ(secrets->reads, 0);
    // A write before any read keeps the credentials it has not read yet.
    store.saveObject(QStringLiteral("info"), kDropboxInfo);
    QCoreApplication::processEvents();
    // One read for the OneDrive key and one for the Google key. They have to come before the
    // write, or it would treat the stored session as absent and drop it.
    EXPECT_EQ(secrets->reads, 2);
    EXPECT_EQ(secrets->removes, 1); // the Google key, which holds nothing
    EXPECT_TRUE(secrets->items.value(kOneDrive).contains("refresh-token-XYZ"));
    EXPECT_EQ(store.loadObjectWithKey(kOneDrive).toObject(), kSession);
    // The load is answered from memory, so the count of reads stays at 2.
    EXPECT_EQ(secrets->reads, 2);
  }
  CloudDriveStoreImpl reread(path, secrets);
  // Registering another key before the first read must not hide the credentials that are already
  // in the service.
  reread.addCredentialKey(QStringLiteral("dropbox.tokens"));
  EXPECT_EQ(reread.loadObjectWithKey(kOneDrive).toObject(), kSession);
}
