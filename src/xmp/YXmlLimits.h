// How much XML the program parses from a document: the work of a parser
// grows with the square of an element's attributes and of the namespaces
// in scope, and the tree read takes memory and time in step with its
// elements, so packets beyond these are not parsed at all. The element
// limit leaves room for a packet of a hundred thousand custom properties,
// which documents do carry; the metadata writer never stores more.
#pragma once

#include <cstddef>
#include <cstring>

constexpr size_t kYXmlMaxElements = 120000;
constexpr size_t kYXmlMaxAttributes = 512;
constexpr size_t kYXmlMaxNamespaces = 4096;

// One cheap pass over UTF-8 markup: whether its elements, the attributes of
// any one element and its namespace declarations stay within the limits.
inline bool YXmlWithinLimits(const char* bytes, size_t size)
{
  const auto skipPast = [&](size_t i, const char* end) {
    const size_t n = std::strlen(end);
    for (; i + n <= size; ++i)
      if (std::memcmp(bytes + i, end, n) == 0)
        return i + n;
    return size;
  };
  size_t elements = 0;
  size_t namespaces = 0;
  size_t i = 0;
  while (i < size) {
    if (bytes[i] != '<') {
      ++i;
      continue;
    }
    const char next = i + 1 < size ? bytes[i + 1] : 0;
    if (next == '?') {
      i = skipPast(i, "?>");
      continue;
    }
    if (next == '!') {
      if (size - i >= 4 && std::memcmp(bytes + i, "<!--", 4) == 0)
        i = skipPast(i, "-->");
      else if (size - i >= 9 && std::memcmp(bytes + i, "<![CDATA[", 9) == 0)
        i = skipPast(i, "]]>");
      else
        i = skipPast(i, ">");
      continue;
    }
    if (next == '/') {
      i = skipPast(i, ">");
      continue;
    }
    if (++elements > kYXmlMaxElements)
      return false;
    // A start tag: one '=' outside quotes per attribute.
    size_t attributes = 0;
    char quote = 0;
    for (++i; i < size && (quote || bytes[i] != '>'); ++i) {
      const char c = bytes[i];
      if (quote) {
        if (c == quote)
          quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '=') {
        if (++attributes > kYXmlMaxAttributes)
          return false;
      } else if (c == 'x' && size - i >= 5 && std::memcmp(bytes + i, "xmlns", 5) == 0 &&
                 (bytes[i - 1] == ' ' || bytes[i - 1] == '\t' || bytes[i - 1] == '\n' ||
                  bytes[i - 1] == '\r')) {
        if (++namespaces > kYXmlMaxNamespaces)
          return false;
      }
    }
  }
  return true;
}
