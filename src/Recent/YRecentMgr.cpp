/*
 * Keeps the recent files and recent folders, one list for each type, and tells listeners when one
 * changes. In each list the pinned entries stand first, and the shown count marks how many entries
 * from the head are visible; those behind it are kept but hidden. An entry's index is its rank by
 * recency, 0 being the newest, and is separate from its position. load reads the lists from the
 * preference store and starts listening for document saves and cloud sign-outs; save writes them
 * back and stops listening. Changes to a list must keep items, ranks and both counts in step.
 */
#include "Recent/YRecentMgr.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthListener.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "Common/AlertShortcuts.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefStore.h"

#include <folvane/hft.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>

#include <algorithm>

namespace {

// load and save share these keys; under a changed key, a list stored before would read as empty.
const QString kFilesKey = QStringLiteral("recent_files");
const QString kFoldersKey = QStringLiteral("recent_folders");
const QString kFileCountKey = QStringLiteral("recent_file_count");
const QString kFolderCountKey = QStringLiteral("recent_folder_count");

YRecentItemPtr findURL(const QList<YRecentItemPtr>& entries, const QString& url)
{
  for (const YRecentItemPtr& entry : entries) {
    // The URLs are compared as text, so two spellings of one path are two entries.
    if (entry->url() == url)
      return entry;
  }
  return nullptr;
}

QJsonArray encodeList(const QList<YRecentItemPtr>& items)
{
  QJsonArray array;
  for (const YRecentItemPtr& item : items)
    array.append(item->encode());
  return array;
}

} // namespace

// Sign-outs may be reported on a provider's thread; the lists change on the
// main thread only, and not after the manager has gone.
class YRecentMgr::AuthRelay final : public CloudDriveAuthListener,
                                    public std::enable_shared_from_this<AuthRelay> {
public:
  explicit AuthRelay(YRecentMgr* manager) : manager_(manager) {}
  void forget() { manager_ = nullptr; }
  bool answers(Notification notification) const override
  {
    return notification == Authorized || notification == Unauthorized;
  }
  void onCloudDriveUnauthorized(const CloudDriveClientPtr& client) override
  {
    if (!client)
      return;
    QCoreApplication* app = QCoreApplication::instance();
    // On the main thread, or with no application object, the call goes straight through.
    if (!app || QThread::currentThread() == app->thread()) {
      if (manager_)
        manager_->onCloudDriveUnauthorized(*client);
      return;
    }
    // The queued call holds the relay weakly and looks at manager_ only once it runs on the main
    // thread, so a manager that went in the meantime is not called.
    std::weak_ptr<AuthRelay> self = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [self, client] {
          if (auto relay = self.lock(); relay && relay->manager_)
            relay->manager_->onCloudDriveUnauthorized(*client);
        },
        Qt::QueuedConnection);
  }

private:
  YRecentMgr* manager_;
};

YRecentMgr& YRecentMgr::sharedInstance()
{
  // Nothing here deletes this instance, so the shut-down work lies in save and not in the
  // destructor.
  static YRecentMgr* manager =
      new YRecentMgr(YSPrefStore::application(), CloudDriveManager::sharedInstance());
  return *manager;
}

YRecentMgr::YRecentMgr(YSPrefStore& store, CloudDriveManager& clouds)
    : store_(store), clouds_(clouds), authRelay_(std::make_shared<AuthRelay>(this))
{}

YRecentMgr::~YRecentMgr()
{
  listenToOthers(false);
  // Someone else may still hold the relay, so its pointer back is cleared as well.
  authRelay_->forget();
}

YRecentMgr::List* YRecentMgr::listOf(int64_t type)
{
  // The type doubles as the index into lists_. Any other value, such as the -1 of an unknown URL,
  // gives null, which the callers treat as an empty list.
  return type == kRecentTypeFile || type == kRecentTypeFolder ? &lists_[type] : nullptr;
}

const YRecentMgr::List* YRecentMgr::listOf(int64_t type) const
{
  return type == kRecentTypeFile || type == kRecentTypeFolder ? &lists_[type] : nullptr;
}

int64_t YRecentMgr::readMaxCount() const
{
  // However high the preference, no more than kRecentListLimit entries are shown; a negative one
  // counts as 0.
  return std::clamp<int64_t>(YSDVPrefs::shared().nMaxRecentFileCount, 0, kRecentListLimit);
}

void YRecentMgr::listenToOthers(bool listen)
{
  // Makes repeated calls harmless: a second load does not register twice, and the destructor may
  // follow save.
  if (listen == listening_)
    return;
  listening_ = listen;
  if (listen) {
    saves_ = YSDocChanges::observe(nullptr, [this](const YSDocChange& change) {
      if (change.flags & kYSDocDidSave)
        onPDDocDidSave(change.doc);
    });
    clouds_.registerAuthListener(authRelay_);
  } else {
    saves_.reset();
    clouds_.unRegisterAuthListener(authRelay_);
  }
}

void YRecentMgr::load()
{
  maxCount_ = readMaxCount();
  // Both counts are set before either list is read, because loadList notifies listeners, which may
  // ask for them at once.
  lists_[0].shownCount = std::min<int64_t>(store_.getInt(kFileCountKey).value_or(0), maxCount_);
  lists_[1].shownCount = std::min<int64_t>(store_.getInt(kFolderCountKey).value_or(0), maxCount_);
  loadList(kRecentTypeFile, kFilesKey);
  loadList(kRecentTypeFolder, kFoldersKey);
  listenToOthers(true);
}

void YRecentMgr::loadList(int64_t type, const QString& key)
{
  List& list = lists_[type];
  list.items.clear();
  list.pinnedCount = 0;
  const QJsonArray stored = store_.getArray(key).value_or(QJsonArray());
  // A list holding anything but records reads as empty, as a whole.
  const bool wellFormed =
      std::all_of(stored.begin(), stored.end(), [](const QJsonValue& v) { return v.isObject(); });
  for (qsizetype i = 0; wellFormed && i < stored.size() && i < kRecentListLimit; ++i) {
    YRecentItemPtr item = YRecentItem::decode(stored[i].toObject());
    // The pinned count is not stored but counted again from the entries' own flags.
    if (item->isPinned())
      ++list.pinnedCount;
    list.items.append(std::move(item));
  }
  if (!list.items.isEmpty())
    notifyRecentChanged(type);
}

void YRecentMgr::save()
{
  store_.setInt(kFileCountKey, int32_t(lists_[0].shownCount));
  store_.setInt(kFolderCountKey, int32_t(lists_[1].shownCount));
  store_.setArray(kFilesKey, encodeList(lists_[0].items));
  store_.setArray(kFoldersKey, encodeList(lists_[1].items));
  // Shut-down writes after the preferences did: write now, not at the next
  // turn of an event loop that is ending.
  store_.synchronize();
  listenToOthers(false);
}

void YRecentMgr::addRecentFileWithURL(const QString& url, bool addFolder)
{
  // A local path that does not exist gives no item, and nothing is added.
  if (YRecentItemPtr item = YRecentItem::itemWithPathURL(url, -1, QString(), std::nullopt,
                                                         QDateTime(), std::nullopt, &clouds_))
    addRecentFile(item, addFolder);
}

void YRecentMgr::addRecentFile(const YRecentItemPtr& item, bool addFolder)
{
  if (!item)
    return;
  addRecent(item);
  if (!addFolder)
    return;
  const QString path = item->localPath();
  // Cloud items have no local path and so add no folder.
  if (path.isEmpty())
    return;
  const QFileInfo file(path);
  const QString folderPath = file.absolutePath();
  // For "/a/b.pdf" this adds the folder "/a" under the name "a". The type is given, so the disk is
  // not asked again.
  addRecent(YRecentItem::itemWithPathURL(YRecentURLFromPath(folderPath), kRecentTypeFolder,
                                         QFileInfo(folderPath).fileName(), std::nullopt,
                                         QDateTime(), std::nullopt, &clouds_));
}

void YRecentMgr::addRecentFileWithURL(const CloudItemURL& url, const QString& localPath,
                                      const QList<CloudDrivePathItem>& cloudParentPath)
{
  const QFileInfo copy(localPath);
  // Without a local copy the size is unknown, which is not the same as 0.
  addRecentFileWithURL(url, copy.exists() ? std::optional<qint64>(copy.size()) : std::nullopt,
                       cloudParentPath);
}

void YRecentMgr::addRecentFileWithURL(const CloudItemURL& url, std::optional<qint64> size,
                                      const QList<CloudDrivePathItem>& cloudParentPath)
{
  YRecentItemPtr item =
      YRecentItem::itemWithPathURL(url.toString(), kRecentTypeFile, url.cloudDriveItemName(), size,
                                   QDateTime(), cloudParentPath, &clouds_);
  addRecent(item);
}

void YRecentMgr::addRecent(const YRecentItemPtr& item)
{
  List* list = item ? listOf(item->type()) : nullptr;
  if (!list)
    return;
  // The entry of the same URL in the item's own list, so that one whose
  // path has gone or whose provider is not set up is still replaced.
  const YRecentItemPtr existing = findURL(list->items, item->url());
  // Once pinned entries fill all the places that may be shown, a new entry could not be seen and
  // is dropped. One already in the list is still refreshed.
  if (list->pinnedCount >= maxCount_ && !existing)
    return;

  // With a maximum of 10 and 5 shown, adding again the entry at position 2 goes 5, 4, 5; adding
  // again a hidden one at position 7 makes 6, as does a new entry.
  int64_t shown = list->shownCount;
  int64_t rankLimit = kRecentListLimit;
  if (existing) {
    const qsizetype position = list->items.indexOf(existing);
    list->items.removeAt(position);
    // Only ranks below the old one move up: with A 0, B 1, C 2, adding C again gives C 0, A 1, B
    // 2. The old rank is read before setIndex(0) because item and existing may be the same object.
    rankLimit = existing->index();
    // Whether it was shown depends on where it stood, not on its rank: a
    // pinned entry stands at the head whatever its rank.
    if (position < shown)
      --shown;
  }
  // A pinned entry stays pinned and moves to the very head; pinnedCount holds, as one pinned entry
  // replaces another. Any other goes right behind the pinned block.
  if (existing && existing->isPinned()) {
    item->setPinned(true);
    list->items.insert(0, item);
  } else {
    list->items.insert(list->pinnedCount, item);
  }
  list->shownCount = shown >= maxCount_ ? maxCount_ : std::min(shown + 1, maxCount_);
  item->setIndex(0);
  for (const YRecentItemPtr& entry : std::as_const(list->items)) {
    if (entry != item && entry->index() < rankLimit)
      entry->setIndex(entry->index() + 1);
  }
  // A call adds at most one entry, so dropping one is enough.
  if (list->items.size() > kRecentListLimit)
    list->items.removeLast();
  notifyRecentChanged(item->type());
}

void YRecentMgr::removeRecent(const YRecentItemPtr& entry, bool notify)
{
  List* list = entry ? listOf(entry->type()) : nullptr;
  const qsizetype position = list ? list->items.indexOf(entry) : -1;
  // Entries are found by pointer, so the caller must pass the stored object, not an equal copy. It
  // must also hold its own pointer to it, since entry is used after the removal.
  if (position < 0)
    return;
  // Closes the gap in the ranks: taking 1 out of 0, 1, 2 leaves 0, 1.
  for (const YRecentItemPtr& other : std::as_const(list->items)) {
    if (other != entry && other->index() > entry->index())
      other->setIndex(other->index() - 1);
  }
  list->items.removeAt(position);
  // The shown part shrinks with the removal, so no hidden entry slides into view: 3 shown of 5
  // become 2 of 4.
  if (position < list->shownCount)
    --list->shownCount;
  if (entry->isPinned())
    --list->pinnedCount;
  if (notify)
    notifyRecentChanged(entry->type());
}

YRecentItemPtr YRecentMgr::removeRecentByPathURL(const QString& url)
{
  YRecentItemPtr entry = getRecentByPathURL(url);
  if (entry)
    removeRecent(entry);
  return entry;
}

YRecentItemPtr YRecentMgr::getRecentByPathURL(const QString& url) const
{
  // The type comes from the disk as it is now, so a file URL whose path has gone gives -1, an
  // empty list and a null result. Hidden entries are not searched.
  return findURL(getRecentsByType(typeFromURL(url, &clouds_)), url);
}

YRecentItemPtr YRecentMgr::getMutableRecentByPathURL(const QString& url) const
{
  return findURL(getMutableRecentsByType(typeFromURL(url, &clouds_)), url);
}

void YRecentMgr::clearRecents(int64_t type)
{
  if (type == -1) {
    clearRecents(kRecentTypeFile);
    clearRecents(kRecentTypeFolder);
    return;
  }
  // Only the shown entries are cleared; hidden ones stay stored. The loop walks a copy, as
  // removeRecent changes the list, and listeners hear once at the end instead of once for each
  // entry.
  const QList<YRecentItemPtr> shown = getRecentsByType(type);
  if (shown.isEmpty())
    return;
  for (const YRecentItemPtr& entry : shown)
    removeRecent(entry, false);
  notifyRecentChanged(type);
}

void YRecentMgr::toggleRecentPin(const YRecentItemPtr& entry)
{
  List* list = entry && entry->index() >= 0 ? listOf(entry->type()) : nullptr;
  const qsizetype position = list ? list->items.indexOf(entry) : -1;
  if (position < 0)
    return;
  // The entry is out of the list from here until it is inserted again, so the positions below are
  // those without it.
  list->items.removeAt(position);
  qsizetype pinned = list->pinnedCount;
  // Finds the first place in [from, to) held by a higher rank, or to if there is none, which keeps
  // a block in rank order: rank 2 goes between 1 and 4.
  const auto later = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
      if (list->items[i]->index() > entry->index())
        return i;
    }
    return to;
  };
  if (entry->isPinned()) {
    entry->setPinned(false);
    // The entry has left the pinned block, so the block is one shorter before the search starts at
    // its end. When pinning, the count grows only after the search.
    --pinned;
    list->items.insert(later(pinned, list->items.size()), entry);
  } else {
    entry->setPinned(true);
    list->items.insert(later(0, pinned), entry);
    ++pinned;
  }
  // shownCount stays as it was, so an unpinned entry of high rank may land among the hidden ones.
  list->pinnedCount = pinned;
  notifyRecentChanged(entry->type());
}

bool YRecentMgr::checkRecentItemExists(const YRecentItemPtr& entry)
{
  if (!entry)
    return false;
  const QFileInfo info(entry->localPath());
  const bool folder = entry->type() != kRecentTypeFile;
  // A cloud file counts as present when clouds_ recognises its URL; local files and folders are
  // looked up on disk.
  const bool exists = folder ? info.isDir()
                             : entry->cloudURL().isCloudIn(clouds_) ||
                                   (!entry->localPath().isEmpty() && info.exists());
  if (exists)
    return true;
  // Beyond the answer, a missing entry is reported to the user and then removed from its list.
  const QString path = entry->isLocal() ? entry->localPath() : entry->url();
  AVAlertNoteString(
      YSLocalizedFormat(folder ? "ids_folder_not_exist_fmt" : "ids_file_not_exist_fmt", {path}));
  removeRecent(entry);
  return false;
}

QList<YRecentItemPtr> YRecentMgr::getRecentsByType(int64_t type) const
{
  const List* list = listOf(type);
  // The shown count may exceed the number of entries, so it is cut to what first() accepts. The
  // list is a copy, but its entries are the stored objects.
  return list ? list->items.first(std::min<qsizetype>(list->shownCount, list->items.size()))
              : QList<YRecentItemPtr>();
}

QList<YRecentItemPtr> YRecentMgr::getMutableRecentsByType(int64_t type) const
{
  const List* list = listOf(type);
  // Unlike getRecentsByType, this includes the hidden entries.
  return list ? list->items : QList<YRecentItemPtr>();
}

int64_t YRecentMgr::getMutableRecentCountByType(int64_t type) const
{
  const List* list = listOf(type);
  return list ? list->items.size() : 0;
}

int64_t YRecentMgr::getRecentCountByType(int64_t type) const
{
  const List* list = listOf(type);
  return list ? list->shownCount : 0;
}

void YRecentMgr::setRecentCount(int64_t count, int64_t type)
{
  if (List* list = listOf(type))
    list->shownCount = count;
}

int64_t YRecentMgr::getPinnedCountByType(int64_t type) const
{
  const List* list = listOf(type);
  return list ? list->pinnedCount : 0;
}

void YRecentMgr::setPinnedCount(int64_t count, int64_t type)
{
  // addRecent inserts at this position, so the count must match the pinned entries at the head of
  // the list.
  if (List* list = listOf(type))
    list->pinnedCount = count;
}

void YRecentMgr::registerChangedListener(YRecentMgrChangedListener* listener)
{
  // Listeners are plain pointers, not owned, and must unregister before they go. One registered
  // twice is called twice, but a single unregister removes both.
  if (listener)
    changedListeners_.append(listener);
}

void YRecentMgr::unRegisterChangedListener(YRecentMgrChangedListener* listener)
{
  changedListeners_.removeAll(listener);
}

void YRecentMgr::notifyRecentChanged(int64_t type)
{
  // Listeners that come or go during the calls count from the next change;
  // one that went is not called.
  const QList<YRecentMgrChangedListener*> listeners = changedListeners_;
  for (YRecentMgrChangedListener* listener : listeners) {
    if (changedListeners_.contains(listener))
      listener->recentMgr(this, type);
  }
}

void YRecentMgr::onRecentFileMaxCountChanged()
{
  maxCount_ = readMaxCount();
  for (int64_t type : {kRecentTypeFile, kRecentTypeFolder}) {
    List& list = lists_[type];
    // Lowering the limit hides entries without deleting them: 20 shown under a limit of 10 become
    // 10, and raising it to 30 brings back min(30, 20) = 20.
    if (maxCount_ < list.shownCount) {
      list.shownCount = maxCount_;
      notifyRecentChanged(type);
    } else if (maxCount_ > list.shownCount && list.items.size() > list.shownCount) {
      list.shownCount = std::min<int64_t>(maxCount_, list.items.size());
      notifyRecentChanged(type);
    }
  }
}

void YRecentMgr::onPDDocDidSave(DDDoc pdDoc)
{
  DVDoc doc = pdDoc ? DVDocFromDDDoc(pdDoc) : nullptr;
  DVDocImpl* impl = doc ? DVDocToImpl(doc) : nullptr;
  if (!impl)
    return;
  const QString path = impl->filePath();
  for (const YRecentItemPtr& entry : std::as_const(lists_[0].items)) {
    if (!path.isEmpty() && entry->localPath() == path) {
      entry->updateFileSize();
      break;
    }
  }
  // Sent even when no entry matched the saved document's path.
  notifyRecentChanged(kRecentTypeFile);
}

void YRecentMgr::onCloudDriveUnauthorized(const CloudDriveClient& client)
{
  // Collected first, because removeRecent changes the list being walked. Hidden entries are
  // included.
  QList<YRecentItemPtr> signedOut;
  for (const YRecentItemPtr& entry : std::as_const(lists_[0].items)) {
    const CloudItemURL url = entry->cloudURL();
    // Both provider and account must match, so the entries of another account at the same provider
    // stay.
    if (url.isCloud(client.type()) && url.cloudDriveAccountId() == client.accountId())
      signedOut.append(entry);
  }
  for (const YRecentItemPtr& entry : std::as_const(signedOut))
    removeRecent(entry);
}
