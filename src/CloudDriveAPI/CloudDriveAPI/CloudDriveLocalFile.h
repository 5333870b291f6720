// Local files of cloud downloads: a download's bytes kept beside their
// final place and moved there only when whole, and a cached copy put at a
// destination. Failures are CloudDriveNSErrors of the file domain.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveError.h"

#include <QTemporaryFile>

class CloudDriveLocalFile {
public:
  explicit CloudDriveLocalFile(const QString& target);

  // False when no file can be made beside the target.
  bool open();
  QIODevice* device() { return &partial_; }
  const QString& target() const { return target_; }
  // Moves the bytes to the target, first removing a file there when
  // replace is set; null on success.
  CloudDriveErrorPtr commit(bool replace);

  // Copies a cached copy to destination; an existing file there is
  // replaced only when replace is set. Null on success.
  static CloudDriveErrorPtr copyCached(const QString& cached, const QString& destination,
                                       bool replace);
  static CloudDriveErrorPtr fileError(qint64 code, const QString& description);

private:
  QString target_;
  QTemporaryFile partial_;
};
