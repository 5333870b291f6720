// The keys, values and date formats of portfolio structures, in one place.
#pragma once

#include <cstdint>

namespace package {

inline constexpr const char* kCollection = "Collection";
inline constexpr const char* kNames = "Names";
inline constexpr const char* kEmbeddedFiles = "EmbeddedFiles";
inline constexpr const char* kSchema = "Schema";
inline constexpr const char* kSort = "Sort";
inline constexpr const char* kView = "View";
inline constexpr const char* kSplit = "Split";
inline constexpr const char* kDirection = "Direction";
inline constexpr const char* kInitialDoc = "D";
inline constexpr const char* kFolders = "Folders";
inline constexpr const char* kType = "Type";
inline constexpr const char* kFolder = "Folder";
inline constexpr const char* kID = "ID";
inline constexpr const char* kName = "Name";
inline constexpr const char* kDesc = "Desc";
inline constexpr const char* kCreationDate = "CreationDate";
inline constexpr const char* kModDate = "ModDate";
inline constexpr const char* kCI = "CI";
inline constexpr const char* kChild = "Child";
inline constexpr const char* kNext = "Next";
inline constexpr const char* kParent = "Parent";
inline constexpr const char* kFree = "Free";
inline constexpr const char* kTags = "adobe:Tags";
inline constexpr const char* kSubtype = "Subtype";
inline constexpr const char* kFieldName = "N";
inline constexpr const char* kFieldOrder = "O";
inline constexpr const char* kFieldVisible = "V";
inline constexpr const char* kFieldEditable = "E";
inline constexpr const char* kSortFields = "S";
inline constexpr const char* kSortAscending = "A";
inline constexpr const char* kDefaultView = "D";

// A new root's /Free: the first folder ID and the largest one.
inline constexpr int32_t kFirstFolderID = 1;
inline constexpr int32_t kLastFolderID = 2147483647;
// /O of a field without one.
inline constexpr int32_t kNoOrder = 2147483647;

// Member keys: folder ID and name, then a counter for a taken key.
inline constexpr const char* kKeyFormat = "<%1>%2";
inline constexpr const char* kUniqueKeyFormat = "<%1>%2_%3";
// Display of a parsed date, and of a date that only passes the loose test.
inline constexpr const char* kDisplayFormat = "%.4d/%.2d/%.2d %.2d:%.2d:%.2d";
inline constexpr const char* kLooseDisplayFormat = "%d/%d/%d %d:%d:%d";

// Folder walks stop at this depth of nesting.
inline constexpr int kMaxFolderDepth = 4096;

} // namespace package
