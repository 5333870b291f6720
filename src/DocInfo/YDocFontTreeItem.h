// One font of the document as the Fonts page lists it, with up to four
// detail rows.
#pragma once

#include <QString>

#include <cstdint>

class YDocFontTreeItem {
public:
  enum Embedding : uint32_t { kNotEmbedded = 0, kEmbedded = 1, kEmbeddedSubset = 4 };

  bool equal(const YDocFontTreeItem& other) const;
  // Non-empty texts among type, actual font, actual type and encoding.
  int32_t typeCount() const;
  // The kind of the detail at child index: 0 type, 1 actual font, 2 actual
  // font type, 3 encoding, skipping empty ones; -1 beyond the last.
  int32_t typeWithIndex(int32_t index) const;
  // The text of a detail kind.
  const QString& detail(int32_t kind) const;

  QString name;
  QString type;
  QString currentFontName;
  QString currentFontType;
  QString encoding;
  uint32_t embeded = kNotEmbedded;
};
