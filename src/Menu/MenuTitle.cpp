/*
 * Converts titles between QString and the application language encoding by way of a temporary
 * DUText, handled inside engine frames.
 */
#include "Menu/MenuTitle.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"

#include <folvane/du.h>

#include <algorithm>
#include <cstring>
#include <string>

int32_t YSCopyEncodedTitle(const QString& title, char* buffer, int32_t size)
{
  if (!buffer || size < 1)
    return 0;
  std::string encoded;
  DUText text = ASTextFromString(title);
  if (text) {
    CallInEngineFrame([&] {
      // The bytes are copied while the text still exists, as it is destroyed next.
      if (const char* bytes = DUTextGetEncoded(text, DVAppGetLanguageEncoding()))
        encoded = bytes;
    });
    CallInEngineFrame([&] { DUTextDestroy(text); });
  }
  // One byte is kept for the zero: "Print" with size 4 gives "Pri" and answers 3.
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(encoded.size()), size - 1);
  std::memcpy(buffer, encoded.data(), static_cast<size_t>(count));
  buffer[count] = '\0';
  return count;
}

QString YSTitleFromEncoded(const char* title)
{
  QString result;
  if (!title)
    return result;
  CallInEngineFrame([&] {
    DUText text = DUTextFromEncoded(title, DVAppGetLanguageEncoding());
    result = NSStringFromASText(text);
    DUTextDestroy(text);
  });
  return result;
}
