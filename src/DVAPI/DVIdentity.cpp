/*
 * Maps an index to a preference key and moves the text between the engine's text object and the
 * preference store.
 */
#include "DVAPI/DVIdentity.h"

#include "Common/StringConv.h"
#include "DVAPI/DVAppPrefs.h"

#include <QString>

#include <iterator>

namespace {

const char* const kIdentityKeys[] = {"identity.loginName",  "identity.name",
                                     "identity.company",    "identity.email",
                                     "identity.department", "identity.title"};

const char* keyOf(uint32_t index)
{
  // The index is unsigned, so a caller's -1 becomes a huge value and fails the bound too.
  return index < std::size(kIdentityKeys) ? kIdentityKeys[index] : nullptr;
}

} // namespace

DUText DVIdentityGetText(uint32_t index, DUText text)
{
  if (!text)
    return nullptr;
  const char* key = keyOf(index);
  ASTextSetString(text, key ? DVAppGetPrefNSString(nullptr, key) : QStringLiteral(""));
  return text;
}

void DVIdentitySetText(uint32_t index, DUText text)
{
  const char* key = keyOf(index);
  if (!key || !text)
    return;
  // The UTF-8 bytes are a temporary that lasts just until this call ends.
  DVAppSetPrefString(nullptr, key, NSStringFromASText(text).toUtf8().constData());
}
