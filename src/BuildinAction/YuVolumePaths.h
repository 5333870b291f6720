// Paths of remote targets across mounted volumes: a file on another volume
// is stored beginning with the volume's name, so that the link still works
// where the volume is mounted somewhere else.
#pragma once

#include <QString>
#include <QStringList>

// The mount points of the volumes shown to the user, in the system's order.
QStringList YuMountedVolumes();

// "/<volume name>/rest" for a path on one of volumes other than "/".
QString YuNormalizeGoToRPathForCreate(const QString& path,
                                      const QStringList& volumes = YuMountedVolumes());
// The reverse: a first component naming one of volumes (any letter case)
// becomes that volume's mount point.
QString YuNormalizeGoToRPathForLaunch(const QString& path,
                                      const QStringList& volumes = YuMountedVolumes());
