// The "Annotation" selection server: one selected annotation, in practice a
// note pop-up. Its handler hears when it enters and leaves the selection,
// in every page view of the document.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// Allocated with DUmalloc by whoever sets the selection; freed by the
// server when the selection goes.
struct AnnotSelData {
  DDAnnot annot;
  int32_t reserved; // 0; not read
};
static_assert(sizeof(AnnotSelData) == 12);
static_assert(offsetof(AnnotSelData, annot) == 0);
static_assert(offsetof(AnnotSelData, reserved) == 8);

void RegisterAnnotSelServer();
