// The error of every failed cloud request, and the wrapping form that
// carries a platform or service error.
#pragma once

#include <QString>

#include <memory>

// Numbers of CloudDriveError::errorType().
enum CloudDriveErrorType : qint64 {
  kCloudDriveErrorSystem = 1,
  kCloudDriveErrorDropboxRequestFailed = 100,
  kCloudDriveErrorDropboxInternalServer = 101,
  kCloudDriveErrorDropboxBadInput = 102,
  kCloudDriveErrorDropboxAuth = 103,
  kCloudDriveErrorDropboxRateLimit = 104,
  kCloudDriveErrorDropboxHttp = 105,
  kCloudDriveErrorDropboxClient = 106,
  kCloudDriveErrorDropboxRoute = 200,
  kCloudDriveErrorNotFound = 201,
};

// A platform or service error as reported: a code in its domain and text.
struct CloudDrivePlatformError {
  QString domain;
  qint64 code = 0;
  QString description;
};

class CloudDriveError {
public:
  CloudDriveError(qint64 type, const QString& desc) : errorType_(type), errorDesc_(desc) {}
  virtual ~CloudDriveError() = default;
  static std::shared_ptr<const CloudDriveError> errorWithType(qint64 type, const QString& desc);

  qint64 errorType() const { return errorType_; }
  const QString& errorDesc() const { return errorDesc_; }
  QString description() const { return errorDesc_; }

private:
  qint64 errorType_;
  QString errorDesc_;
};

using CloudDriveErrorPtr = std::shared_ptr<const CloudDriveError>;

// Code 404 means the item is gone (201); anything else is a failure (1).
class CloudDriveNSError : public CloudDriveError {
public:
  explicit CloudDriveNSError(const CloudDrivePlatformError& error);
  static CloudDriveErrorPtr errorWithError(const CloudDrivePlatformError& error);

  const CloudDrivePlatformError& innerError() const { return innerError_; }

private:
  CloudDrivePlatformError innerError_;
};
