// Every page's visible word list of a document, read on the calling thread
// through a finder of its own: the engine's share of copying and finding.
#pragma once

#include <folvane/folvane.h>

#include <cstdint>

namespace {

// The words of all lists; flags go to the finder.
inline int32_t readWordLists(DDDoc doc, int pages, int32_t flags = 0)
{
  DDWordFinder finder = DDDocCreateWordFinderUCS(doc, 0, flags, nullptr);
  int32_t words = 0;
  for (int page = 0; page < pages; ++page) {
    int32_t count = 0;
    DDWordFinderAcquireVisibleWordList(finder, page, nullptr, nullptr, nullptr, nullptr, &count);
    words += count;
    DDWordFinderReleaseWordList(finder, page);
  }
  DDWordFinderDestroy(finder);
  return words;
}

} // namespace
