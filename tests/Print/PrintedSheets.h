// The words of printed sheets, read back with the engine's word finder.
#pragma once

#include "Fixtures.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace tessarin::test {

// The words of every sheet of a PDF, "Page" left out: "3" for "Page 3".
inline std::vector<std::string> sheetsOf(const QString& path)
{
  std::vector<std::string> sheets;
  DDDoc doc = openDoc(path.toStdString());
  const int32_t n = DDDocGetNumPages(doc);
  DDWordFinder wf = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
  for (int32_t page = 0; page < n; ++page) {
    DDWord* list = nullptr;
    int32_t count = 0;
    DDWordFinderAcquireWordList(wf, page, nullptr, &list, nullptr, nullptr, &count);
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
      char bytes[256];
      const int len = std::min<int>(DDWordGetLength(list[i]), 120);
      DDWordGetString(list[i], bytes, 2 * len);
      std::string word;
      for (int k = 0; k < len; ++k)
        word += bytes[2 * k + 1];
      if (word != "Page")
        text += (text.empty() ? "" : " ") + word;
    }
    DDWordFinderReleaseWordList(wf, page);
    sheets.push_back(text);
  }
  DDWordFinderDestroy(wf);
  DDDocClose(doc);
  return sheets;
}

} // namespace tessarin::test
