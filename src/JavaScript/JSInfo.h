// The "info" class: the document-information entries of one engine
// document, each under two names ("Title" and "title").
#pragma once

#include <folvane/types.h>

#include <optional>
#include <string>

// The entry as UTF-8; none when absent, empty or unreadable.
std::optional<std::string> InfoEntry(DDDoc doc, const char* key);
// The entry as UTF-8; "" when absent, empty or unreadable.
std::string GetInfoByKey(DDDoc doc, const char* key);
// An engine error leaves the entry as it was.
void SetInfoByKey(DDDoc doc, const char* key, const char* utf8);
