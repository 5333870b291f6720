/*
 * Converts engine text, atoms and object-layer strings to and from std::string or C strings, and
 * offers small helpers for replacing, joining paths and comparing. The conversions go through a
 * temporary engine text, which is destroyed once the result has been made.
 */
#include "Common/TString.h"

#include "Common/EngineFrame.h"

#include <folvane/dab.h>
#include <folvane/du.h>

namespace {
int asciiLower(unsigned char c)
{
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}
} // namespace

std::string ASTextGetTString(DUText text)
{
  std::string out;
  ASTextGetTString(text, out);
  return out;
}

void ASTextGetTString(DUText text, std::string& out)
{
  out.clear();
  void* copy = DUTextGetUnicodeCopy(text, DU_UTF8);
  if (!copy)
    return;
  // Assigned as a C string, so the result ends at the first zero byte.
  out = static_cast<const char*>(copy);
  DUfree(copy);
}

DUText ASTextFromTString(const char* string)
{
  return DUTextFromEncoded(string, DU_HOST_UTF8);
}

DUAtom ASAtomFromTString(const char* string)
{
  DUText text = DUTextFromEncoded(string, DU_HOST_UTF8);
  // The application's language encoding is the host encoding of script 0.
  const DUAtom atom = DUAtomFromString(DUTextGetEncoded(text, DUScriptToHostEncoding(0)));
  // Destroyed only after the atom is made, as the encoded string comes from this text.
  DUTextDestroy(text);
  return atom;
}

DabObj CosStringFromTString(DabDoc doc, const char* string)
{
  DUText text = DUTextFromEncoded(string, DU_HOST_UTF8);
  int32_t count = 0;
  char* bytes = DUTextGetDDTextCopy(text, &count);
  const DabObj result = DabNewString(doc, 0, bytes, count);
  DUTextDestroy(text);
  DUfree(bytes);
  return result;
}

std::string GetCosStringValue(DabObj string)
{
  std::string result;
  DUText text = nullptr;
  if (!CallInEngineFrame([&] {
        int32_t length = 0;
        const char* bytes = DabStringValue(string, &length);
        text = DUTextFromSizedDDText(bytes, length);
        ASTextGetTString(text, result);
      }))
    result.clear();
  // Reached after an error too, so the text is released on both paths.
  DUTextDestroy(text);
  return result;
}

void StringReplace(std::string& text, const char* find, const char* put)
{
  const std::string needle(find);
  const std::string replacement(put);
  // An empty needle is found at position 0 every time, and the loop would not end.
  if (needle.empty())
    return;
  // Always from the start, so occurrences formed by a removal go too.
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle))
    text.replace(at, needle.size(), replacement);
}

// An empty path counts as lacking the slash: "" and "a" give "/a".
void StrPathCombine(std::string& path, const char* name)
{
  if (path.empty() || path.back() != '/')
    path += '/';
  path += name;
}

// Use the result for equality, not for sorting: differing lengths give 1 in either order. With
// equal lengths the first differing byte decides, so "ab" against "AC" gives -1.
int32_t Util_CompareNoCase(const std::string& a, const std::string& b)
{
  if (a.size() != b.size())
    return 1;
  for (size_t i = 0; i < a.size(); ++i) {
    const int ca = asciiLower(static_cast<unsigned char>(a[i]));
    const int cb = asciiLower(static_cast<unsigned char>(b[i]));
    if (ca != cb)
      return ca - cb;
  }
  return 0;
}
