// Paths of remote targets across mounted volumes: a file on another volume
// is stored beginning with the volume's name, so that the link still works
// where the volume is mounted somewhere else.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The mount points of the volumes shown to the user, in the system's order.
using YuVolumeProvider = std::function<QStringList()>;
// Null restores the system's list (QStorageInfo). Answers the previous one.
YuVolumeProvider YuSetVolumeProvider(YuVolumeProvider provider);

// "/<volume name>/rest" for a path on a mounted volume other than "/".
QString YuNormalizeGoToRPathForCreate(const QString& path);
// The reverse: a first component naming a mounted volume (any letter case)
// becomes that volume's mount point.
QString YuNormalizeGoToRPathForLaunch(const QString& path);
