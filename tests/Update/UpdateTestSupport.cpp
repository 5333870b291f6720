/*
 * Answers network requests from scripted routes without sockets, and supplies the signing,
 * hashing, waiting and file helpers the tests share. A request looks up its URL and gets a reply
 * object at once; the answer follows from the event loop or, for a held route, from releaseHeld().
 * The reply then delivers its body through the usual QNetworkReply signals and reads. Signatures
 * come from an Ed25519 key that lives as long as its TestSigner.
 */
#include "UpdateTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <openssl/evp.h>

namespace updatetest {

// A URL without a route is answered with 404 and the body "missing".
QNetworkReply* FakeNetwork::createRequest(Operation, const QNetworkRequest& request, QIODevice*)
{
  const QString url = request.url().toString();
  requested.append(url);
  Route route = routes.value(url, Route{404, QByteArray("missing"), QNetworkReply::NoError, false});
  auto* reply = new FakeReply(request, route, this);
  // An answer that is not held waits for the event loop so that the caller can connect its signals
  // first; with reply as the timer's context, a deleted reply gets none.
  if (route.hold)
    held.append(reply);
  else
    QTimer::singleShot(0, reply, [reply] { reply->answer(); });
  return reply;
}

void FakeNetwork::releaseHeld()
{
  // The list is emptied first, so a held request made while these are answered waits for the next
  // release.
  const auto replies = std::exchange(held, {});
  for (const QPointer<FakeReply>& reply : replies) {
    if (reply)
      reply->answer();
  }
}

FakeReply::FakeReply(const QNetworkRequest& request, Route route, QObject* parent)
    : QNetworkReply(parent), route_(std::move(route))
{
  setRequest(request);
  setUrl(request.url());
  setOperation(QNetworkAccessManager::GetOperation);
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void FakeReply::answer()
{
  // Makes a release after abort() do nothing.
  if (isFinished())
    return;
  if (route_.transportError != QNetworkReply::NoError) {
    setError(route_.transportError, QStringLiteral("Connection refused"));
    route_.body.clear();
    emit errorOccurred(route_.transportError);
  } else {
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, route_.status);
    if (route_.status == 404)
      setError(ContentNotFoundError, QStringLiteral("Not found"));
    else if (route_.status >= 500)
      setError(InternalServerError, QStringLiteral("Server error"));
    emit metaDataChanged();
    if (!route_.body.isEmpty()) {
      emit readyRead();
      emit downloadProgress(route_.body.size(), route_.body.size());
    }
  }
  setFinished(true);
  emit finished();
}

void FakeReply::abort()
{
  if (isFinished())
    return;
  route_.body.clear();
  setError(OperationCanceledError, QStringLiteral("Operation canceled"));
  setFinished(true);
  emit errorOccurred(OperationCanceledError);
  emit finished();
}

qint64 FakeReply::bytesAvailable() const
{
  return route_.body.size() - offset_ + QIODevice::bytesAvailable();
}

qint64 FakeReply::readData(char* data, qint64 maxSize)
{
  const qint64 n = qMin<qint64>(maxSize, route_.body.size() - offset_);
  // Before the reply has finished, 0 means no data for now; afterwards -1 marks the end.
  if (n <= 0)
    return isFinished() ? -1 : 0;
  memcpy(data, route_.body.constData() + offset_, static_cast<size_t>(n));
  offset_ += n;
  return n;
}

struct TestSigner::Key {
  EVP_PKEY* pkey = nullptr;
};

TestSigner::TestSigner() : key_(std::make_unique<Key>())
{
  key_->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
}

TestSigner::~TestSigner()
{
  EVP_PKEY_free(key_->pkey);
}

QByteArray TestSigner::publicKey() const
{
  QByteArray raw(32, '\0');
  size_t length = 32;
  EVP_PKEY_get_raw_public_key(key_->pkey, reinterpret_cast<unsigned char*>(raw.data()), &length);
  return raw;
}

QByteArray TestSigner::sign(const QByteArray& message) const
{
  QByteArray signature(64, '\0');
  size_t length = 64;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // No digest is named because Ed25519 hashes the message itself, which also requires the one-shot
  // EVP_DigestSign.
  EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->pkey);
  EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(message.constData()),
                 static_cast<size_t>(message.size()));
  EVP_MD_CTX_free(context);
  return signature;
}

// Signs the 32 raw digest bytes, not the package itself and not hex text.
QByteArray TestSigner::signPackage(const QByteArray& package) const
{
  return sign(QCryptographicHash::hash(package, QCryptographicHash::Sha256));
}

bool waitFor(const std::function<bool()>& condition, int ms)
{
  return QTest::qWaitFor(condition, ms);
}

QByteArray md5Hex(const QByteArray& data)
{
  // Upper case here, but lower case in sha256Hex.
  return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper();
}

QByteArray sha256Hex(const QByteArray& data)
{
  return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

bool writeFile(const QString& path, const QByteArray& data)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace updatetest
