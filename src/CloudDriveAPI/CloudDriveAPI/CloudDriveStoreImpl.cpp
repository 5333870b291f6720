/*
 * Keeps one JSON map in memory and splits it on writing: plain entries go to a file, entries under
 * credential keys to the secret store. load() reads the file on construction, while
 * loadCredentials() merges the secrets in at the first access. Changes touch the map and call
 * requestSave(), which queues a single write() on the event loop for a whole run of changes. The
 * mutex is recursive because methods that hold it call others that lock it again.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"

#include "CloudDriveAPI/CloudDriveAPI/KeychainSecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr qint64 kMaxStoreBytes = 16 * 1024 * 1024;

// A secret item holds the value wrapped in an array, so that any JSON
// value round-trips.
QByteArray secretBytes(const QJsonValue& value)
{
  // The string "abc" is kept as ["abc"].
  return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

QJsonValue secretValue(const QByteArray& bytes)
{
  const QJsonDocument doc = QJsonDocument::fromJson(bytes);
  // Bytes that are not an array of exactly one value read as undefined, which loadCredential()
  // treats as no secret.
  if (!doc.isArray() || doc.array().size() != 1)
    return QJsonValue(QJsonValue::Undefined);
  return doc.array().first();
}

std::shared_ptr<SecretStore>& defaultSecrets()
{
  static std::shared_ptr<SecretStore> secrets;
  return secrets;
}

std::shared_ptr<SecretStore> makeSecrets()
{
  if (std::shared_ptr<SecretStore> replaced = defaultSecrets())
    return replaced;
  return std::make_shared<KeychainSecretStore>();
}

} // namespace

void CloudDriveStoreImpl::setDefaultSecretStore(std::shared_ptr<SecretStore> secrets)
{
  defaultSecrets() = std::move(secrets);
}

CloudDriveStoreImpl::CloudDriveStoreImpl(const QString& path, std::shared_ptr<SecretStore> secrets)
    : filePath_(path.isEmpty() ? defaultFilePath() : path),
      secrets_(secrets ? std::move(secrets) : makeSecrets()),
      credentialKeys_{QStringLiteral("onedrive.auth"), QStringLiteral("clouddrive.google.auth")}
{
  load();
}

CloudDriveStoreImpl::~CloudDriveStoreImpl() = default;

QString CloudDriveStoreImpl::defaultFilePath()
{
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (!QFileInfo(folder).isDir())
    QDir().mkpath(folder);
  return folder + QStringLiteral("/cloud_drive_store.plist");
}

void CloudDriveStoreImpl::load()
{
  QMutexLocker locker(&lock_);
  const QFileInfo info(filePath_);
  // A missing or larger file, like one that holds no JSON object, leaves the map empty.
  if (info.isFile() && info.size() <= kMaxStoreBytes) {
    QFile file(filePath_);
    if (file.open(QIODevice::ReadOnly)) {
      const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
      if (doc.isObject())
        dict_ = doc.object();
    }
  }
  // A credential left in the file moves out at once, not at the first use.
  for (const QString& key : std::as_const(credentialKeys_)) {
    if (dict_.contains(key)) {
      loadCredentials();
      break;
    }
  }
}

void CloudDriveStoreImpl::loadCredentials() const
{
  QMutexLocker locker(&lock_);
  if (credentialsLoaded_)
    return;
  // Set before the reads, so that a call that comes back here while they run returns instead of
  // starting them again.
  credentialsLoaded_ = true;
  // Reading fills the map the const readers see.
  auto* self = const_cast<CloudDriveStoreImpl*>(this);
  for (const QString& key : std::as_const(credentialKeys_))
    self->loadCredential(key);
}

void CloudDriveStoreImpl::loadCredential(const QString& key)
{
  QMutexLocker locker(&lock_);
  const std::optional<QByteArray> secret = secrets_->read(key);
  const QJsonValue value = secret ? secretValue(*secret) : QJsonValue(QJsonValue::Undefined);
  const bool inFile = dict_.contains(key);
  // The secret store wins over a copy from the file. Without a secret the file's value stays in
  // the map, and write() hands it on.
  if (!value.isUndefined())
    dict_.insert(key, value);
  // A credential found in the file moves out of it at the next write.
  if (inFile)
    requestSave();
}

void CloudDriveStoreImpl::addCredentialKey(const QString& key)
{
  QMutexLocker locker(&lock_);
  if (credentialKeys_.contains(key))
    return;
  credentialKeys_.insert(key);
  // Before the first use the key just joins the set that loadCredentials() will go through; after
  // it, the secret has to be fetched here or the key would look absent.
  if (credentialsLoaded_)
    loadCredential(key);
}

bool CloudDriveStoreImpl::isCredentialKey(const QString& key) const
{
  QMutexLocker locker(&lock_);
  return credentialKeys_.contains(key);
}

void CloudDriveStoreImpl::saveObject(const QJsonValue& value, const QString& key)
{
  QMutexLocker locker(&lock_);
  // The secrets come first: merged in after the change, an old secret would overwrite the new
  // value.
  loadCredentials();
  if (value.isUndefined() || value.isNull())
    dict_.remove(key);
  else
    dict_.insert(key, value);
  requestSave();
}

QJsonValue CloudDriveStoreImpl::loadObjectWithKey(const QString& key) const
{
  QMutexLocker locker(&lock_);
  loadCredentials();
  return dict_.value(key);
}

void CloudDriveStoreImpl::removeObjectWithKey(const QString& key)
{
  QMutexLocker locker(&lock_);
  loadCredentials();
  dict_.remove(key);
  requestSave();
}

void CloudDriveStoreImpl::requestSave()
{
  QMutexLocker locker(&lock_);
  // The queued write takes the map as it stands when it runs, so changes made until then need no
  // write of their own.
  if (saving_)
    return;
  saving_ = true;
  // The store lives on the main thread, so the write runs there.
  QMetaObject::invokeMethod(this, &CloudDriveStoreImpl::write, Qt::QueuedConnection);
}

void CloudDriveStoreImpl::write()
{
  QMutexLocker locker(&lock_);
  // A credential key missing from the map has its secret removed below, so the secrets have to be
  // merged in before that.
  loadCredentials();
  QJsonObject plain;
  for (auto it = dict_.constBegin(); it != dict_.constEnd(); ++it) {
    if (!credentialKeys_.contains(it.key()))
      plain.insert(it.key(), it.value());
  }
  // QSaveFile replaces the old file only in commit(), so a write that fails halfway leaves the old
  // contents.
  QSaveFile file(filePath_);
  if (file.open(QIODevice::WriteOnly)) {
    // Narrowed before any contents go in, so they are not readable by others even while being
    // written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(plain).toJson(QJsonDocument::Compact));
    if (file.commit()) {
      QFile::setPermissions(filePath_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      ++fileWrites_;
    }
  }
  if (secrets_->isAvailable()) {
    for (const QString& key : std::as_const(credentialKeys_)) {
      if (dict_.contains(key))
        secrets_->write(key, secretBytes(dict_.value(key)));
      else
        secrets_->remove(key);
    }
  }
  saving_ = false;
}
