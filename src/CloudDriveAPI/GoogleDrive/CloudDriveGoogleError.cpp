/*
 * Builds the error of a failed Drive request, choosing its type by code and joining the service's
 * answer to the description.
 */
#include "CloudDriveAPI/GoogleDrive/CloudDriveGoogleError.h"

namespace {

QString describe(const CloudDrivePlatformError& error, const QByteArray& data)
{
  // Without a body the description stays free of a trailing line break.
  if (data.isEmpty())
    return error.description;
  return error.description + QStringLiteral("\n%1").arg(QString::fromUtf8(data));
}

} // namespace

// The base is built before innerError_, so it must read the parameter and not the member.
CloudDriveGoogleError::CloudDriveGoogleError(const CloudDrivePlatformError& error,
                                             const QByteArray& data)
    : CloudDriveError(error.code == 404 ? kCloudDriveErrorNotFound : kCloudDriveErrorSystem,
                      describe(error, data)),
      innerError_(error)
{}

CloudDriveErrorPtr CloudDriveGoogleError::errorWithError(const CloudDrivePlatformError& error,
                                                         const QByteArray& data)
{
  return std::make_shared<CloudDriveGoogleError>(error, data);
}
