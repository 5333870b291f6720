/*
 * Runs the browser sign-in for Google accounts and keeps the manager and the secret store in step
 * with its result. setup must come first: it fixes the hosts and credentials and restores the
 * stored accounts. authorize then builds a flow on the shared loopback listener, present shows its
 * page, and granted turns the tokens into a client that is stored and reported. A grant, a refused
 * exchange and a cancelled sign-in all pass through cleanUp, which drops the flow, the window and
 * the listener. The callbacks hold the provider weakly, so one that is gone by then is skipped.
 */
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogle.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStore.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/GoogleDrive/GoogleRedirectHandler.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QOAuth2AuthorizationCodeFlow>
#include <QTimer>

#include <cstdio>

namespace {

QMutex gSettingsLock;

// Built on first use, so it does not depend on the order in which statics are initialised. Use the
// reference only while holding gSettingsLock.
CloudDriveGoogleClient::Hosts& settingsHosts()
{
  static CloudDriveGoogleClient::Hosts hosts;
  return hosts;
}

// The e-mail address in the payload of an ID token.
QString emailOfIdToken(const QString& idToken)
{
  // An ID token is header.payload.signature in unpadded base64url, so section 1 is the payload.
  // Malformed text ends as an empty object and an empty address, which granted reports as a
  // failure.
  const QByteArray payload =
      QByteArray::fromBase64(idToken.section(QLatin1Char('.'), 1, 1).toLatin1(),
                             QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  return QJsonDocument::fromJson(payload).object().value(QLatin1String("email")).toString();
}

} // namespace

void CloudDriveGoogle::registerProvider()
{
  // A factory installed before (a test's) stays.
  CloudDriveManager::ProviderFactory previous = CloudDriveManager::setProviderFactory(
      kCloudDriveTypeGoogle, [] { return std::make_shared<CloudDriveGoogle>(); });
  // The earlier factory is known only once it has been replaced, so it is put back afterwards.
  if (previous)
    CloudDriveManager::setProviderFactory(kCloudDriveTypeGoogle, previous);
}

void CloudDriveGoogle::setHosts(const CloudDriveGoogleClient::Hosts& hosts)
{
  QMutexLocker locker(&gSettingsLock);
  settingsHosts() = hosts;
}

CloudDriveGoogleClient::Hosts CloudDriveGoogle::hosts()
{
  QMutexLocker locker(&gSettingsLock);
  // The copy is made before the lock is released, so callers never hold a reference to the shared
  // value.
  return settingsHosts();
}

QOAuthHttpServerReplyHandler* CloudDriveGoogle::redirectHttpHandler()
{
  // Bound to the loopback interface only, never to every interface.
  static GoogleRedirectHandler* handler = new GoogleRedirectHandler(QCoreApplication::instance());
  return handler;
}

bool CloudDriveGoogle::isAuthorizing() const
{
  return session_ != nullptr;
}

QWidget* CloudDriveGoogle::controller() const
{
  return controller_;
}

CloudDriveAuthViewController* CloudDriveGoogle::authViewController() const
{
  return authViewController_;
}

QOAuth2AuthorizationCodeFlow* CloudDriveGoogle::session() const
{
  return session_;
}

QString CloudDriveGoogle::type() const
{
  return kCloudDriveTypeGoogle;
}

void CloudDriveGoogle::setup(CloudDriveManager* manager, const QString& appId,
                             const QString& appSecret)
{
  manager_ = manager;
  // Taken once: a later setHosts does not reach a provider that is already set up.
  hosts_ = hosts();
  hosts_.clientId = appId;
  hosts_.clientSecret = appSecret;
  if (auto store = manager_->store())
    loadAuthorizedClients(*store);
}

void CloudDriveGoogle::loadAuthorizedClients(CloudDriveStore& store)
{
  // One object holds all accounts, keyed by e-mail address. A missing or unreadable value counts
  // as empty and adds no client.
  const QJsonObject accounts = store.loadObjectWithKey(kAuthKey).toObject();
  for (auto it = accounts.begin(); it != accounts.end(); ++it)
    manager_->addAuthorizedClient(
        makeClient(GoogleAuthorization::fromJson(it.key(), it.value().toObject())));
}

std::shared_ptr<CloudDriveGoogleClient>
CloudDriveGoogle::makeClient(const GoogleAuthorization& authorization)
{
  auto client = std::make_shared<CloudDriveGoogleClient>(manager_, hosts_, authorization);
  std::weak_ptr<CloudDriveGoogle> weak = weak_from_this();
  // The client owns this callback, so it refers to itself weakly; a shared pointer here would be a
  // cycle and keep the client alive for good.
  client->setAuthorizationChanged([weak, client = std::weak_ptr(client)](const auto&) {
    auto self = weak.lock();
    auto changed = client.lock();
    if (self && changed && self->manager_ && self->manager_->store())
      saveAuthorization(*changed, *self->manager_->store());
  });
  return client;
}

void CloudDriveGoogle::saveAuthorization(const CloudDriveGoogleClient& client,
                                         CloudDriveStore& store)
{
  // The whole object is read, changed and written back, so other accounts keep their entries.
  // Signing in again with the same address replaces the old entry.
  QJsonObject accounts = store.loadObjectWithKey(kAuthKey).toObject();
  accounts.insert(client.accountId(), client.authorization().toJson());
  store.saveObject(accounts, kAuthKey);
}

void CloudDriveGoogle::removeAuthorization(const QString& accountId, CloudDriveStore& store)
{
  QJsonObject accounts = store.loadObjectWithKey(kAuthKey).toObject();
  accounts.remove(accountId);
  store.saveObject(accounts, kAuthKey);
}

void CloudDriveGoogle::authorize(QWidget* parent)
{
  if (!manager_ || hosts_.clientId.isEmpty())
    return;
  // A flow whose page is up keeps it; the new one is refused.
  if (isAuthorizing() && authViewController_)
    return;
  // A flow whose window is gone, such as one still waiting for its tokens after the callback, is
  // dropped here in favour of the new one.
  cleanUp();
  auto* handler = static_cast<GoogleRedirectHandler*>(redirectHttpHandler());
  // Port 0 lets the system pick a free port, so the listener must be up before grant can put the
  // redirect address into the page's URL.
  if (!handler->isListening() && !handler->listen(QHostAddress::LocalHost, 0)) {
    std::printf("Unexpected error starting redirect handler %s\n",
                qPrintable(QStringLiteral("(cannot listen on 127.0.0.1)")));
    std::fflush(stdout);
    return;
  }
  controller_ = parent;
  // The flow is given a network manager but no parent; cleanUp is what deletes it.
  auto* flow = new QOAuth2AuthorizationCodeFlow(&network_);
  session_ = flow;
  flow->setAuthorizationUrl(hosts_.authorize);
  flow->setAccessTokenUrl(hosts_.token);
  flow->setClientIdentifier(hosts_.clientId);
  flow->setClientIdentifierSharedKey(hosts_.clientSecret);
  flow->setScope(QStringLiteral("https://www.googleapis.com/auth/drive email"));
  // Qt's own state is short and reused: a fresh one for every grant.
  flow->setState(CloudDriveOAuth::makeState());
  flow->setReplyHandler(handler);
  // Qt 6.4 has no PKCE: the challenge goes with the page, the verifier
  // with the token request.
  const QString verifier = CloudDriveOAuth::makeVerifier();
  // Both stages share the one captured verifier: the service hashes it and compares the result
  // with the challenge sent earlier, so a different value would make the exchange fail.
  flow->setModifyParametersFunction([verifier](QAbstractOAuth::Stage stage,
                                               QMultiMap<QString, QVariant>* parameters) {
    if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
      parameters->insert(QStringLiteral("code_challenge"), CloudDriveOAuth::challengeOf(verifier));
      parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
      // Google hands out a refresh token only for offline access; without one the client sets no
      // refresh step.
      parameters->insert(QStringLiteral("access_type"), QStringLiteral("offline"));
    } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
      parameters->insert(QStringLiteral("code_verifier"), verifier);
    }
  });
  std::weak_ptr<CloudDriveGoogle> weak = weak_from_this();
  QObject::connect(flow, &QAbstractOAuth::authorizeWithBrowser, flow, [weak](const QUrl& page) {
    auto self = weak.lock();
    // Cleaning up before fail means isAuthorizing is already false when the error is reported, so
    // a new sign-in can start from there.
    if (self && !self->present(page)) {
      self->cleanUp();
      self->fail(kNoBrowserCode, QStringLiteral("Unable to open the browser."));
    }
  });
  // This grant's callback, once: then the listener stops. The flow itself
  // drops a callback with another state. The page answered leaves for a
  // blank one.
  QObject::connect(handler, &QAbstractOAuthReplyHandler::callbackReceived, flow,
                   [handler, weak, flow](const QVariantMap& values) {
                     // A stray request with another state must leave the listener and the window
                     // as they are, or the real answer could no longer arrive.
                     if (values.value(QStringLiteral("state")).toString() != flow->state())
                       return;
                     // Closing waits for the next turn of the event loop, because this code runs
                     // inside a signal of the same handler.
                     QTimer::singleShot(0, handler, [handler] { handler->close(); });
                     auto self = weak.lock();
                     if (!self)
                       return;
                     // The member is emptied before dismiss, so code that runs during the closing
                     // finds no window. session_ stays set, as the token exchange is still to
                     // come.
                     if (QPointer<CloudDriveAuthViewController> window =
                             std::exchange(self->authViewController_, nullptr))
                       window->dismiss();
                   });
  // A refused exchange is told: the page has already closed as if all went
  // well, so silence would read as a sign-in that worked.
  QObject::connect(handler, &GoogleRedirectHandler::tokenRequestFailed, flow,
                   [weak](int status, const QString& text) {
                     auto self = weak.lock();
                     if (!self)
                       return;
                     self->cleanUp();
                     // A status of 0 becomes code 1, so a failure never carries code 0; a 400
                     // stays 400.
                     self->fail(status ? status : 1, text);
                   });
  QObject::connect(flow, &QAbstractOAuth::granted, flow, [weak] {
    if (auto self = weak.lock())
      self->granted();
  });
  // Comes last, since grant can emit authorizeWithBrowser at once and the connections above must
  // already exist.
  flow->grant();
}

bool CloudDriveGoogle::present(const QUrl& page)
{
  // The parent widget may have been deleted since authorize; the guarded pointer is null then.
  if (!controller_)
    return false;
  std::weak_ptr<CloudDriveGoogle> weak = weak_from_this();
  // Closing the window abandons the sign-in.
  authViewController_ = CloudDriveAuthViewController::presentSignIn(
      controller_, manager_->authViewTitle(), page, [weak] {
        if (auto self = weak.lock())
          self->cancelAuthorize();
      });
  return true;
}

void CloudDriveGoogle::granted()
{
  QOAuth2AuthorizationCodeFlow* flow = session_;
  if (!flow)
    return;
  // Everything needed is copied out of the flow before cleanUp gives it up.
  GoogleAuthorization authorization;
  authorization.accessToken = flow->token();
  authorization.refreshToken = flow->refreshToken();
  // In UTC the stored ISO text ends in Z, so it means the same moment if the time zone changes
  // before it is read back.
  authorization.expiry = flow->expirationAt().toUTC();
  authorization.email =
      emailOfIdToken(flow->extraTokens().value(QStringLiteral("id_token")).toString());
  cleanUp();
  // The address is the account's key in the store and its account ID, so a grant without one
  // cannot be kept.
  if (authorization.email.isEmpty())
    return fail(1, QStringLiteral("The sign-in gave no e-mail address"));
  auto client = makeClient(authorization);
  // Saved before it is announced, so whoever reacts to the new client finds it in the store.
  if (auto store = manager_->store())
    saveAuthorization(*client, *store);
  manager_->addAuthorizedClient(client);
}

void CloudDriveGoogle::fail(qint64 code, const QString& description)
{
  if (manager_)
    manager_->notifyAuthError({QStringLiteral("org.openid.appauth.general"), code, description},
                              kCloudDriveTypeGoogle);
}

void CloudDriveGoogle::cancelAuthorize()
{
  // Nobody is told: the user chose to stop.
  if (isAuthorizing())
    cleanUp();
}

// Can be called in any state: each pointer is swapped for null first, so a second call finds
// nothing left to drop.
void CloudDriveGoogle::cleanUp()
{
  if (QOAuth2AuthorizationCodeFlow* flow = std::exchange(session_, nullptr)) {
    // The handler outlives the flow, and deleteLater keeps the flow alive until the event loop
    // runs, so the connections are cut now. Deletion has to wait because cleanUp can run inside
    // one of the flow's own signals.
    QObject::disconnect(redirectHttpHandler(), nullptr, flow, nullptr);
    flow->deleteLater();
  }
  if (QPointer<CloudDriveAuthViewController> window = std::exchange(authViewController_, nullptr))
    window->dismiss();
  redirectHttpHandler()->close();
}

void CloudDriveGoogle::unauthorize(const QString& accountId)
{
  if (!manager_)
    return;
  // Without its stored entry the account does not come back at the next setup.
  if (auto store = manager_->store())
    removeAuthorization(accountId, *store);
  manager_->removeAuthorizedClientWithType(kCloudDriveTypeGoogle, accountId);
}
