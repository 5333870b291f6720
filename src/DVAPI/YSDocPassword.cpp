/*
 * Keeps one private copy of a password per document in a shared store, and overwrites the
 * characters before a copy is freed. The free functions ignore a null document and forward to the
 * store.
 */
#include "DVAPI/YSDocPassword.h"

#include <folvane/du.h>

#include <cstring>
#include <string.h>

namespace {

void wipeAndFree(char* password)
{
  if (!password)
    return;
  // Unlike a plain memset before a free, explicit_bzero is not optimised away.
  explicit_bzero(password, std::strlen(password));
  DUfree(password);
}

} // namespace

YSDocPassword& YSDocPassword::shared()
{
  // Thread-safe once-only creation; the store outlives every document.
  static YSDocPassword* instance = new YSDocPassword;
  return *instance;
}

YSDocPassword::YSDocPassword() = default;

void YSDocPassword::addPassword(DDDoc doc, const char* password)
{
  if (!password || !*password)
    return;
  const size_t length = std::strlen(password);
  auto* copy = static_cast<char*>(DUmalloc(length + 1));
  if (!copy)
    return;
  std::memset(copy, 0, length + 1);
  std::memcpy(copy, password, length);
  // When the document already has an entry, try_emplace leaves it unchanged, so the old password
  // is wiped and replaced below.
  auto [it, inserted] = passwords_.try_emplace(doc, copy);
  if (!inserted) {
    wipeAndFree(it->second);
    it->second = copy;
  }
}

const char* YSDocPassword::getPassword(DDDoc doc) const
{
  auto it = passwords_.find(doc);
  // The pointer belongs to the store and ends with the next replacement or removal for this
  // document.
  return it == passwords_.end() ? nullptr : it->second;
}

void YSDocPassword::removePassword(DDDoc doc)
{
  auto it = passwords_.find(doc);
  if (it == passwords_.end())
    return;
  wipeAndFree(it->second);
  passwords_.erase(it);
}

void OVDocAddPassword(DDDoc doc, const char* password)
{
  if (doc && password)
    YSDocPassword::shared().addPassword(doc, password);
}

const char* OVDocGetPassword(DDDoc doc)
{
  return doc ? YSDocPassword::shared().getPassword(doc) : nullptr;
}
