// Documents for the page tests: fixtures whose pages tell their original
// number by their width (page i is 200 + i points wide), opened through the
// real document model.
#pragma once

#include "Document/YSDoc.h"
#include "DocumentTestSupport.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <string>
#include <vector>

namespace thumbnail_test {

inline constexpr int kTagWidth = 200;

class PageTest : public document_test::DocumentTest {
protected:
  // n numbered pages, with spec applied to each before writing.
  std::string numberedFile(int n, const std::string& name = "pages.pdf")
  {
    std::vector<tessarin::test::PageSpec> pages(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      pages[static_cast<std::size_t>(i)].width = kTagWidth + i;
    return tessarin::test::makePdf(folder() + "/" + name, pages);
  }

  YSDoc* openNumbered(int n)
  {
    YSDoc* doc = openPath(numberedFile(n));
    EXPECT_NE(doc, nullptr);
    return doc;
  }

  // The original numbers of the pages, in their current order.
  static std::vector<int> order(DDDoc pd)
  {
    std::vector<int> numbers;
    for (int i = 0; i < DDDocGetNumPages(pd); ++i) {
      DDPage page = DDDocAcquirePage(pd, i);
      _t_DUFixedRect media{};
      DDPageGetMediaBox(page, &media);
      DDPageRelease(page);
      numbers.push_back(static_cast<int>(DUFixedToFloat(media.right - media.left) + 0.5f) -
                        kTagWidth);
    }
    return numbers;
  }

  static int16_t rotation(DDDoc pd, int page)
  {
    DDPage p = DDDocAcquirePage(pd, page);
    const int16_t r = DDPageGetRotate(p);
    DDPageRelease(p);
    return r;
  }
};

} // namespace thumbnail_test
