// File paths carried by a drag.
#pragma once

class QMimeData;
class QString;
#include <QtCore/qcontainerfwd.h>

// The path of the first file URL, or a null string when there is none.
QString GetFileURL(const QMimeData* data);
// Every file URL's path, in drag order.
QStringList GetFilesURL(const QMimeData* data);
// True when the drag carries at least one file.
bool IsFileURL(const QMimeData* data);
