// The application information file, Info.json in the resource folder: the
// settings the program reads at run time.
#pragma once

#include <QJsonObject>
#include <QString>

// Empty when the file is missing or is no JSON object.
QJsonObject YSReadInfoFile();
// The key's text, trimmed; empty when it is absent or not a text.
QString YSInfoString(const QJsonObject& info, const char* key);
