/*
 * Builds the shared, read-only errors that failed requests hand back.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveError.h"

namespace {
constexpr qint64 kHttpNotFound = 404;
}

CloudDriveErrorPtr CloudDriveError::errorWithType(qint64 type, const QString& desc)
{
  return std::make_shared<CloudDriveError>(type, desc);
}

// The choice looks at the code alone, whatever the domain; the full original stays available
// through innerError.
CloudDriveNSError::CloudDriveNSError(const CloudDrivePlatformError& error)
    : CloudDriveError(error.code == kHttpNotFound ? kCloudDriveErrorNotFound
                                                  : kCloudDriveErrorSystem,
                      error.description),
      innerError_(error)
{}

CloudDriveErrorPtr CloudDriveNSError::errorWithError(const CloudDrivePlatformError& error)
{
  return std::make_shared<CloudDriveNSError>(error);
}
