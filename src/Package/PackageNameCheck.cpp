/*
 * Checks a name byte by byte as unsigned, so UTF-8 bytes from 0x80 up do not count as control
 * characters.
 */
#include "Package/PackageNameCheck.h"

#include <cstring>

bool IsAllowedNodeName(const std::string& name)
{
  if (name.empty() || name == "." || name == "..")
    return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || std::strchr("\\/:*?\"<>|", c))
      return false;
  }
  return true;
}
