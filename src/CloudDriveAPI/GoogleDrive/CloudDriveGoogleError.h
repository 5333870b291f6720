// A failed Google Drive request: the platform or service error, and the
// service's answer body on a line of its own after the description.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveError.h"

#include <QByteArray>

class CloudDriveGoogleError final : public CloudDriveError {
public:
  CloudDriveGoogleError(const CloudDrivePlatformError& error, const QByteArray& data);
  // Type 201 for code 404, else 1.
  static CloudDriveErrorPtr errorWithError(const CloudDrivePlatformError& error,
                                           const QByteArray& data = QByteArray());

  const CloudDrivePlatformError& innerError() const { return innerError_; }

private:
  CloudDrivePlatformError innerError_;
};
