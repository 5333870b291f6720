// The recent lists' rules, stored form, and what other parts tell the
// manager: a new maximum, a sign-out, a missing file.
#include "RecentTestSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveTestFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <thread>

namespace recent_test {
namespace {

using tessarin::test::FakeClient;

// Works on the manager the base fixture makes. Expected lists are written as names in position
// order, with a star after a pinned one. "Whole" lists include hidden entries, while "shown" lists
// stop at the shown count.
class RecentRules : public RecentTest {
public:
  // Passing false leaves the file's folder out of the folder list.
  void add(const QString& name) { manager->addRecentFileWithURL(fileURL(name), false); }
  YRecentItemPtr entry(const QString& name)
  {
    // Finds hidden entries too, which is how a case below can pin one beyond the shown part.
    return manager->getMutableRecentByPathURL(fileURL(name));
  }
  // The last name given becomes the most recent, so expected lists read in the reverse order.
  void addEach(const QStringList& names)
  {
    for (const QString& name : names)
      add(name);
  }
  // The setting changes first and the manager is told second, because it applies the new maximum
  // when notified.
  void changeMaximum(int32_t maximum)
  {
    setMaximum(maximum);
    manager->onRecentFileMaxCountChanged();
  }
};

TEST_F(RecentRules, OrderDuplicatesAndLimitsFollowTheRules)
{
  // One row of the table. The steps run on a fresh manager built with the given maximum, then the
  // whole list and the shown count are compared.
  struct Case {
    const char* what;
    int32_t maximum;
    // Steps may hold their own expectations where a state in the middle matters, such as a rank
    // before the next change.
    std::function<void(RecentRules&)> steps;
    QStringList whole;
    int64_t shownCount;
  };
  // Names f00 to f50, which is 51 names, one more than the 50 the list can hold.
  const QStringList fiftyOne = [] {
    QStringList names;
    for (int i = 0; i <= 50; ++i)
      names.append(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')));
    return names;
  }();
  const Case cases[] = {
      {"maximum 0 adds nothing",
       0,
       [](RecentRules& t) {
         // With a maximum of 0 new files are refused outright, so even the whole list stays empty
         // rather than holding hidden entries.
         t.addEach({"a", "b"});
       },
       {},
       0},
      {"maximum 0 still moves an existing entry to the front",
       2,
       [](RecentRules& t) {
         // Two adds give b, a. Lowering the maximum to 0 hides both without deleting them, so
         // adding "a" still finds its entry and moves it ahead of b, while the shown count stays
         // 0.
         t.addEach({"a", "b"});
         t.changeMaximum(0);
         t.add("a");
         EXPECT_EQ(t.entry("a")->index(), 0);
         EXPECT_EQ(t.entry("b")->index(), 1);
       },
       {"a", "b"},
       0},
      {"the 51st entry pushes out the oldest", 50, [&](RecentRules& t) { t.addEach(fiftyOne); },
       [&] {
         // Dropping f00, the oldest, and reversing the rest gives f50 down to f01, which is 50
         // names.
         QStringList names = fiftyOne.mid(1);
         std::reverse(names.begin(), names.end());
         return names;
       }(),
       50},
      {"re-adding the most recent changes nothing",
       10,
       [](RecentRules& t) {
         // The second "b" finds its own entry already first, so no third entry appears.
         t.addEach({"a", "b", "b"});
       },
       {"b", "a"},
       2},
      {"re-adding a pinned entry puts it first, pinned, rank 0",
       10,
       [](RecentRules& t) {
         // Ranks start as c 0, b 1, a 2. Pinning changes positions but not ranks. Adding "a" again
         // makes it rank 0, then c 1 and b 2, so b stands second in the list while having the last
         // rank.
         t.addEach({"a", "b", "c"});
         t.manager->toggleRecentPin(t.entry("b"));
         t.manager->toggleRecentPin(t.entry("a"));
         t.add("a");
         EXPECT_EQ(t.entry("a")->index(), 0);
         EXPECT_EQ(t.entry("c")->index(), 1);
       },
       {"a*", "b*", "c"},
       3},
      {"as many pinned as the maximum refuses new entries",
       2,
       [](RecentRules& t) {
         t.addEach({"a", "b"});
         t.manager->toggleRecentPin(t.entry("a"));
         t.manager->toggleRecentPin(t.entry("b"));
         // Adding and pinning have already notified the listener. Emptying its record lets the
         // check below prove that the refused add sends no notice.
         t.listener.heard.clear();
         t.add("c");
         EXPECT_TRUE(t.listener.heard.isEmpty());
       },
       {"b*", "a*"},
       2},
      {"clearing 5 of 8 keeps the 3 hidden; raising the maximum shows them",
       5,
       [](RecentRules& t) {
         // With a maximum of 5, the entries h to d are shown and c, b, a are hidden. Clearing
         // removes the five shown ones and must not slide the hidden ones into view, so the count
         // is 0 until the maximum rises to 10.
         t.addEach({"a", "b", "c", "d", "e", "f", "g", "h"});
         t.manager->clearRecents(kRecentTypeFile);
         EXPECT_EQ(t.manager->recentFileCount(), 0);
         EXPECT_TRUE(t.manager->recentFiles().isEmpty());
         t.changeMaximum(10);
       },
       {"c", "b", "a"},
       3},
      {"pinning beyond the shown part brings the entry into view",
       2,
       [](RecentRules& t) {
         // "a" has rank 2 and is hidden behind c and b. Pinning it moves it to the head and pushes
         // b out of view, so the shown count stays 2.
         t.addEach({"a", "b", "c"});
         t.manager->toggleRecentPin(t.entry("a"));
         EXPECT_EQ(t.shown(*t.manager), (QStringList{"a*", "c"}));
       },
       {"a*", "c", "b"},
       2},
      {"unpinning puts the entry back by its rank",
       10,
       [](RecentRules& t) {
         // Pinning leaves the rank of "a" at 2, so the second toggle returns it to the end and not
         // to the front.
         t.addEach({"a", "b", "c"});
         t.manager->toggleRecentPin(t.entry("a"));
         t.manager->toggleRecentPin(t.entry("a"));
       },
       {"c", "b", "a"},
       3},
      // The pinned entry stands shown at the head with a rank beyond the
      // shown count: re-adding it must not let a hidden entry into view.
      {"re-adding a shown pinned entry of high rank shows nothing more",
       2,
       [](RecentRules& t) {
         // After the four adds the list is x*, z, y, h with two shown. Removing z leaves one
         // shown, x, whose rank is 1 because y is more recent. Judging by rank alone would take x
         // for hidden and raise the count to 2, bringing y into view.
         t.addEach({"h", "x"});
         t.manager->toggleRecentPin(t.entry("x"));
         t.addEach({"y", "z"});
         t.manager->removeRecent(t.entry("z"));
         EXPECT_EQ(t.shown(*t.manager), (QStringList{"x*"}));
         EXPECT_GE(t.entry("x")->index(), t.manager->recentFileCount());
         t.add("x");
         EXPECT_EQ(t.shown(*t.manager), (QStringList{"x*"}));
       },
       {"x*", "y", "h"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    // A new manager reads these keys, so they are removed before it is made and no case can start
    // with another's entries. The cases never add folders, so the folder list is left alone.
    store->remove(QStringLiteral("recent_files"));
    store->remove(QStringLiteral("recent_file_count"));
    manager = makeManager(c.maximum);
    // The listener is registered again because each case has a manager of its own.
    manager->registerChangedListener(&listener);
    c.steps(*this);
    EXPECT_EQ(whole(*manager), c.whole);
    EXPECT_EQ(manager->recentFileCount(), c.shownCount);
    // Ranks always run 0.. in recency order, whatever the positions.
    QList<int64_t> ranks;
    for (const YRecentItemPtr& item : manager->getMutableRecentsByType(kRecentTypeFile))
      ranks.append(item->index());
    // The list comes in position order, where pinned entries can break the rank order. Ranks 0, 2,
    // 1 sort to 0, 1, 2, while a gap or a duplicate still fails the loop below.
    std::sort(ranks.begin(), ranks.end());
    for (qsizetype i = 0; i < ranks.size(); ++i)
      EXPECT_EQ(ranks[i], i);
  }
}

TEST_F(RecentRules, AFileWithItsFolderGoesToBothListsAndComesFirstAgain)
{
  // The subfolders must exist before a file can be put in them.
  QDir(dir.path()).mkpath(QStringLiteral("one"));
  QDir(dir.path()).mkpath(QStringLiteral("two"));
  const QString first = fileURL(QStringLiteral("one/a.pdf"));
  manager->addRecentFileWithURL(first, true);
  manager->addRecentFileWithURL(fileURL(QStringLiteral("two/b.pdf")), true);
  // Adding the first file again must move its folder too, otherwise the folder list would stay
  // two, one.
  manager->addRecentFileWithURL(first, true);
  EXPECT_EQ(shown(*manager), (QStringList{"a.pdf", "b.pdf"}));
  EXPECT_EQ(shown(*manager, kRecentTypeFolder), (QStringList{"one", "two"}));
  EXPECT_EQ(manager->recentFolders().first()->url(), YRecentURLFromPath(dir.filePath("one")));
  // A folder has no size at all, which is different from a size of 0.
  EXPECT_FALSE(manager->recentFolders().first()->size().has_value());

  // A path that has gone adds neither the file nor its folder.
  manager->addRecentFileWithURL(YRecentURLFromPath(dir.filePath("three/c.pdf")), true);
  EXPECT_EQ(manager->getMutableRecentCountByType(kRecentTypeFile), 2);
  EXPECT_EQ(manager->getMutableRecentCountByType(kRecentTypeFolder), 2);
}

TEST_F(RecentRules, SigningOutRemovesOnlyThatAccountsFiles)
{
  const QString aliceURL = cloudURL(QStringLiteral("alice"), QStringLiteral("a.pdf"));
  // Cloud entries can be recorded before their account is signed in. Both accounts belong to the
  // same provider, so the removal below has to match the account and not just the type.
  manager->addRecentFileWithURL(CloudItemURL(aliceURL), qint64(5), {});
  manager->addRecentFileWithURL(CloudItemURL(cloudURL("bob", "b.pdf")), qint64(6), {});
  add(QStringLiteral("local.pdf"));
  auto alice = std::make_shared<FakeClient>(QString(kCloudDriveTypeDropbox), "alice");
  clouds->addAuthorizedClient(alice);
  clouds->addAuthorizedClient(std::make_shared<FakeClient>(QString(kCloudDriveTypeDropbox), "bob"));

  // Reported on a provider's thread: the list changes on the main thread.
  std::thread provider(
      [&] { clouds->removeAuthorizedClientWithType(QString(kCloudDriveTypeDropbox), "alice"); });
  // Once the thread has finished, the sign-out has certainly been reported. A count of still 3
  // therefore shows that the removal is waiting, not that it is late.
  provider.join();
  EXPECT_EQ(manager->getMutableRecentCountByType(kRecentTypeFile), 3);
  // Runs the waiting removal on this thread.
  QCoreApplication::processEvents();
  EXPECT_EQ(shown(*manager), (QStringList{"local.pdf", "b.pdf"}));
  EXPECT_EQ(manager->getRecentByPathURL(aliceURL), nullptr);
}

TEST_F(RecentRules, AMissingFileIsReportedWithItsPathAndRemoved)
{
  add(QStringLiteral("gone.pdf"));
  const YRecentItemPtr gone = entry(QStringLiteral("gone.pdf"));
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(manager->checkRecentItemExists(gone));
  QFile::remove(dir.filePath("gone.pdf"));
  // The check itself reports the missing file and removes its entry, so no further call is needed.
  EXPECT_FALSE(manager->checkRecentItemExists(gone));
  // Asserted, since the next lines read the first note.
  ASSERT_EQ(alerts.notes.size(), 1);
  EXPECT_TRUE(alerts.notes[0].contains(dir.filePath("gone.pdf")));
  // The note must be the finished text and not the key it is looked up by.
  EXPECT_NE(alerts.notes[0], QStringLiteral("ids_file_not_exist_fmt"));
  EXPECT_TRUE(manager->recentFiles().isEmpty());
}

// Adds nothing to the base fixture. Its tests look at stored data, often by building a second
// manager over the same store.
class RecentStore : public RecentTest {};

TEST_F(RecentStore, ListsReadBackWithEveryFieldAndBothCounts)
{
  QDir(dir.path()).mkpath(QStringLiteral("docs"));
  manager->addRecentFileWithURL(fileURL(QStringLiteral("docs/a.pdf")), true);
  manager->addRecentFileWithURL(fileURL(QStringLiteral("b.pdf")), false);
  // The size is 5 times 2^30, too large for 32 bits, so it shows that sizes are stored at full
  // width.
  manager->addRecentFileWithURL(CloudItemURL(cloudURL("alice", "c.pdf")), qint64(5368709120),
                                {CloudDrivePathItem(QString(), QString()),
                                 CloudDrivePathItem(QStringLiteral("f1"), QStringLiteral("Work"))});
  // The file order is c, b, a, so the last entry is a.pdf. Setting its info does not move it, and
  // the next line pins the same entry, giving a*, c, b.
  manager->getMutableRecentsByType(kRecentTypeFile).last()->setInfoWithKey("k", 7);
  manager->toggleRecentPin(manager->getMutableRecentsByType(kRecentTypeFile).last());
  setMaximum(2);
  manager->onRecentFileMaxCountChanged();
  // The second manager below sees only what has been written to the store.
  manager->save();

  // Its maximum of 10 is larger than the list, so a shown count of 2 can only come from the stored
  // count.
  std::unique_ptr<YRecentMgr> next = makeManager(10);
  for (int64_t type : {kRecentTypeFile, kRecentTypeFolder}) {
    const QList<YRecentItemPtr> before = manager->getMutableRecentsByType(type);
    const QList<YRecentItemPtr> after = next->getMutableRecentsByType(type);
    ASSERT_EQ(after.size(), before.size());
    // Comparing the encoded records covers the stored fields at once, without naming them one by
    // one.
    for (qsizetype i = 0; i < before.size(); ++i)
      EXPECT_EQ(QJsonDocument(after[i]->encode()).toJson().toStdString(),
                QJsonDocument(before[i]->encode()).toJson().toStdString());
    EXPECT_EQ(next->getRecentCountByType(type), manager->getRecentCountByType(type));
    EXPECT_EQ(next->getPinnedCountByType(type), manager->getPinnedCountByType(type));
  }
  EXPECT_EQ(next->recentFileCount(), 2);
  EXPECT_EQ(next->recentFilePinnedCount(), 1);
  EXPECT_EQ(next->recentFiles().first()->accessTime(),
            manager->recentFiles().first()->accessTime());
}

TEST_F(RecentStore, StoredValuesAreHeldToTheLimits)
{
  QJsonArray sixty;
  for (int i = 0; i < 60; ++i)
    sixty.append(QJsonObject{{"url", YRecentURLFromPath(QStringLiteral("/f%1").arg(i))},
                             {"name", QStringLiteral("f%1").arg(i)},
                             {"index", i}});
  // Sixty records are stored, but 50 are kept, f0 to f49. The stored shown count of 20 is then cut
  // to the maximum of 10.
  store->setArray(QStringLiteral("recent_files"), sixty);
  store->setInt(QStringLiteral("recent_file_count"), 20);
  std::unique_ptr<YRecentMgr> next = makeManager(10);
  EXPECT_EQ(next->getMutableRecentCountByType(kRecentTypeFile), 50);
  EXPECT_EQ(next->getMutableRecentsByType(kRecentTypeFile).last()->name(), "f49");
  EXPECT_EQ(next->recentFileCount(), 10);
  setMaximum(30);
  next->onRecentFileMaxCountChanged();
  EXPECT_EQ(next->recentFileCount(), 30);
  // A maximum of 80 is held to 50, the most the list can keep.
  setMaximum(80);
  next->onRecentFileMaxCountChanged();
  EXPECT_EQ(next->maxCount(), 50);
  EXPECT_EQ(next->recentFileCount(), 50);
}

TEST_F(RecentStore, WrongKindsReadAsEmptyOrAsTheirDefaults)
{
  store->setString(QStringLiteral("recent_files"), QStringLiteral("not a list"));
  // Neither the empty record nor the number becomes an entry.
  store->setArray(QStringLiteral("recent_folders"), QJsonArray{QJsonObject{}, 3});
  store->setString(QStringLiteral("recent_file_count"), QStringLiteral("5"));
  std::unique_ptr<YRecentMgr> next = makeManager(10);
  EXPECT_EQ(next->getMutableRecentCountByType(kRecentTypeFile), 0);
  EXPECT_EQ(next->getMutableRecentCountByType(kRecentTypeFolder), 0);
  EXPECT_EQ(next->recentFileCount(), 0);

  // A record whose fields are missing or of another kind takes the defaults.
  const YRecentItemPtr item = YRecentItem::decode(
      QJsonObject{{"url", 4}, {"name", true}, {"pinned", "yes"}, {"cloudParentPath", "x"}});
  // A lone record is more lenient than a list: each unusable field falls back by itself, so
  // decoding still gives an item.
  EXPECT_EQ(item->url(), "file:///");
  EXPECT_EQ(item->name(), "Unknown");
  EXPECT_EQ(item->type(), 0);
  EXPECT_EQ(item->size(), 0);
  EXPECT_EQ(item->index(), 0);
  EXPECT_FALSE(item->isPinned());
  // A text where a list is expected gives no value, not an empty path.
  EXPECT_FALSE(item->cloudParentPath().has_value());
  EXPECT_FALSE(item->info().has_value());
  EXPECT_TRUE(item->accessTime().isValid());
}

TEST_F(RecentStore, TypeFromURLTellsFilesFoldersCloudItemsAndNothing)
{
  // The results are 0 for a file, 1 for a folder and -1 for neither. No account is signed in, yet
  // the first cloud address still counts as a file.
  EXPECT_EQ(typeFromURL(fileURL("a b.pdf"), clouds.get()), 0);
  EXPECT_EQ(typeFromURL(folderURL("sub"), clouds.get()), 1);
  EXPECT_EQ(typeFromURL(YRecentURLFromPath(dir.filePath("none")), clouds.get()), -1);
  EXPECT_EQ(typeFromURL(cloudURL("alice", "a.pdf"), clouds.get()), 0);
  EXPECT_EQ(typeFromURL(cloudURL("alice", "a.pdf", "clouddrive-google"), clouds.get()), -1);
  // With an empty name given, the item takes its name from the address, with the space restored.
  EXPECT_EQ(YRecentItem::itemWithPathURL(cloudURL("alice", "a b.pdf"), -1, QString(), std::nullopt,
                                         QDateTime(), std::nullopt, clouds.get())
                ->name(),
            "a b.pdf");
}

} // namespace
} // namespace recent_test
