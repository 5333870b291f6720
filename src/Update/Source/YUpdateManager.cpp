/*
 * Runs update checks and package downloads as chains of single requests. A check fetches the
 * context file, compares it with the stored settings, fetches the release note and works out the
 * update state; a download fetches the signature, then the package. GetFileByURLASync starts each
 * request, and NetworkTaskEnd puts its error into the running task and calls CheckUpdateContinue
 * or DownloadContinue for the next step. mCheckUpdate_, mDownload_ and mNetworkTask_ record what
 * is in progress and keep a second operation out. Init must succeed first, and Download acts on
 * the state that a finished check left.
 */
#include "Update/Source/YUpdateManager.h"

#include "Update/Source/NetworkTask.h"
#include "Update/Source/UpdateTasks.h"
#include "Update/UpdateUtil/UpdateHost.h"
#include "Update/UpdateUtil/UpdateUtility.h"
#include "Update/UpdateUtil/YPackageVerifier.h"
#include "Update/UpdateUtil/YTools.h"
#include "Update/UpdateUtil/YUpdateLog.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>

namespace {

constexpr qint64 kOneDay = 86400;

// The manager's own files in the update folder; no package takes their place.
constexpr const char* kSettingFile = "UpdateSetting.xml";
constexpr const char* kContextFile = "UpdateContext.xml";
constexpr const char* kReleaseNoteFile = "ReleaseNote.html";
constexpr const char* kLogFile = "Update.log";

YUpdateLog& updateLog()
{
  return YUpdateLog::Instance();
}

QByteArray utf8(const QString& text)
{
  return text.toUtf8();
}

} // namespace

YUpdateManager::YUpdateManager(UpdateHost& host, QObject* parent)
    : YUpdateManager(host, UpdateClock::System(), parent)
{}

// selfReceiver_ points at this object with a deleter that does nothing, so the manager can be
// passed as a receiver like any other without being deleted through it.
YUpdateManager::YUpdateManager(UpdateHost& host, const UpdateClock& clock, QObject* parent)
    : QObject(parent), host_(host), clock_(clock),
      selfReceiver_(static_cast<CheckUpdateEvent*>(this), [](CheckUpdateEvent*) {})
{}

YUpdateManager::~YUpdateManager() = default;

// The product is loaded before the settings because its installed version becomes their default
// version. A false return may leave some members already filled, so the manager is ready only
// after true.
bool YUpdateManager::Init(const QString& rootDir, const QString& productId, const QString& mode,
                          const QString& language)
{
  if (rootDir.isEmpty() || productId.isEmpty() || mode.isEmpty())
    return false;
  if (!YTools::IsDirectoryExists(rootDir)) {
    updateLog().LogStr("YUpdateManager, root directory is not exist.");
    return false;
  }
  m_sRootDir = rootDir;
  if (!m_product.LoadlocalInfo(QString(), productId, host_)) {
    updateLog().LogStr("YUpdateManager, load lcoal product info error.");
    return false;
  }
  if (m_product.m_curVersion.IsUnset()) {
    updateLog().Log("YUpdateManager, %s has not installed.", utf8(productId).constData());
    return false;
  }
  // Only the leading letters count, in either case: "CheckNow" selects 0 and "update" selects 1.
  if (mode.left(5).compare(QLatin1String("check"), Qt::CaseInsensitive) == 0) {
    m_eUpdateMode = 0;
  } else if (mode.left(6).compare(QLatin1String("update"), Qt::CaseInsensitive) == 0) {
    m_eUpdateMode = 1;
  } else {
    updateLog().LogStr("YUpdateManager, parameter mode is invalid.");
    return false;
  }
  // Applied after LoadlocalInfo so that the argument wins; an empty one leaves the product's
  // language as it is.
  if (!language.isEmpty())
    m_product.m_sLanguage = language;
  if (!m_setting.LoadFile(GetUpdateSettingPath())) {
    updateLog().LogStr("YUpdateManager, load setting file error.");
    return false;
  }
  m_setting.SetDefaultVersion(m_product.m_curVersion);
  return true;
}

void YUpdateManager::InitialCheckUpdate()
{
  // Off until the user turns it on: no call to the update server unasked.
  const int enabled =
      host_.GetPrefInt(QStringLiteral("Update"), QStringLiteral("EnableAutoUpdateCheck"), 0) != 0;
  updateLog().Log("YUpdateManager, InitialCheckUpdate EnableAutoUpdateCheck=%d", enabled);
  if (enabled)
    CheckUpdateASync(false, true, selfReceiver_);
}

bool YUpdateManager::IsBusy() const
{
  // A cancelled check or download still counts as busy until the end of its request has been
  // handled.
  return mCheckUpdate_ || mDownload_ || mNetworkTask_;
}

// Returns true when the check was started or its result redirected. The task holds the event
// weakly, so the caller must keep it alive to hear the result. Stage 0 runs inside this call, so a
// check refused as too frequent is answered before the call returns.
bool YUpdateManager::CheckUpdateASync(bool force, bool syncServer,
                                      std::shared_ptr<CheckUpdateEvent> event)
{
  // A check on its way answers the newer receiver instead of a second
  // request taking over its end: the window opened during the automatic
  // check shows that check's result and can cancel it.
  if (mCheckUpdate_ && !mCheckUpdate_->canceled && !mDownload_) {
    updateLog().LogStr("YUpdateManager, a check is already running, its result goes to the "
                       "new receiver.");
    // A newer caller can add force but not withdraw it; the running check keeps its own
    // bSyncServer.
    mCheckUpdate_->bForceCheck = mCheckUpdate_->bForceCheck || force;
    mCheckUpdate_->event = std::move(event);
    return true;
  }
  // One request at a time: a second one would take over the first one's end.
  if (IsBusy()) {
    updateLog().LogStr("YUpdateManager, a check or download is already running.");
    return false;
  }
  auto task = std::make_shared<CheckUpdateTask>();
  task->bForceCheck = force;
  task->bSyncServer = syncServer;
  task->event = std::move(event);
  mCheckUpdate_ = task;
  CheckUpdateContinue();
  return true;
}

// Steps the check by its stage: 0 starts it, 1 judges the context file and 4 follows the release
// note. The other stages mark an end and do nothing here: 2 for a failed context download, 3 for a
// refused context, 5 for a failed release note, 6 for a completed or too early check.
void YUpdateManager::CheckUpdateContinue()
{
  // This copy keeps the task alive while OnCheckUpdateFinish empties the member.
  const std::shared_ptr<CheckUpdateTask> task = mCheckUpdate_;
  if (!task)
    return;
  updateLog().Log("CheckUpdateContinue, stage=%d, error=%d", task->stage, task->HasError() ? 1 : 0);
  YUpdateSetting::stPackage& stored = m_setting.m_cPackage;
  const qint64 now = clock_.Now();
  switch (task->stage) {
  case 0: {
    updateLog().LogStr("YUpdateManager, start to check updates from server...");
    // If the last check was 3600 seconds ago, an unforced one is refused; from 86400 on it runs. A
    // difference of zero or less, as after the clock was set back, does not block it.
    const qint64 since = now - stored.tLastTime;
    if (!task->bForceCheck && since >= 1 && since < kOneDay) {
      updateLog().LogStr("YUpdateManager, only check once in a day.");
      task->error = UpdateError::initWithUpdateError(UpdateError::kCheckTooOften);
      task->stage = 6;
      return OnCheckUpdateFinish();
    }
    // Stored before the request is sent, so a check that fails later still counts for the
    // once-a-day rule.
    stored.tLastTime = now;
    m_setting.SaveFile();
    // Set before either branch, because both re-enter this method at the stage found here: the
    // request when it ends, the other at once with the context file already on disk.
    task->stage = 1;
    if (task->bSyncServer)
      GetUpdateContextByURL();
    else
      CheckUpdateContinue();
    return;
  }
  case 1: {
    auto refuse = [&](const char* line, qint32 code) {
      updateLog().LogStr(line);
      task->error = UpdateError::initWithUpdateError(code);
      task->stage = 3;
      OnCheckUpdateFinish();
    };
    if (task->HasError()) {
      updateLog().LogStr("YUpdateManager, download update context file error.");
      task->stage = 2;
      return OnCheckUpdateFinish();
    }
    if (!m_context.LoadFile(GetUpdateContextPath()))
      return refuse("YUpdateManager, parse context file error.", UpdateError::kBadContext);
    if (m_context.m_sID.toUtf8() != m_product.m_sID.toUtf8()) {
      updateLog().Log("YUpdateManager, update config has no valid product id.contextid=%s, "
                      "productid=%s",
                      utf8(m_context.m_sID).constData(), utf8(m_product.m_sID).constData());
      task->error = UpdateError::initWithUpdateError(UpdateError::kNoValidPackage);
      task->stage = 3;
      return OnCheckUpdateFinish();
    }
    const YUpdateContext::stPackage& offered = m_context.GetPackage(m_product.m_sLanguage);
    const YUpdateContext::stPatch& file = offered.patchDMG;
    // The name becomes a path in the update folder that may be deleted.
    if (!file.sName.isEmpty() && !IsUsablePackageName(file.sName))
      return refuse("YUpdateManager, package name is invalid.", UpdateError::kNoValidPackage);
    YVersion newest;
    if (const auto* entry = m_context.GetNewest(m_product.m_sLanguage))
      newest = entry->cVersion;
    // Only logged: the check goes on, so the newest version is still compared and the release note
    // still fetched.
    if (file.sName.isEmpty() || file.sHash.isEmpty() || file.dwSize == 0)
      updateLog().LogStr("YUpdateManager, there are no packages currently available.");

    // A different package counts only within the stored major version, while a higher newest
    // version counts by itself: stored 3.1 against an offered 3.2 alerts, stored 3.2 against an
    // offered 4.0 does not unless cNewest rose too. Both tests need the old stored values, so they
    // must come before the assignments below.
    const bool changedPackage = stored.cVersion.m_major == offered.curVersion.m_major &&
                                stored.cVersion.Compare(offered.curVersion) != 0;
    const bool newerProduct = stored.cNewest.Compare(newest) < 0;
    if (changedPackage || newerProduct) {
      m_product.m_bAlertUpdate = true;
      stored.tAlertTime = now;
    }
    m_setting.m_sHost = m_context.m_sHost;
    stored.sName = file.sName;
    stored.cVersion = offered.curVersion;
    // Clamped first, because casting a size of -1 directly would give a huge unsigned number.
    stored.dwSize = static_cast<quint64>(qMax<qint64>(file.dwSize, 0));
    stored.sHash = file.sHash;
    stored.sSha256 = file.sSha256;
    stored.tLastTime = now;
    stored.cNewest = newest;
    if (!m_setting.SaveFile())
      return refuse("YUpdateManager, save setting file error.", UpdateError::kSaveSetting);
    updateLog().Log("YUpdateManager, setting updated, version=%s, newest=%s, package size=%lld, "
                    "hash=%s",
                    utf8(stored.cVersion.m_version).constData(),
                    utf8(stored.cNewest.m_version).constData(),
                    static_cast<long long>(stored.dwSize), utf8(stored.sHash).constData());
    task->stage = 4;
    GetReleaseNoteByURL();
    return;
  }
  case 4:
    if (task->HasError()) {
      updateLog().LogStr("YUpdateManager, download release note file error.");
      task->stage = 5;
      return OnCheckUpdateFinish();
    }
    m_product.m_bForceUpdate = false;
    m_product.m_eUpdateState = CalcUpdateState();
    // Kept apart from the state, since CalcUpdateState returns 0 for another major version even
    // when it is newer.
    m_product.m_bHasNewest = m_product.m_curVersion.Compare(stored.cNewest) < 0;
    updateLog().Log("YUpdateManager, check update, state=%d, newest=%d", m_product.m_eUpdateState,
                    m_product.m_bHasNewest ? 1 : 0);
    task->stage = 6;
    return OnCheckUpdateFinish();
  default:
    return;
  }
}

void YUpdateManager::OnCheckUpdateFinish()
{
  // Released first, so that the receiver may start the next check at once.
  const std::shared_ptr<CheckUpdateTask> task = std::move(mCheckUpdate_);
  mCheckUpdate_.reset();
  // The pointer refers to the error inside the local task, so a receiver that needs it after the
  // call must copy it.
  if (const auto receiver = task ? task->event.lock() : nullptr)
    receiver->onCheckResult(task->error ? &*task->error : nullptr);
}

void YUpdateManager::GetUpdateContextByURL()
{
  // Deleted first, so that after a failed download no older description is left for a later check
  // that skips the server.
  YTools::DeleteFile(GetUpdateContextPath());
  const QString url = GetUpdateContextURL();
  updateLog().Log("YUpdateManager, start to download url: %s", utf8(url).constData());
  GetFileByURLASync(url, GetUpdateContextPath(), {}, 0, false);
}

void YUpdateManager::GetReleaseNoteByURL()
{
  // The old note goes first, so a failed fetch cannot leave the text of an earlier release in
  // place.
  YTools::DeleteFile(GetReleaseNotePath());
  const QString url = GetReleaseNoteURL();
  updateLog().Log("YUpdateManager, start to download url: %s", utf8(url).constData());
  GetFileByURLASync(url, GetReleaseNotePath(), {}, 0, false);
}

int YUpdateManager::CalcUpdateState()
{
  const YUpdateSetting::stPackage& stored = m_setting.m_cPackage;
  const YVersion& installed = m_product.m_curVersion;
  if (stored.cVersion.m_major != installed.m_major || installed.Compare(stored.cVersion) >= 0)
    return 0;
  const QString path = GetUpdatePackagePath();
  const quint64 size = path.isEmpty() ? 0 : UpdateUtility::GetFileSize(path);
  // The cheap comparison comes first, so a partly written file is settled without computing
  // digests.
  if (size != stored.dwSize)
    return 1;
  const YPackageVerifier::Result result =
      YPackageVerifier::Verify(path, {stored.dwSize, stored.sHash, stored.sSha256,
                                      GetUpdateSignaturePath(), PackagePublicKey()});
  if (result != YPackageVerifier::Result::Ok) {
    updateLog().Log("YUpdateManager, local file hash does not equal real hash. (%s)",
                    YPackageVerifier::Describe(result));
    // The size was right but the verification failed, so the file is removed and must be fetched
    // again.
    YTools::DeleteFile(path);
    return 1;
  }
  return 2;
}

// Acts on the state from the last calculation: 1 starts the requests, 2 reports success from the
// file on disk before returning, and anything else is refused. In state 1 the event is held
// weakly, so the caller must keep it.
bool YUpdateManager::Download(std::shared_ptr<DownloadEvent> event)
{
  if (IsBusy()) {
    updateLog().LogStr("YUpdateManager, a check or download is already running.");
    return false;
  }
  switch (m_product.m_eUpdateState) {
  case 1: {
    updateLog().Log("YUpdateManager, start to download url: %s",
                    utf8(GetUpdatePackageURL()).constData());
    auto task = std::make_shared<DownloadTask>();
    task->event = std::move(event);
    mDownload_ = task;
    // The detached signature first: the package is checked before it is kept.
    GetFileByURLASync(GetUpdateSignatureURL(), GetUpdateSignaturePath(), {}, 0, false);
    return true;
  }
  case 2:
    if (event) {
      const quint64 size = m_setting.m_cPackage.dwSize;
      event->onDownloadProgress(size, size);
      event->onDownloadResult(nullptr);
    }
    return true;
  default:
    updateLog().LogStr("YUpdateManager, download product status is invalid.");
    return false;
  }
}

// Runs twice in a successful download: after the signature, when it asks for the package, and
// after the package, when it settles the state. An error at either point goes straight to the
// finish.
void YUpdateManager::DownloadContinue()
{
  const std::shared_ptr<DownloadTask> task = mDownload_;
  if (!task)
    return;
  const UpdateError error = task->error.value_or(UpdateError());
  updateLog().Log("DownloadContinue, error=%s %s", utf8(error.errorMessage()).constData(),
                  utf8(error.errorDescription()).constData());
  if (!task->HasError()) {
    if (!task->signatureFetched) {
      task->signatureFetched = true;
      task->error.reset();
      // Only this request carries the receiver, the declared size and the package checks, so the
      // progress covers the package and not the signature.
      GetFileByURLASync(GetUpdatePackageURL(), GetUpdatePackagePath(), task->event,
                        static_cast<qint64>(m_setting.m_cPackage.dwSize), true);
      return;
    }
    // The file is verified once more at its final path, and the result becomes the state that a
    // later Download call reads.
    m_product.m_eUpdateState = CalcUpdateState();
    updateLog().Log("DownloadContinue, updateState=%d", m_product.m_eUpdateState);
    if (m_product.m_eUpdateState != 2)
      task->error = UpdateError::initWithUpdateError(UpdateError::kNoValidPackage);
  }
  OnDownloadFinish();
}

void YUpdateManager::OnDownloadFinish()
{
  // Taken out of the member before the receiver is called, so that it finds the manager idle and
  // may start another operation.
  const std::shared_ptr<DownloadTask> task = std::move(mDownload_);
  mDownload_.reset();
  if (!task)
    return;
  const UpdateError error = task->error.value_or(UpdateError());
  updateLog().Log("OnDownloadFinish, error=%s %s", utf8(error.errorMessage()).constData(),
                  utf8(error.errorDescription()).constData());
  if (const auto receiver = task->event.lock())
    receiver->onDownloadResult(task->error ? &*task->error : nullptr);
}

// Starts the one request in flight. mNetworkTask_ owns the task while it runs, since the reply's
// callbacks hold it only weakly. An expectedSize of 0 sets no limit on the body.
void YUpdateManager::GetFileByURLASync(const QString& url, const QString& targetPath,
                                       std::weak_ptr<DownloadEvent> progress, qint64 expectedSize,
                                       bool verifyPackage)
{
  auto task = std::make_shared<NetworkTask>(url, targetPath, std::move(progress), expectedSize);
  mNetworkTask_ = task;
  std::optional<YPackageVerifier::Expected> package;
  // The expected values are gathered now, because the verification runs on a pool thread and must
  // not read m_setting while this thread may change it.
  if (verifyPackage) {
    const YUpdateSetting::stPackage& stored = m_setting.m_cPackage;
    package = YPackageVerifier::Expected{stored.dwSize, stored.sHash, stored.sSha256,
                                         GetUpdateSignaturePath(), PackagePublicKey()};
  }
  // Created on first use unless a manager was set from outside; ownNetwork_ holds only the one
  // created here.
  if (!network_) {
    ownNetwork_ = std::make_unique<QNetworkAccessManager>();
    network_ = ownNetwork_.get();
  }
  // The end arrives queued, possibly after this object has been destroyed; the QPointer is null by
  // then and the end is dropped.
  QPointer<YUpdateManager> self(this);
  task->Start(*network_, ssl_.get(), std::move(package),
              [self](const std::shared_ptr<NetworkTask>& ended, bool canceled) {
                if (!self)
                  return;
                if (canceled)
                  self->NetworkTaskCanceled(ended);
                else
                  self->NetworkTaskEnd(ended);
              });
}

void YUpdateManager::NetworkTaskEnd(const std::shared_ptr<NetworkTask>& task)
{
  // Only the request in hand may step the check or the download.
  if (task != mNetworkTask_)
    return;
  // Cancelled after the request had ended but before its end came here.
  if ((mCheckUpdate_ && mCheckUpdate_->canceled) ||
      (!mCheckUpdate_ && mDownload_ && mDownload_->canceled))
    return NetworkTaskCanceled(task);
  updateLog().LogStr("YUpdateManager, NetworkTaskEnd");
  const UpdateError error = task->mError();
  if (error.hasError())
    updateLog().Log("NetworkTaskEnd, error=%s", utf8(error.errorDescription()).constData());
  // Cleared before the next step, which may store a new request here that a later reset would
  // drop.
  mNetworkTask_.reset();
  // A closing report, so the receiver gets the final byte count even if GetDownloadProgress was
  // not called after the last data came in.
  if (const auto receiver = task->mDownloadEvent(); receiver && task->HasDownload())
    receiver->onDownloadProgress(task->BytesReceived(), task->BytesExpected());
  if (mCheckUpdate_) {
    mCheckUpdate_->error = error;
    CheckUpdateContinue();
  } else if (mDownload_) {
    mDownload_->error = error;
    DownloadContinue();
  }
}

void YUpdateManager::NetworkTaskCanceled(const std::shared_ptr<NetworkTask>& task)
{
  if (task != mNetworkTask_)
    return;
  updateLog().Log("NetworkTaskCanceled, mCheckUpdate=%p, mDownload=%p",
                  static_cast<void*>(mCheckUpdate_.get()), static_cast<void*>(mDownload_.get()));
  // Both the request and its owner are released before the receiver is told, so that it may start
  // again from within the callback.
  mNetworkTask_.reset();
  if (const std::shared_ptr<CheckUpdateTask> check = std::move(mCheckUpdate_)) {
    mCheckUpdate_.reset();
    if (const auto receiver = check->event.lock())
      receiver->onCheckCanceled();
  } else if (const std::shared_ptr<DownloadTask> download = std::move(mDownload_)) {
    mDownload_.reset();
    if (const auto receiver = download->event.lock())
      receiver->onDownloadCanceled();
  }
}

// Only marks the check and aborts its request. onCheckCanceled follows later, when the end of the
// request reaches NetworkTaskCanceled, and until then no new check can start.
void YUpdateManager::CancelCheckUpdate()
{
  if (!mCheckUpdate_ || mCheckUpdate_->canceled)
    return;
  mCheckUpdate_->canceled = true;
  if (mNetworkTask_)
    mNetworkTask_->Cancel();
}

void YUpdateManager::CancelDownload()
{
  // A repeated call does nothing, so the request is aborted once and the receiver hears of one
  // cancellation.
  if (!mDownload_ || mDownload_->canceled)
    return;
  mDownload_->canceled = true;
  if (mNetworkTask_)
    mNetworkTask_->Cancel();
}

// Progress is not pushed as data arrives, so the owner has to call this repeatedly. During the
// signature request the task has no receiver and nothing is reported.
void YUpdateManager::GetDownloadProgress()
{
  if (!mNetworkTask_ || !mNetworkTask_->HasDownload())
    return;
  if (const auto receiver = mNetworkTask_->mDownloadEvent())
    receiver->onDownloadProgress(mNetworkTask_->BytesReceived(), mNetworkTask_->BytesExpected());
}

// Receives the result of the automatic check. It stays silent on an error, and otherwise opens the
// window only if an alert was raised and there is a package to install or a newer product.
void YUpdateManager::onCheckResult(const UpdateError* error)
{
  if (error && error->hasError())
    return;
  if (!m_product.m_bAlertUpdate || (m_product.m_eUpdateState == 0 && !m_product.m_bHasNewest))
    return;
  // Copied by value, because the error belongs to the check task, which may be gone when the
  // queued call runs.
  std::optional<UpdateError> result;
  if (error)
    result = *error;
  QMetaObject::invokeMethod(
      this, [this, result] { delayedShowUpdateWindow(result); }, Qt::QueuedConnection);
}

void YUpdateManager::delayedShowUpdateWindow(const std::optional<UpdateError>& result)
{
  host_.ShowUpdateWindow(result ? &*result : nullptr);
}

QString YUpdateManager::RootPath(const QString& name) const
{
  return QDir(m_sRootDir).filePath(name);
}

QString YUpdateManager::GetUpdateSettingPath() const
{
  return RootPath(QLatin1String(kSettingFile));
}

QString YUpdateManager::GetUpdateContextPath() const
{
  return RootPath(QLatin1String(kContextFile));
}

QString YUpdateManager::GetReleaseNotePath() const
{
  return RootPath(QLatin1String(kReleaseNoteFile));
}

// An empty result means that there is no usable package name or no root folder; the signature path
// and VerifyDownloadedPackage rely on that.
QString YUpdateManager::GetUpdatePackagePath() const
{
  const QString& name = m_setting.m_cPackage.sName;
  return !m_sRootDir.isEmpty() && IsUsablePackageName(name) ? RootPath(name) : QString();
}

QString YUpdateManager::GetUpdateSignaturePath() const
{
  const QString package = GetUpdatePackagePath();
  // A package named "app-3.2.dmg" has its signature in "app-3.2.dmg.sig"; an empty package path
  // stays empty instead of becoming ".sig".
  return package.isEmpty() ? package : package + QStringLiteral(".sig");
}

QString YUpdateManager::GetUpdateContextURL() const
{
  return host_.InfoString(QStringLiteral("UpdateURL"));
}

QString YUpdateManager::GetUpdatePackageURL() const
{
  return YTools::JoinUrl(m_setting.m_sHost, m_setting.m_cPackage.sName);
}

QString YUpdateManager::GetUpdateSignatureURL() const
{
  return YTools::JoinUrl(m_setting.m_sHost, m_setting.m_cPackage.sName + QStringLiteral(".sig"));
}

QString YUpdateManager::GetReleaseNoteURL() const
{
  QString language = m_product.m_sLanguage;
  if (language.isEmpty())
    language = host_.Language();
  if (language.isEmpty())
    language = QStringLiteral("ENU");
  const auto* note = m_context.GetReleaseNote(language);
  // Without a note for the language the address is null; the request then ends with update error
  // 2, and the check finishes with that error.
  return note ? note->sRelease : QString();
}

QString YUpdateManager::GetNewestURL() const
{
  const auto* newest = m_context.GetNewest(m_product.m_sLanguage);
  return newest ? newest->sRelease : QString();
}

// Accepts a plain file name such as "app-3.2.dmg". A slash or backslash is outside the pattern, so
// the name cannot lead into another folder.
bool YUpdateManager::IsValidPackageName(const QString& name)
{
  // Anchored as a whole: "$" would also accept a trailing line feed.
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
  // The leading dot is tested separately because "." and ".." consist of allowed characters.
  if (name.startsWith(QLatin1Char('.')) || !pattern.match(name).hasMatch())
    return false;
  // Compared without regard to case, since on some file systems "update.LOG" and "Update.log" are
  // the same file.
  for (const char* own : {kSettingFile, kContextFile, kReleaseNoteFile, kLogFile})
    if (name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
      return false;
  return true;
}

// Adds to the name rules a look at the disk, so the answer can change between calls. The ".sig"
// name is tested too, because a download writes both files.
bool YUpdateManager::IsUsablePackageName(const QString& name) const
{
  // Whatever is in the way must be a file the manager may replace or delete.
  const auto replaceable = [](const QString& path) {
    return !YTools::IsFileExists(path) || YTools::IsRegularFile(path);
  };
  return IsValidPackageName(name) && replaceable(RootPath(name)) &&
         replaceable(RootPath(name + QStringLiteral(".sig")));
}

QByteArray YUpdateManager::PackagePublicKey() const
{
  return YPackageVerifier::PublicKeyFromSetting(
      host_.InfoString(QStringLiteral("UpdatePublicKey")));
}

// Verifies the file anew at each call instead of relying on m_eUpdateState, since it may have
// changed since the check. Without a package path or a key setting it returns false and reads no
// file.
bool YUpdateManager::VerifyDownloadedPackage() const
{
  const QString path = GetUpdatePackagePath();
  if (path.isEmpty() || !HasReleaseKey())
    return false;
  const YUpdateSetting::stPackage& package = m_setting.m_cPackage;
  YPackageVerifier::Expected expected;
  expected.size = package.dwSize;
  expected.md5 = package.sHash;
  expected.sha256 = package.sSha256;
  expected.signaturePath = GetUpdateSignaturePath();
  expected.publicKey = PackagePublicKey();
  return YPackageVerifier::Verify(path, expected) == YPackageVerifier::Result::Ok;
}

bool YUpdateManager::HasReleaseKey() const
{
  return !host_.InfoString(QStringLiteral("UpdatePublicKey")).isEmpty();
}

void YUpdateManager::SetNetworkAccessManagerForTest(QNetworkAccessManager* network)
{
  // Borrowed, so it must outlive its use here; after null, the next request creates a manager of
  // its own.
  network_ = network;
}

void YUpdateManager::SetSslConfigurationForTest(const QSslConfiguration& ssl)
{
  // A copy is kept and passed to requests started from now on; until then they get null and use
  // the default configuration.
  ssl_ = std::make_unique<QSslConfiguration>(ssl);
}
