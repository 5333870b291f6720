// Localised texts with placeholders ("%@"), filled in order. The values go
// in as they stand and are never read as a format themselves.
#pragma once

#include <QString>

#include <initializer_list>

QString YSLocalizedFormat(const char* key, std::initializer_list<QString> values);
