// The password that opened each engine document (or was last set on it),
// kept so that later work on the same document need not ask again. An
// entry lives until the document model, observing the engine, removes it
// when the document will close.
// Copies stay in process memory only and are wiped before they are freed.
#pragma once

#include <folvane/types.h>

#include <unordered_map>

class YSDocPassword {
public:
  // Made on first use; never destroyed.
  static YSDocPassword& shared();
  YSDocPassword(const YSDocPassword&) = delete;
  YSDocPassword& operator=(const YSDocPassword&) = delete;

  // A null or empty password keeps what is stored; otherwise a private copy
  // replaces (and wipes) an earlier one.
  void addPassword(DDDoc doc, const char* password);
  // Borrowed until the entry is replaced or removed; null when none.
  const char* getPassword(DDDoc doc) const;
  void removePassword(DDDoc doc);

private:
  YSDocPassword();

  std::unordered_map<DDDoc, char*> passwords_;
};

// The "QuorelView" entries over the one store.
void OVDocAddPassword(DDDoc doc, const char* password);
const char* OVDocGetPassword(DDDoc doc);
