// Texts the bundle shows, from the application's string tables, and the
// one short note it gives when a link cannot be followed.
#pragma once

#include <QString>

// The text of the key with its %@ replaced by arg.
QString AnnotsLocalized(const char* key, const QString& arg = QString());
void AnnotsNote(const QString& text);
