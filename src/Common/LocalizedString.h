// Texts shown to users, looked up by key in strings/<lang>.json of the
// resource folder: English first, the user's language over it. A key with
// no text answers the key itself.
#pragma once

#include <string>

class QString;

namespace LocalizedString {
QString Lookup(const QString& key);
// Points the lookup at another resource folder (the one holding strings/);
// an empty folder restores <program folder>/../share/tessarin.
void SetResourceFolder(const QString& folder);
// The folder the lookup reads: the one set, or the program's own resources.
QString ResourceFolder();
} // namespace LocalizedString

// Replaces text with the UTF-8 of the key's text.
void LoadString(std::string& text, const char* key);
