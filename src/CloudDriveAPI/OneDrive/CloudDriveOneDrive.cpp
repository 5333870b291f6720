/*
 * Signs OneDrive accounts in and out and hands the manager a client for each. A sign-in runs
 * through authorize(), the browser, onOpenURL(), exchange() and queryAccount(); only the last
 * stores the session and adds the client, so a sign-in that breaks off earlier leaves no account
 * behind. setup() must come first, since it supplies the manager, the hosts with the application
 * id and the account store. Reply handlers hold the provider weakly and report nothing once it is
 * gone; failures reach the manager through fail().
 */
#include "CloudDriveAPI/OneDrive/CloudDriveOneDrive.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveSignInAttempt.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/OneDrive/CloudDriveODAccountStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

// offline_access: without it the service gives no refresh token, and a
// session would not outlive its first hour.
const QString kScopes = QStringLiteral("files.readwrite user.read offline_access");

// Guards the hosts behind settingsHosts(), which setHosts() and hosts() share.
QMutex gSettingsLock;

// Returns a reference, so the caller must hold gSettingsLock for as long as it uses the result.
CloudDriveODClient::Hosts& settingsHosts()
{
  static CloudDriveODClient::Hosts hosts;
  return hosts;
}

// Appends to the path the identity host already has instead of replacing it: a base path of /x and
// the route "token" give /x/common/oauth2/v2.0/token.
QUrl identityURL(const CloudDriveODClient::Hosts& hosts, const QString& route)
{
  QUrl url = hosts.identity;
  url.setPath(url.path() + QStringLiteral("/common/oauth2/v2.0/") + route);
  return url;
}

} // namespace

void CloudDriveOneDrive::registerProvider()
{
  // A factory installed before (a test's) stays.
  CloudDriveManager::ProviderFactory previous = CloudDriveManager::setProviderFactory(
      kCloudDriveTypeOneDrive, [] { return std::make_shared<CloudDriveOneDrive>(); });
  // Installing hands back the factory that was there, so keeping the earlier one means putting it
  // back.
  if (previous)
    CloudDriveManager::setProviderFactory(kCloudDriveTypeOneDrive, previous);
}

void CloudDriveOneDrive::setHosts(const CloudDriveODClient::Hosts& hosts)
{
  QMutexLocker locker(&gSettingsLock);
  settingsHosts() = hosts;
}

CloudDriveODClient::Hosts CloudDriveOneDrive::hosts()
{
  QMutexLocker locker(&gSettingsLock);
  return settingsHosts();
}

QString CloudDriveOneDrive::type() const
{
  return kCloudDriveTypeOneDrive;
}

// Takes the hosts as they are now; a later setHosts() does not reach a provider already set up.
// The application id replaces whatever client id the settings carried, and the store must exist
// before the stored accounts are loaded.
void CloudDriveOneDrive::setup(CloudDriveManager* manager, const QString& appId, const QString&)
{
  manager_ = manager;
  hosts_ = hosts();
  hosts_.clientId = appId;
  accountStore_ = std::make_shared<CloudDriveODAccountStore>(manager_->store());
  loadAuthorizedClients();
}

void CloudDriveOneDrive::loadAuthorizedClients()
{
  if (!manager_ || !accountStore_)
    return;
  for (const ODAccountSession& session : accountStore_->loadAccounts())
    manager_->addAuthorizedClient(makeClient(session));
}

// The callback writes each changed session back to the store. It holds the store weakly, so a
// client that outlives the store drops the change instead of keeping the store alive.
std::shared_ptr<CloudDriveODClient> CloudDriveOneDrive::makeClient(const ODAccountSession& session)
{
  auto client = std::make_shared<CloudDriveODClient>(manager_, hosts_, session);
  std::weak_ptr<CloudDriveODAccountStore> store = accountStore_;
  client->setSessionChanged([store](const ODAccountSession& changed) {
    if (auto accounts = store.lock())
      accounts->storeAccount(changed);
  });
  return client;
}

void CloudDriveOneDrive::authorize(QWidget* parent)
{
  if (!manager_ || hosts_.clientId.isEmpty())
    return;
  // Each attempt has its own state and verifier; a later one replaces it.
  attempt_.begin();
  QUrl page = identityURL(hosts_, QStringLiteral("authorize"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("client_id"), hosts_.clientId);
  query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
  query.addQueryItem(QStringLiteral("redirect_uri"), kRedirectURI);
  query.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("query"));
  // Encoded beforehand, so the spaces between the scopes enter the query as %20.
  query.addQueryItem(QStringLiteral("scope"),
                     QString::fromLatin1(QUrl::toPercentEncoding(kScopes)));
  query.addQueryItem(QStringLiteral("state"), attempt_.state());
  // Only the challenge travels through the browser; exchange() later sends the verifier it was
  // made from, which ties the code to this attempt.
  query.addQueryItem(QStringLiteral("code_challenge"), attempt_.challenge());
  query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
  page.setQuery(query);
  // A window of an earlier attempt goes without cancelling this one.
  if (QPointer<CloudDriveAuthViewController> old = std::exchange(window_, nullptr))
    old->dismiss();
  // Without a parent there is no window whose closing could cancel, so the attempt waits for a
  // redirect, cancelAuthorize() or the next authorize().
  if (!parent) {
    CloudDriveAuthViewController::openURL(page);
    return;
  }
  // The page opens in the browser when the window appears; closing the
  // window abandons the sign-in.
  std::weak_ptr<CloudDriveOneDrive> weak = weak_from_this();
  window_ =
      CloudDriveAuthViewController::presentSignIn(parent, manager_->authViewTitle(), page, [weak] {
        if (auto self = weak.lock())
          self->cancelAuthorize();
      });
}

// Returns false for an address that does not belong to the pending sign-in. Once the attempt has
// taken the redirect the answer is true even if the sign-in failed, because the address has been
// used.
bool CloudDriveOneDrive::onOpenURL(const QUrl& url)
{
  // QUrl lower-cases the scheme, so it is compared ignoring case.
  if (!isAuthorizing() || url.scheme().compare(kRedirectScheme, Qt::CaseInsensitive) != 0 ||
      url.host().compare(QLatin1String("auth"), Qt::CaseInsensitive) != 0)
    return false;
  const CloudDriveSignInAttempt::Redirect redirect = attempt_.take(url);
  if (!redirect.taken)
    return false;
  closeWindow();
  // A redirect with neither an error nor a code counts as a failure too, reported with code 1 and
  // an empty text.
  if (redirect.cancelled)
    fail(kCancelledCode, QStringLiteral("The user cancelled the sign-in"));
  else if (!redirect.error.isEmpty() || redirect.code.isEmpty())
    fail(1, redirect.error);
  else
    exchange(redirect.code, redirect.verifier);
  return true;
}

// Trades the code for tokens. The redirect address must repeat the one authorize() sent, or the
// service refuses the code.
void CloudDriveOneDrive::exchange(const QString& code, const QString& verifier)
{
  network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = CloudDriveOAuth::postForm(
      network_, identityURL(hosts_, QStringLiteral("token")),
      {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
       {QStringLiteral("client_id"), hosts_.clientId},
       {QStringLiteral("code"), code},
       {QStringLiteral("redirect_uri"), kRedirectURI},
       {QStringLiteral("code_verifier"), verifier},
       {QStringLiteral("scope"), kScopes}});
  if (!reply)
    return fail(1, QStringLiteral("Untrusted service address"));
  std::weak_ptr<CloudDriveOneDrive> weak = weak_from_this();
  QObject::connect(reply, &QNetworkReply::finished, reply, [weak, reply] {
    // Released before the provider is looked up, so the reply goes even when the provider no
    // longer exists.
    reply->deleteLater();
    auto self = weak.lock();
    if (!self)
      return;
    const CloudDriveOAuth::TokenAnswer answer = CloudDriveOAuth::readTokenAnswer(reply);
    // A status of 0 is reported as code 1, so the manager does not get an error numbered 0.
    if (!answer.ok())
      return self->fail(answer.status ? answer.status : 1,
                        answer.error.isEmpty() ? QStringLiteral("The token request failed")
                                               : answer.error);
    ODAccountSession session;
    session.accessToken = answer.accessToken;
    session.refreshToken = answer.refreshToken;
    session.expiry = answer.expiry;
    self->queryAccount(session);
  });
}

void CloudDriveOneDrive::queryAccount(const ODAccountSession& tokens)
{
  // Who signed in: the account's identifier and e-mail address. The
  // provider keeps the asking client until the next sign-in, since its
  // own reply cannot end it.
  accountQuery_ = std::make_shared<CloudDriveODClient>(manager_, hosts_, tokens);
  auto call = std::make_shared<CloudDriveODClient::Request>();
  call->url = hosts_.graph;
  call->url.setPath(call->url.path() + QStringLiteral("/v1.0/me"));
  std::weak_ptr<CloudDriveOneDrive> weak = weak_from_this();
  accountQuery_->send(call, [weak, tokens](const CloudDriveODClient::Reply& reply) {
    auto self = weak.lock();
    if (!self)
      return;
    const QJsonObject me = QJsonDocument::fromJson(reply.body).object();
    ODAccountSession session = tokens;
    session.accountId = me.value(QLatin1String("id")).toString();
    session.email = me.value(QLatin1String("mail")).toString();
    // An account may have no mail address; a null or absent value reads as an empty string, and
    // the principal name takes its place.
    if (session.email.isEmpty())
      session.email = me.value(QLatin1String("userPrincipalName")).toString();
    // The identifier is what unauthorize() later names the account by, so a 200 answer without one
    // fails as well.
    if (reply.status != 200 || session.accountId.isEmpty())
      return self->fail(reply.status ? reply.status : 1,
                        QStringLiteral("The account could not be read"));
    self->accountStore_->storeCurrentAccount(session);
    self->manager_->addAuthorizedClient(self->makeClient(session));
  });
}

void CloudDriveOneDrive::fail(qint64 code, const QString& description)
{
  if (manager_)
    manager_->notifyAuthError({QStringLiteral("com.microsoft.identity"), code, description},
                              kCloudDriveTypeOneDrive);
}

void CloudDriveOneDrive::cancelAuthorize()
{
  if (!isAuthorizing())
    return;
  // Cleared before the window closes, so a cancel that arrives during the closing stops at the
  // check above and the manager is told once.
  attempt_.clear();
  closeWindow();
  fail(kCancelledCode, QStringLiteral("The user cancelled the sign-in"));
}

void CloudDriveOneDrive::closeWindow()
{
  // window_ is emptied before dismiss(), so a nested call finds nothing to close. The pointer is
  // also null if the window was destroyed by itself.
  if (QPointer<CloudDriveAuthViewController> window = std::exchange(window_, nullptr))
    window->dismiss();
}

void CloudDriveOneDrive::unauthorize(const QString& accountId)
{
  if (!manager_)
    return;
  // The store is given a session that holds only the account id. The manager drops its client even
  // when there is no store.
  if (accountStore_) {
    ODAccountSession session;
    session.accountId = accountId;
    accountStore_->deleteAccount(session);
  }
  manager_->removeAuthorizedClientWithType(kCloudDriveTypeOneDrive, accountId);
}
