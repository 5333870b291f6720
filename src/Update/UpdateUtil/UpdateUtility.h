// Texts of the plug-in bundle and file sizes.
#pragma once

#include <QString>
#include <QtGlobal>

namespace UpdateUtility {

// The plug-in's bundle folder, which holds strings/<lang>.json; the entry sets it.
void SetPluginBundlePath(const QString& folder);
// The text of the key from the bundle's strings (English, the user's language
// over it); the key itself when there is none, and a null text for a null key.
QString LoadString(const QString& key);
// Size in bytes of the file at the path; 0 when there is none.
qint64 GetFileSize(const QString& path);

} // namespace UpdateUtility
