// Searchable text for scanned pages: recognition of a rendered page into an
// invisible text-only PDF page, and grafting such pages under the pages of
// a document. Calls the PDF engine; main thread.
#pragma once

#include <folvane/types.h>

#include <string>
#include <utility>
#include <vector>

namespace qrsk {

// True when the engine's word finder reads at least one word on the page.
bool PageHasText(DDDoc doc, int page);

// Renders the page at 300 dpi and writes its recognised words as one
// invisible text page to pdfBase + ".pdf". Answers the number of words
// found, or -1 when recognition could not run.
int RecognizeToTextPage(DDDoc doc, int page, const std::string& languages,
                        const std::string& pdfBase);

// Opens source, puts the text page of each (page index, text-page file)
// under that page's content and saves the result as target.
bool GraftTextPages(const std::string& source,
                    const std::vector<std::pair<int, std::string>>& textPages,
                    const std::string& target);

} // namespace qrsk
