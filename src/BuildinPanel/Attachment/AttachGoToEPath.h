// Where a GoToE action leads, as a file: its target chain walked level by
// level, each attachment exported to a temporary file.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>
#include <QStringList>

// The last level's temporary file, or empty when no level was reached or
// the engine raised; every exported file is appended to exported.
QString GetGoToEPathFromAttachments(DVDoc doc, DDAction action, QStringList* exported);
