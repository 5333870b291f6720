// The record of the "General" selection, which wraps a text, authoring or
// image selection: the document keeps it as its selection data and the
// General server forwards each request to the wrapped kind's server.
#pragma once

#include <cstddef>
#include <cstdint>

// Kinds of wrapped selection, and the server each names.
enum : int32_t {
  kGeneralSelText = 1,      // "Text"
  kGeneralSelAuthoring = 2, // "Authoring"
  kGeneralSelImage = 3,     // "Image"
};

// Allocated with DUmalloc and freed with DUfree; the wrapped data belongs
// to the wrapped server, which frees it itself.
struct GeneralSelData {
  int32_t kind;
  void* data;
};
static_assert(sizeof(GeneralSelData) == 16);
static_assert(offsetof(GeneralSelData, kind) == 0);
static_assert(offsetof(GeneralSelData, data) == 8);

// Owned: free with ReleaseGeneralSelData. Null for null data, so a failed
// hit test never becomes an empty selection.
GeneralSelData* MakeGeneralSelData(int32_t kind, void* data);
// Frees the wrapper alone.
void ReleaseGeneralSelData(GeneralSelData* sel);
// 0 for null.
int32_t GetDocGeneralSelType(const GeneralSelData* sel);
// Null for null.
void* GetDocGeneralSelData(const GeneralSelData* sel);
// Replaces the wrapped data without freeing the old.
void setDocGeneralSelData(GeneralSelData* sel, void* data);
