/*
 * Signs users in to Dropbox with OAuth's code flow and PKCE and keeps their accounts in the
 * manager's store. authorize() begins an attempt and shows the sign-in window, onOpenURL() matches
 * the redirect to it, and exchange() trades the code for tokens; the new client is stored and
 * handed to the manager once its user query succeeds. setup() has to come first, as it sets the
 * manager, key and hosts used by the rest, and it rebuilds the clients of earlier sign-ins. Tokens
 * and user details are separate JSON objects, both keyed by account id.
 */
#include "CloudDriveAPI/DropBox/CloudDriveDropBox.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveSignInAttempt.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "Common/LocalizedString.h"
#include "Common/ProcessRunner.h"

#include <QJsonDocument>
#include <QMessageBox>
#include <QMutex>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

// Guards settingsHosts(); hosts() returns a copy, so no reference to it leaves the lock.
QMutex gSettingsLock;

CloudDriveDropBox::Hosts& settingsHosts()
{
  static CloudDriveDropBox::Hosts hosts;
  return hosts;
}

// The service's messages as a platform error alert (domain "", code 123)
// over the window the sign-in started from; none without a window.
void showError(QWidget* parent, const QString& message)
{
  if (!parent)
    return;
  auto* box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setProperty("errorCode", 123);
  box->open();
}

QJsonObject tokensJson(const CloudDriveDropBoxClient::Tokens& tokens)
{
  // An invalid expiry is kept as an empty string, which tokensFrom() parses back into an invalid
  // date.
  return {{QStringLiteral("access"), tokens.access},
          {QStringLiteral("refresh"), tokens.refresh},
          {QStringLiteral("expiry"),
           tokens.expiry.isValid() ? tokens.expiry.toString(Qt::ISODate) : QString()}};
}

CloudDriveDropBoxClient::Tokens tokensFrom(const QJsonObject& json)
{
  return {json.value(QLatin1String("access")).toString(),
          json.value(QLatin1String("refresh")).toString(),
          QDateTime::fromString(json.value(QLatin1String("expiry")).toString(), Qt::ISODate)};
}

} // namespace

void CloudDriveDropBox::registerProvider()
{
  // A factory installed before (a test's) stays.
  CloudDriveManager::ProviderFactory previous = CloudDriveManager::setProviderFactory(
      kCloudDriveTypeDropbox, [] { return std::make_shared<CloudDriveDropBox>(); });
  // Installing a factory hands back the one before it, so the check for an earlier one comes after
  // the change and undoes it.
  if (previous)
    CloudDriveManager::setProviderFactory(kCloudDriveTypeDropbox, previous);
}

void CloudDriveDropBox::setHosts(const Hosts& hosts)
{
  QMutexLocker locker(&gSettingsLock);
  settingsHosts() = hosts;
}

CloudDriveDropBox::Hosts CloudDriveDropBox::hosts()
{
  QMutexLocker locker(&gSettingsLock);
  return settingsHosts();
}

QString CloudDriveDropBox::type() const
{
  return kCloudDriveTypeDropbox;
}

QString CloudDriveDropBox::redirectUri() const
{
  // OAuth wants the same redirect URI in the page request and in the token request, so both take
  // it from here.
  return QStringLiteral("db-%1://2/token").arg(appKey_);
}

void CloudDriveDropBox::setup(CloudDriveManager* manager, const QString& appId, const QString&)
{
  manager_ = manager;
  appKey_ = appId;
  // A copy: a later setHosts() reaches only providers set up after it. The key passed in replaces
  // the one the copy holds.
  hosts_ = hosts();
  hosts_.appKey = appId;
  auto store = manager_->store();
  // Declared before the load below, so that the tokens are looked up in the secret store and kept
  // out of the file. A store of another type is used as it is.
  if (auto impl = std::dynamic_pointer_cast<CloudDriveStoreImpl>(store))
    impl->addCredentialKey(kAuthKey);
  if (!store)
    return;
  const QJsonObject accounts = store->loadObjectWithKey(kAuthKey).toObject();
  for (auto it = accounts.begin(); it != accounts.end(); ++it) {
    // An account without a user record still gets its client, with an empty email and team.
    const QJsonObject info = loadUserInfo(it.key());
    manager_->addAuthorizedClient(makeClient(tokensFrom(it.value().toObject()), it.key(),
                                             info.value(QLatin1String("email")).toString(),
                                             info.value(QLatin1String("team")).toString()));
  }
}

std::shared_ptr<CloudDriveDropBoxClient>
CloudDriveDropBox::makeClient(const CloudDriveDropBoxClient::Tokens& tokens,
                              const QString& accountId, const QString& email, const QString& team)
{
  auto client =
      std::make_shared<CloudDriveDropBoxClient>(manager_, hosts_, tokens, accountId, email, team);
  std::weak_ptr<CloudDriveDropBox> weak = weak_from_this();
  // Tokens the client changes later are stored through this callback. The pointer is weak so that
  // a client does not keep the provider alive; it locks only if a shared_ptr owns the provider, as
  // registerProvider() arranges.
  client->setTokensChanged([weak](const CloudDriveDropBoxClient& changed) {
    if (auto self = weak.lock())
      self->saveTokens(changed);
  });
  return client;
}

bool CloudDriveDropBox::isSchemeDeclared() const
{
  // Asks the desktop which application opens this key's scheme. A command that fails counts the
  // same as another application being the default.
  const ProcessResult result = ProcessRunner::current().run(
      QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                   QStringLiteral("x-scheme-handler/db-") + appKey_});
  return result.succeeded() && result.output.trimmed() == "tessarin.desktop";
}

void CloudDriveDropBox::authorize(QWidget* parent)
{
  // Without a window to start from, no sign-in starts and nobody is told.
  if (!manager_ || appKey_.isEmpty() || !parent)
    return;
  // Without a way back the page would leave the user stranded.
  if (!CloudDriveManager::isNetworkReachable()) {
    showError(parent,
              LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_network_not_reachable")));
    return;
  }
  if (!isSchemeDeclared()) {
    showError(parent,
              LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_dropbox_scheme_not_declared"))
                  .arg(QStringLiteral("db-") + appKey_));
    return;
  }
  // Each attempt has its own state and verifier; a later one replaces it.
  attempt_.begin();
  QUrl page = hosts_.authorize;
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("client_id"), appKey_);
  query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
  // Only the challenge goes to the browser. The verifier stays here until exchange() sends it,
  // which proves to the service that both requests belong to one attempt.
  query.addQueryItem(QStringLiteral("code_challenge"), attempt_.challenge());
  query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
  // Offline access makes the service send a refresh token along with the access token.
  query.addQueryItem(QStringLiteral("token_access_type"), QStringLiteral("offline"));
  query.addQueryItem(QStringLiteral("state"), attempt_.state());
  query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri());
  page.setQuery(query);
  manager_->notifyAuthorizing(kCloudDriveTypeDropbox);
  // Any window still open belongs to an attempt that begin() has just replaced.
  closeWindow();
  // The page opens in the browser when the window appears; closing the
  // window abandons the sign-in.
  std::weak_ptr<CloudDriveDropBox> weak = weak_from_this();
  window_ =
      CloudDriveAuthViewController::presentSignIn(parent, manager_->authViewTitle(), page, [weak] {
        if (auto self = weak.lock())
          self->cancelAuthorize();
      });
}

// True means the URL was this attempt's redirect, even when it brought a refusal or an error. A
// URL with another scheme or state answers false and leaves the attempt pending.
bool CloudDriveDropBox::onOpenURL(const QUrl& url)
{
  // QUrl lower-cases the scheme, so it is compared ignoring case.
  if (!isAuthorizing() ||
      url.scheme().compare(QStringLiteral("db-") + appKey_, Qt::CaseInsensitive) != 0)
    return false;
  const CloudDriveSignInAttempt::Redirect redirect = attempt_.take(url);
  if (!redirect.taken)
    return false;
  closeWindow();
  if (redirect.cancelled)
    fail(kCancelledCode, QStringLiteral("Authorization flow was manually canceled by user!"));
  else if (!redirect.error.isEmpty() || redirect.code.isEmpty())
    fail(1, redirect.error);
  else
    exchange(redirect.code, redirect.verifier);
  return true;
}

void CloudDriveDropBox::exchange(const QString& code, const QString& verifier)
{
  // A redirect is not followed, so the code and verifier are not sent on to another address; its
  // status is not 200 and ends in fail().
  network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = CloudDriveDropBoxClient::postToken(
      network_, hosts_.api,
      {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
       {QStringLiteral("code"), code},
       {QStringLiteral("code_verifier"), verifier},
       {QStringLiteral("client_id"), appKey_},
       {QStringLiteral("redirect_uri"), redirectUri()}});
  // No reply means no finished signal, so the failure has to be reported here for the sign-in to
  // end at all.
  if (!reply)
    return fail(1, QStringLiteral("Untrusted service address"));
  std::weak_ptr<CloudDriveDropBox> weak = weak_from_this();
  QObject::connect(reply, &QNetworkReply::finished, reply, [weak, reply] {
    // Deletion waits for the event loop, so the reply can still be read below, and every early
    // return is covered.
    reply->deleteLater();
    auto self = weak.lock();
    if (!self)
      return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    const QString access = body.value(QLatin1String("access_token")).toString();
    const QString accountId = body.value(QLatin1String("account_id")).toString();
    // A 200 is not enough: without an account id there would be no key to store the tokens under.
    if (status != 200 || access.isEmpty() || accountId.isEmpty()) {
      const QString text = body.value(QLatin1String("error")).toString();
      // Without an HTTP answer the status is 0 and code 1 is reported; a 400 whose error is
      // "invalid_grant" reports 400 with that text.
      return self->fail(status ? status : 1,
                        text.isEmpty() ? QStringLiteral("Network Request Failed") : text);
    }
    // With 14400 the tokens expire four hours from now; a missing or non-positive value leaves the
    // expiry invalid, that is unknown.
    const int expiresIn = body.value(QLatin1String("expires_in")).toInt();
    CloudDriveDropBoxClient::Tokens tokens{
        access, body.value(QLatin1String("refresh_token")).toString(),
        expiresIn > 0 ? QDateTime::currentDateTimeUtc().addSecs(expiresIn) : QDateTime()};
    auto client = self->makeClient(tokens, accountId, QString(), QString());
    // Capturing client keeps it alive until the answer comes, as the local pointer goes when this
    // lambda returns. Its email and team were passed empty and are read only after the query, in
    // saveUserInfo().
    client->queryCurrentUser([weak, client](CloudDriveErrorPtr error) {
      auto self = weak.lock();
      if (!self)
        return;
      if (error) {
        // Nothing of the account is kept.
        return self->fail(error->errorType(), QStringLiteral("Authorization flow, "
                                                             "getCurrentAccount Failed"));
      }
      // Both records are written before the handover, so the account is already in the store when
      // the manager gets its client.
      self->saveTokens(*client);
      self->saveUserInfo(*client);
      self->manager_->addAuthorizedClient(client);
    });
  });
}

void CloudDriveDropBox::fail(qint64 code, const QString& description)
{
  if (manager_)
    manager_->notifyAuthError({QStringLiteral("dropbox"), code, description},
                              kCloudDriveTypeDropbox);
}

void CloudDriveDropBox::cancelAuthorize()
{
  if (!isAuthorizing())
    return;
  // Cleared before the window goes, so that a redirect arriving late finds no state to match in
  // take().
  attempt_.clear();
  closeWindow();
  fail(kCancelledCode, QStringLiteral("Authorization flow was manually canceled by user!"));
}

void CloudDriveDropBox::closeWindow()
{
  if (window_)
    window_->dismiss();
  window_ = nullptr;
}

void CloudDriveDropBox::unauthorize(const QString& accountId)
{
  // While the token record stays, the next setup() would bring the account back, so the store is
  // dealt with before the manager.
  removeTokens(accountId);
  removeUserInfo(accountId);
  if (manager_)
    manager_->removeAuthorizedClientWithType(kCloudDriveTypeDropbox, accountId);
}

void CloudDriveDropBox::saveTokens(const CloudDriveDropBoxClient& client)
{
  auto store = manager_ ? manager_->store() : nullptr;
  if (!store)
    return;
  // All accounts share one value, so it is read, changed and written back whole; saving one record
  // alone would drop the others. A missing value reads as an empty object.
  QJsonObject accounts = store->loadObjectWithKey(kAuthKey).toObject();
  accounts.insert(client.accountId(), tokensJson(client.tokens()));
  store->saveObject(accounts, kAuthKey);
}

void CloudDriveDropBox::removeTokens(const QString& accountId)
{
  auto store = manager_ ? manager_->store() : nullptr;
  if (!store)
    return;
  QJsonObject accounts = store->loadObjectWithKey(kAuthKey).toObject();
  accounts.remove(accountId);
  // After the last account an empty object is saved; the key itself stays, since only a null or
  // undefined value removes it.
  store->saveObject(accounts, kAuthKey);
}

void CloudDriveDropBox::saveUserInfo(const CloudDriveClient& client)
{
  auto store = manager_ ? manager_->store() : nullptr;
  if (!store)
    return;
  QJsonObject records = store->loadObjectWithKey(kUserInfoKey).toObject();
  records.insert(client.accountId(), QJsonObject{{QStringLiteral("email"), client.userEmail()},
                                                 {QStringLiteral("team"), client.teamName()}});
  store->saveObject(records, kUserInfoKey);
}

void CloudDriveDropBox::removeUserInfo(const QString& accountId)
{
  auto store = manager_ ? manager_->store() : nullptr;
  const QJsonValue value = store ? store->loadObjectWithKey(kUserInfoKey) : QJsonValue();
  // Without a store the value is null, so this check also guards the use of store below.
  if (!value.isObject())
    return;
  QJsonObject records = value.toObject();
  records.remove(accountId);
  store->saveObject(records, kUserInfoKey);
}

QJsonObject CloudDriveDropBox::loadUserInfo(const QString& accountId) const
{
  auto store = manager_ ? manager_->store() : nullptr;
  if (!store)
    return {};
  // Each step turns a missing or mistyped value into an empty object, so an unknown account
  // answers an empty record.
  return store->loadObjectWithKey(kUserInfoKey).toObject().value(accountId).toObject();
}
