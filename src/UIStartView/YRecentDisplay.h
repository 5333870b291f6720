// How the recent tables name and place an entry: removable media and cloud
// entries keep their stored name and raw path; other local entries show
// the file system's name and path.
#pragma once

#include <QIcon>
#include <QString>

class YRecentItem;

bool YRecentCanShowDisplayName(const YRecentItem& entry);
QString YRecentDisplayName(const YRecentItem& entry);
QString YRecentDisplayPath(const YRecentItem& entry);
// A named image of the application's resources; null when it has none.
QIcon YRecentImage(const QString& name);
