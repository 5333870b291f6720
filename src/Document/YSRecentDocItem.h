// A recent-files entry as the document model opens it: a local file's URL,
// or a cloud item with the path of its cloud folder and its size.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDrivePathItem.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"

#include <QList>
#include <QString>
#include <QUrl>

struct YSRecentDocItem {
  QString name;
  // Local files only.
  QUrl url;
  // Cloud items only.
  CloudItemURL cloudURL;
  QList<CloudDrivePathItem> cloudParentPath;
  qint64 size = 0;

  bool operator==(const YSRecentDocItem&) const = default;
};
