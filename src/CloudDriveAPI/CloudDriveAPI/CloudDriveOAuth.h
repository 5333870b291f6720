// What every browser sign-in and every token request shares: fresh
// single-use values for an attempt, the S256 challenge, the rule for where
// credentials may go, and the token route's form and answer.
#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace CloudDriveOAuth {

// URL-safe random text from that many bytes of the system generator.
QString randomToken(int bytes);
// A state of 192 bits and a verifier of 384 bits, fresh per attempt.
inline QString makeState()
{
  return randomToken(24);
}
inline QString makeVerifier()
{
  return randomToken(48);
}
// The S256 code challenge of a verifier.
QString challengeOf(const QString& verifier);

// True when credentials may be sent to that base: https, or http to a
// loopback host (tests).
bool isTrustedBase(const QUrl& base);
// True when url is on the same scheme, host and port as base.
bool isSameOrigin(const QUrl& url, const QUrl& base);

// Posts a form to a token route, never following a redirect; null when
// the address may not carry credentials.
QNetworkReply* postForm(QNetworkAccessManager& network, const QUrl& url,
                        const QList<QPair<QString, QString>>& fields);

// A token route's answer.
struct TokenAnswer {
  int status = 0;
  QString accessToken;
  QString refreshToken;
  QString idToken;
  // Invalid when the answer gave no lifetime.
  QDateTime expiry;
  QString error;
  bool ok() const { return status == 200 && !accessToken.isEmpty(); }
};
// Reads a finished token reply (it stays the caller's).
TokenAnswer readTokenAnswer(QNetworkReply* reply);

} // namespace CloudDriveOAuth
