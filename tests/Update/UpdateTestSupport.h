// Fakes for the update plug-in's tests: the host, the clock, an in-process
// network with scripted routes, recording receivers and a signing key.
#pragma once

#include "Update/Source/UpdateError.h"
#include "Update/Source/UpdateEvents.h"
#include "Update/UpdateUtil/UpdateHost.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace updatetest {

// The product and the addresses of the scripted update server.
inline const QString kProduct = QStringLiteral("Vestrail Tessarin for Linux");
inline const QString kContextUrl = QStringLiteral("https://updates.test/UpdateContext.xml");
inline const QString kHost = QStringLiteral("https://updates.test/pkg/");
inline const QString kPackageName = QStringLiteral("Tessarin-9.0.1.tar.gz");
inline const QString kNoteUrl = QStringLiteral("https://updates.test/notes/ENU.html");

class FakeHost : public UpdateHost {
public:
  QString Language() const override { return language; }
  int GetPrefInt(const QString& section, const QString& key, int defaultValue) const override
  {
    return prefs.value(section + QLatin1Char('.') + key, defaultValue);
  }
  QString InfoString(const QString& key) const override { return info.value(key); }
  void ShowUpdateWindow(const UpdateError* result) override
  {
    shown.append(result ? std::optional<UpdateError>(*result) : std::nullopt);
  }

  QString language = QStringLiteral("ENU");
  QHash<QString, int> prefs;
  QHash<QString, QString> info;
  QList<std::optional<UpdateError>> shown;
};

class FakeClock : public UpdateClock {
public:
  qint64 Now() const override { return now; }
  qint64 now = 1'700'000'000;
};

// A scripted answer: status 0 with a transport error for no response.
struct Route {
  int status = 200;
  QByteArray body;
  QNetworkReply::NetworkError transportError = QNetworkReply::NoError;
  bool hold = false; // answers only when released
};

class FakeReply;

class FakeNetwork : public QNetworkAccessManager {
public:
  void add(const QString& url, Route route) { routes.insert(url, std::move(route)); }
  // Answers every held reply.
  void releaseHeld();

  QHash<QString, Route> routes;
  QStringList requested;
  QList<QPointer<FakeReply>> held;

protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                               QIODevice* outgoing) override;
};

class FakeReply : public QNetworkReply {
public:
  FakeReply(const QNetworkRequest& request, Route route, QObject* parent);
  void answer();
  void abort() override;
  qint64 bytesAvailable() const override;
  bool isSequential() const override { return true; }

protected:
  qint64 readData(char* data, qint64 maxSize) override;

private:
  Route route_;
  qint64 offset_ = 0;
};

struct CheckRecorder : CheckUpdateEvent {
  void onCheckResult(const UpdateError* e) override
  {
    ++results;
    error = e ? std::optional<UpdateError>(*e) : std::nullopt;
  }
  void onCheckCanceled() override { ++cancels; }
  bool failed() const { return error && error->hasError(); }
  int results = 0;
  int cancels = 0;
  std::optional<UpdateError> error;
};

struct DownloadRecorder : DownloadEvent {
  void onDownloadProgress(quint64 received, quint64 expected) override
  {
    progress.append({received, expected});
  }
  void onDownloadResult(const UpdateError* e) override
  {
    ++results;
    error = e ? std::optional<UpdateError>(*e) : std::nullopt;
  }
  void onDownloadCanceled() override { ++cancels; }
  bool failed() const { return error && error->hasError(); }
  QList<QPair<quint64, quint64>> progress;
  int results = 0;
  int cancels = 0;
  std::optional<UpdateError> error;
};

// An Ed25519 key pair made for the test.
class TestSigner {
public:
  TestSigner();
  ~TestSigner();
  QByteArray publicKey() const;
  QString publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }
  QByteArray sign(const QByteArray& message) const;
  // The detached signature of a package: over its SHA-256 digest.
  QByteArray signPackage(const QByteArray& package) const;

private:
  struct Key;
  std::unique_ptr<Key> key_;
};

// Runs the event loop until the condition holds or five seconds pass.
bool waitFor(const std::function<bool()>& condition, int ms = 5000);
QByteArray md5Hex(const QByteArray& data);
QByteArray sha256Hex(const QByteArray& data);
bool writeFile(const QString& path, const QByteArray& data);
QByteArray readFile(const QString& path);

} // namespace updatetest
