/*
 * Turns QtKeychain's asynchronous jobs into plain calls: read() waits for its job in a local event
 * loop, while write() and remove() start theirs and return. A read that times out, or fails for
 * another reason than a missing entry, clears available_, and from then on all three do nothing.
 */
#include "CloudDriveAPI/CloudDriveAPI/KeychainSecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

KeychainSecretStore::KeychainSecretStore(const QString& service, int readTimeoutMs)
    : service_(service), readTimeoutMs_(readTimeoutMs)
{}

std::optional<QByteArray> KeychainSecretStore::read(const QString& key)
{
  if (!available_)
    return std::nullopt;
  auto* job = new QKeychain::ReadPasswordJob(service_);
  // The error and the data are still read after the job has finished.
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(key);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(readTimeoutMs_, &loop, &QEventLoop::quit);
  job->start();
  // If the job finished inside start(), quit() came too early to count and exec() would sit until
  // the timer fires.
  if (!finished)
    loop.exec();
  std::optional<QByteArray> result;
  if (!finished) {
    // A service that does not answer counts as none for this run.
    available_ = false;
    // The job still runs, so it is deleted when it ends; the lambda above, which refers to locals,
    // is disconnected with loop.
    QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
    return result;
  }
  switch (job->error()) {
  case QKeychain::NoError:
    result = job->binaryData();
    break;
  case QKeychain::EntryNotFound:
    break;
  default:
    available_ = false;
    break;
  }
  job->deleteLater();
  return result;
}

void KeychainSecretStore::write(const QString& key, const QByteArray& value)
{
  if (!available_)
    return;
  auto* job = new QKeychain::WritePasswordJob(service_);
  job->setInsecureFallback(false);
  job->setKey(key);
  job->setBinaryData(value);
  job->start();
}

void KeychainSecretStore::remove(const QString& key)
{
  if (!available_)
    return;
  auto* job = new QKeychain::DeletePasswordJob(service_);
  job->setInsecureFallback(false);
  job->setKey(key);
  job->start();
}
