// Reading the few layout keys of a page dictionary straight from the file's
// bytes, without building MuPDF objects (the page-size pass reads thousands).
#pragma once

#include <cstddef>

namespace folvane::dd {

// A box key as the page itself writes it.
struct ScannedRect {
  enum Kind { Absent, Rect, Bad }; // Absent also for null; Bad: not a 4-number array
  Kind kind = Absent;
  float r[4] = {0, 0, 0, 0}; // normalised, as MuPDF reads a rectangle
};

struct ScannedPage {
  bool isPage = false;  // /Type /Page
  bool hasKids = false; // a /Kids entry of any kind
  ScannedRect media, crop;
  bool hasRotate = false;
  int rotate = 0;
  bool hasUnit = false; // /UserUnit is a number
  float unit = 1;
};

enum class ScanResult {
  Done,
  // Something only the full parser settles: a reference where a value is
  // read, an escaped key, odd syntax.
  Unsettled,
  // The dictionary runs past the bytes given.
  Truncated,
};

// Reads "num gen obj << ... >>" at the start of bytes; keys other than
// /Type, /Kids, /MediaBox, /CropBox, /Rotate and /UserUnit are skipped.
ScanResult scanPageDict(const char* bytes, size_t len, int num, ScannedPage* out);

} // namespace folvane::dd
