// Engine text, atoms and object-layer strings to and from UTF-8 byte
// strings, and small byte-string helpers. Apart from GetCosStringValue these
// have no engine frame: call them inside your own.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <string>

std::string ASTextGetTString(DUText text);
// Clears out first.
void ASTextGetTString(DUText text, std::string& out);
// Owned: release with DUTextDestroy.
DUText ASTextFromTString(const char* string);
DUAtom ASAtomFromTString(const char* string);
// A direct string object of doc.
DabObj CosStringFromTString(DabDoc doc, const char* string);
// Inside a frame; an engine error leaves the result empty.
std::string GetCosStringValue(DabObj string);

// Replaces every occurrence of find with put until none is left. find must
// not be empty and put must not contain find.
void StringReplace(std::string& text, const char* find, const char* put);
// Appends "/" (unless path already ends with one) and name.
void StrPathCombine(std::string& path, const char* name);
// 1 when the lengths differ, else the ASCII case-insensitive comparison.
int32_t Util_CompareNoCase(const std::string& a, const std::string& b);
