/*
 * Keeps the one in-memory account and runs the sign-in that fills it. DocuSignLoginExecute starts
 * an attempt and opens the browser; ResponseDocuSignLogin takes the redirect and trades its code
 * for a token; applyToken stores the token and asks for the user information, from which
 * applyUserInfo fills in name, e-mail, account and base address. The requests are asynchronous, so
 * for a while a user is signed in but YDocuSignHasUserInfo is still false. An answer that fails
 * its checks ends the chain there and leaves the stored account as it was.
 */
#include "CommandUI/YDocuSign.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveSignInAttempt.h"
#include "CommandUI/YSCommandTable.h"
#include "Common/YSInfoFile.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAlert.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

namespace {

const QLatin1String kScheme("tessarindocusign");
// Sent again in the token request, where OAuth wants the same value as in the sign-in address.
// DocuSignLoginExecute spells it out percent-encoded in its query, so the two must be changed
// together.
const QLatin1String kRedirect("tessarindocusign://oauth/callback");

struct Session {
  YDocuSignAccount account;
  CloudDriveSignInAttempt attempt;
  // The sign-in address and state of the attempt last sent to the browser.
  QString sDocuSign_UrlStr;
  QString sDocuSign_State;
  // Moves on at each new token and at sign-out, so that a late answer of
  // an earlier sign-in changes nothing.
  quint64 generation = 0;
};

Session& session()
{
  static Session s;
  // Filled in on access, so that the menus have an account line before anybody has signed in.
  if (s.account.sDocuSign_RespAccount.isEmpty())
    s.account.sDocuSign_RespAccount = YSLocalized("IDS_DOCUSIGN_ACCOUNT_NONE");
  return s;
}

// The address of a route on a server given as a base address.
QUrl routeOf(const QString& base, const char* route)
{
  // Trailing slashes go because the route brings its own: "base//" with "/oauth/auth" gives
  // "base/oauth/auth". Strict mode turns a malformed address into an invalid QUrl instead of
  // repairing it.
  QString address = base;
  while (address.endsWith(QLatin1Char('/')))
    address.chop(1);
  return QUrl(address + QLatin1String(route), QUrl::StrictMode);
}

// The user information's account, every value of the answer forgotten.
void forgetUser(YDocuSignAccount& account)
{
  // Token and token type are left alone; applyToken sets them anew after this call and the
  // sign-out clears them itself.
  account.sDocuSign_RespName.clear();
  account.sDocuSign_RespEmail.clear();
  account.sDocuSign_RespAccountID.clear();
  account.sDocuSign_RespBaseUri.clear();
  account.sDocuSign_RespAccount = YSLocalized("IDS_DOCUSIGN_ACCOUNT_NONE");
}

void applyUserInfo(QNetworkReply* reply, quint64 generation)
{
  Session& s = session();
  // The first token makes the generation 1 and its request carries 1; a sign-out before the answer
  // makes it 2, so the answer is dropped. The status is checked as well because an unfollowed
  // redirect, such as a 302, is no error to Qt.
  if (generation != s.generation || reply->error() != QNetworkReply::NoError ||
      reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
    return;
  QJsonParseError error{};
  const QJsonDocument body = QJsonDocument::fromJson(reply->readAll(), &error);
  if (error.error != QJsonParseError::NoError || !body.isObject())
    return;
  const QJsonObject info = body.object();
  YDocuSignAccount& account = s.account;
  account.sDocuSign_RespName = info.value(QLatin1String("name")).toString();
  account.sDocuSign_RespEmail = info.value(QLatin1String("email")).toString();
  QString accountName;
  const QJsonArray accounts = info.value(QLatin1String("accounts")).toArray();
  // Only the first account is used. With none listed, the account and base address stay empty, as
  // applyToken left them, and YDocuSignHasUserInfo stays false.
  if (!accounts.isEmpty()) {
    const QJsonObject first = accounts.first().toObject();
    accountName = first.value(QLatin1String("account_name")).toString();
    account.sDocuSign_RespAccountID = first.value(QLatin1String("account_id")).toString();
    // An address that fails the check below is stored as empty, which keeps the upload disabled.
    const QString base = first.value(QLatin1String("base_uri")).toString();
    // The token goes to this address with every upload.
    account.sDocuSign_RespBaseUri =
        CloudDriveOAuth::isTrustedBase(QUrl(base, QUrl::StrictMode)) ? base : QString();
  }
  account.sDocuSign_RespAccount =
      YSLocalizedFormat("IDS_DOCUSIGN_ACCOUNT", {account.sDocuSign_RespName, accountName});
}

void requestUserInfo(const QString& accountServer)
{
  Session& s = session();
  const QUrl url = routeOf(accountServer, "/oauth/userinfo");
  // Checked before the request is built, so the token is not put into a header for an address that
  // fails.
  if (!CloudDriveOAuth::isTrustedBase(url))
    return;
  QNetworkRequest request(url);
  // Redirects are not followed, so the Authorization header goes to no other address; a redirect
  // answer then fails the status check in applyUserInfo.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setRawHeader("Authorization", (s.account.sDocuSign_RespTokenType + QLatin1Char(' ') +
                                         s.account.sDocuSign_RespToken)
                                            .toUtf8());
  QNetworkReply* reply = YDocuSignNetwork().get(request);
  // Captured by value at the time of the request; applyUserInfo compares it with the session's
  // number when the answer arrives.
  const quint64 generation = s.generation;
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, generation] {
    applyUserInfo(reply, generation);
    // Deleted later, not at once, because this runs inside the reply's own signal.
    reply->deleteLater();
  });
}

// The token route's answer: a new token signs the user in as nobody yet
// known; the user information names them.
void applyToken(QNetworkReply* reply, const QString& accountServer)
{
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  QJsonParseError error{};
  // A body that is no JSON object gives an empty object here and so an empty token, which the
  // check below turns away.
  const QJsonObject body = QJsonDocument::fromJson(reply->readAll(), &error).object();
  const QString token = body.value(QLatin1String("access_token")).toString();
  if (reply->error() != QNetworkReply::NoError || status != 200 ||
      error.error != QJsonParseError::NoError || token.isEmpty())
    return;
  Session& s = session();
  // The order matters: requestUserInfo captures the new generation and reads the token and its
  // type for its header, so all three must be in place before it is called.
  ++s.generation;
  forgetUser(s.account);
  s.account.sDocuSign_RespToken = token;
  const QString type = body.value(QLatin1String("token_type")).toString();
  // The type is the first word of the Authorization header, so a missing one needs a default.
  s.account.sDocuSign_RespTokenType = type.isEmpty() ? QStringLiteral("Bearer") : type;
  requestUserInfo(accountServer);
}

void exchangeCode(const QString& code, const QString& verifier)
{
  const YDocuSignSettings settings = YDocuSignSettings::fromInfo();
  // The code is sent with the verifier whose challenge went out with the sign-in address; under
  // PKCE the server compares the two before it gives a token.
  QNetworkReply* reply = CloudDriveOAuth::postForm(
      YDocuSignNetwork(), routeOf(settings.accountServer, "/oauth/token"),
      {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
       {QStringLiteral("code"), code},
       {QStringLiteral("code_verifier"), verifier},
       {QStringLiteral("client_id"), settings.clientId},
       {QStringLiteral("redirect_uri"), kRedirect}});
  // Without a reply there is nothing to wait for, and the account stays as it was.
  if (!reply)
    return;
  // Kept for the answer, so that the user information is asked of the same server that gave the
  // token.
  const QString server = settings.accountServer;
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, server] {
    applyToken(reply, server);
    reply->deleteLater();
  });
}

} // namespace

YDocuSignSettings YDocuSignSettings::fromInfo()
{
  const QJsonObject info = YSReadInfoFile();
  return {YSInfoString(info, "DocuSignClientId"), YSInfoString(info, "DocuSignAccountServer"),
          YSInfoString(info, "DocuSignWebApp")};
}

QNetworkAccessManager& YDocuSignNetwork()
{
  // The application owns the manager. The QPointer turns null when it is deleted, and the next
  // call then makes a new one.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager)
    manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

const YDocuSignAccount& YDocuSignGetAccount()
{
  return session().account;
}

bool YDocuSignHasUserInfo()
{
  const YDocuSignAccount& account = session().account;
  // The upload needs all four: the token for its header, the e-mail for the signer, the account
  // and base address for the route.
  return !account.sDocuSign_RespToken.isEmpty() && !account.sDocuSign_RespEmail.isEmpty() &&
         !account.sDocuSign_RespAccountID.isEmpty() && !account.sDocuSign_RespBaseUri.isEmpty();
}

void YDocuSignReset()
{
  Session& s = session();
  // Dropped so that a redirect still to come finds no attempt to complete. The sign-out below does
  // the rest.
  s.attempt.clear();
  s.sDocuSign_UrlStr.clear();
  s.sDocuSign_State.clear();
  DocuSignLogoutExecute();
}

void DocuSignLoginExecute()
{
  const YDocuSignSettings settings = YDocuSignSettings::fromInfo();
  const QUrl auth = routeOf(settings.accountServer, "/oauth/auth");
  if (settings.clientId.isEmpty() || !CloudDriveOAuth::isTrustedBase(auth)) {
    DVAlertNote(YSLocalized("IDS_DOCUSIGN_NOT_SET_UP").toUtf8().constData());
    return;
  }
  // A code, not a token, comes back through the scheme any program may claim;
  // it is worth nothing without this run's verifier. A fresh state and
  // verifier for every sign-in; its redirect is taken once.
  Session& s = session();
  // Must come before state() and challenge() are read, since both belong to the attempt it begins.
  s.attempt.begin();
  s.sDocuSign_State = s.attempt.state();
  // Encoded by hand. The client identifier comes from a file, and a "&" in it would otherwise
  // split the query; state and challenge are appended as they are, so they must hold only
  // characters that a query allows.
  const QString query =
      QStringLiteral("client_id=") +
      QString::fromLatin1(QUrl::toPercentEncoding(settings.clientId)) +
      QStringLiteral("&response_type=code&redirect_uri=tessarindocusign%3A%2F%2Foauth%2Fcallback"
                     "&scope=signature&state=") +
      s.sDocuSign_State + QStringLiteral("&code_challenge=") + s.attempt.challenge() +
      QStringLiteral("&code_challenge_method=S256");
  QUrl url = auth;
  // The query is already encoded; strict mode rejects a malformed one rather than repairing it.
  url.setQuery(query, QUrl::StrictMode);
  s.sDocuSign_UrlStr = QString::fromLatin1(url.toEncoded());
  QDesktopServices::openUrl(url);
}

bool ResponseDocuSignLogin(const QUrl& url)
{
  if (url.scheme().compare(kScheme, Qt::CaseInsensitive) != 0)
    return false;
  const CloudDriveSignInAttempt::Redirect redirect = session().attempt.take(url);
  // A redirect that was not taken, carries an error or has no code starts no exchange, yet still
  // counts as handled.
  if (redirect.taken && redirect.error.isEmpty() && !redirect.code.isEmpty())
    exchangeCode(redirect.code, redirect.verifier);
  return true;
}

QString GetDocuSignLoginString()
{
  return YSLocalized("IDS_DOCUSIGN_LOGIN");
}

bool CanDocuSignLoginExecute()
{
  // Goes by the token alone, so sign-in disappears before the user information is in.
  return session().account.sDocuSign_RespToken.isEmpty();
}

QString GetDocuSignAccountString()
{
  return session().account.sDocuSign_RespAccount;
}

bool CanDocuSignAccountExecute()
{
  return !session().account.sDocuSign_RespToken.isEmpty();
}

void DocuSignLogoutExecute()
{
  // The next user must not inherit this one's account and address.
  Session& s = session();
  // Moved on so that a user information answer still under way no longer matches and cannot fill
  // in the account again.
  ++s.generation;
  s.account.sDocuSign_RespToken.clear();
  s.account.sDocuSign_RespTokenType.clear();
  forgetUser(s.account);
}

QString GetDocuSignLogoutString()
{
  return YSLocalized("IDS_DOCUSIGN_LOGOUT");
}

bool CanDocuSignLogoutExecute()
{
  return CanDocuSignAccountExecute();
}
