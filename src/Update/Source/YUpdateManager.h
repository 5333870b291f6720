// Decides whether a product update exists and fetches it: the once-a-day
// check of the update description, the release note, the update state and
// the verified package download. Everything runs on the main thread; request
// completions hand their ends back to it.
#pragma once

#include "Update/Source/UpdateError.h"
#include "Update/Source/UpdateEvents.h"
#include "Update/UpdateUtil/YUpdateContext.h"
#include "Update/UpdateUtil/YUpdateProduct.h"
#include "Update/UpdateUtil/YUpdateSetting.h"

#include <QObject>
#include <QString>

#include <memory>

class NetworkTask;
class QNetworkAccessManager;
class QSslConfiguration;
class UpdateClock;
class UpdateHost;
struct CheckUpdateTask;
struct DownloadTask;

class YUpdateManager : public QObject, public CheckUpdateEvent {
  Q_OBJECT
public:
  explicit YUpdateManager(UpdateHost& host, QObject* parent = nullptr);
  YUpdateManager(UpdateHost& host, const UpdateClock& clock, QObject* parent = nullptr);
  ~YUpdateManager() override;

  // Root folder, product identifier, mode ("check" or "update") and a language
  // that replaces the host's when not empty.
  bool Init(const QString& rootDir, const QString& productId, const QString& mode,
            const QString& language);
  // The automatic check, unless the "Update" preference turns it off.
  void InitialCheckUpdate();
  // A check already running (and not cancelled) answers this receiver
  // instead, its earlier one gets nothing. False, with nothing started,
  // while a download or a cancelled check is held. Receivers are held weakly.
  bool CheckUpdateASync(bool force, bool syncServer, std::shared_ptr<CheckUpdateEvent> event);
  void CancelCheckUpdate();
  // False, with nothing started, while a check or a download is held or
  // there is nothing to download.
  bool Download(std::shared_ptr<DownloadEvent> event);
  void CancelDownload();
  void GetDownloadProgress();

  // A check, a download or a request is held.
  bool IsBusy() const;
  bool IsNeedUpdate() const { return m_product.m_eUpdateState != 0; }
  bool IsAlertUpdate() const { return m_product.m_bAlertUpdate; }
  bool IsHasNewest() const { return m_product.m_bHasNewest; }
  void SetHasNewest(bool hasNewest) { m_product.m_bHasNewest = hasNewest; }
  // 0 no update, 1 not downloaded, 2 the package on disk is verified. A
  // package that fails its checks is deleted.
  int CalcUpdateState();

  QString GetUpdateSettingPath() const;
  QString GetUpdateContextPath() const;
  QString GetReleaseNotePath() const;
  // Empty when the setting names no acceptable package file.
  QString GetUpdatePackagePath() const;
  QString GetUpdateSignaturePath() const;
  QString GetUpdateContextURL() const;
  QString GetUpdatePackageURL() const;
  QString GetUpdateSignatureURL() const;
  QString GetReleaseNoteURL() const;
  QString GetNewestURL() const;
  // Checks the package on disk once more against the stored description.
  bool VerifyDownloadedPackage() const;
  // False when the build names no key for release packages: nothing is
  // downloaded or installed then.
  bool HasReleaseKey() const;

  const YUpdateSetting& setting() const { return m_setting; }
  const YUpdateProduct& product() const { return m_product; }
  const YUpdateContext& context() const { return m_context; }
  std::shared_ptr<NetworkTask> mNetworkTask() const { return mNetworkTask_; }
  std::shared_ptr<CheckUpdateTask> mCheckUpdate() const { return mCheckUpdate_; }
  std::shared_ptr<DownloadTask> mDownload() const { return mDownload_; }

  // A package file name: [A-Za-z0-9._-]+ without a leading dot, and none
  // of the manager's own files (setting, description, release note, log)
  // in any letter case.
  static bool IsValidPackageName(const QString& name);
  // A valid name whose package and signature paths in the update folder
  // are free or regular files (no folder, link or device).
  bool IsUsablePackageName(const QString& name) const;

  // The manager's own receiver of the automatic check.
  void onCheckResult(const UpdateError* error) override;
  void onCheckCanceled() override {}

  // Test hooks: another HTTP client (not owned) and TLS trust.
  void SetNetworkAccessManagerForTest(QNetworkAccessManager* network);
  void SetSslConfigurationForTest(const QSslConfiguration& ssl);

private:
  void CheckUpdateContinue();
  void OnCheckUpdateFinish();
  void GetUpdateContextByURL();
  void GetReleaseNoteByURL();
  void DownloadContinue();
  void OnDownloadFinish();
  void GetFileByURLASync(const QString& url, const QString& targetPath,
                         std::weak_ptr<DownloadEvent> progress, qint64 expectedSize,
                         bool verifyPackage);
  void NetworkTaskEnd(const std::shared_ptr<NetworkTask>& task);
  void NetworkTaskCanceled(const std::shared_ptr<NetworkTask>& task);
  void delayedShowUpdateWindow(const std::optional<UpdateError>& result);
  QString RootPath(const QString& name) const;
  QByteArray PackagePublicKey() const;

  UpdateHost& host_;
  const UpdateClock& clock_;
  qint32 m_eUpdateMode = 0;
  YUpdateSetting m_setting;
  YUpdateProduct m_product;
  YUpdateContext m_context;
  QString m_sRootDir;
  std::shared_ptr<NetworkTask> mNetworkTask_;
  std::shared_ptr<CheckUpdateTask> mCheckUpdate_;
  std::shared_ptr<DownloadTask> mDownload_;
  // The automatic check's receiver: the manager itself, never deleted through it.
  const std::shared_ptr<CheckUpdateEvent> selfReceiver_;

  QNetworkAccessManager* network_ = nullptr;
  std::unique_ptr<QNetworkAccessManager> ownNetwork_;
  std::unique_ptr<QSslConfiguration> ssl_;
};
