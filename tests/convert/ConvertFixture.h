// Pages like those of a manual: headings, paragraphs, a line of code in a
// fixed font, a page number at the foot.
#pragma once

#include "Fixtures.h"

#include <string>
#include <vector>

namespace convert_test {

// Builds the content stream of one page. The texts go into PDF literal strings unescaped, so their
// parentheses must be balanced, as in "c(1, 2)", and they must not contain backslashes. The page's
// resources have to define F1, F2 and F3.
inline std::string manualPage(const std::string& heading, const std::vector<std::string>& lines,
                              const std::string& code, int number)
{
  // Td moves relative to the current line start, which BT resets to the origin. A text object for
  // each piece therefore makes the coordinates absolute.
  std::string content = "BT /F2 18 Tf 72 720 Td (" + heading + ") Tj ET ";
  int y = 690;
  for (const std::string& line : lines) {
    content += "BT /F1 11 Tf 72 " + std::to_string(y) + " Td (" + line + ") Tj ET ";
    y -= 14;
  }
  // Five lines have baselines from 690 down to 634 and leave y at 620, which puts the code at 600;
  // after three lines it is at 628.
  content += "BT /F3 10 Tf 90 " + std::to_string(y - 20) + " Td (" + code + ") Tj ET ";
  content += "BT /F1 9 Tf 300 40 Td (" + std::to_string(number) + ") Tj ET";
  return content;
}

// Writes the three pages and returns what makePdf returns, which the text test opens as the
// document's path.
inline std::string writeManual(const std::string& path)
{
  const std::string fonts =
      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> "
      "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >> "
      "/F3 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >>";
  std::vector<tessarin::test::PageSpec> pages(3);
  pages[0].content =
      manualPage("1 Introduction and preliminaries",
                 {"This is an environment for statistical computing and graphics. It is a",
                  "language and environment which provides a wide variety of statistical",
                  "techniques, and is highly extensible. One of its strengths is the ease",
                  "with which well-designed publication quality plots can be produced,",
                  "including mathematical symbols and formulae where needed."},
                 "> x <- c(10.4, 5.6, 3.1, 6.4, 21.7)", 1);
  pages[1].content =
      manualPage("2 Simple manipulations; numbers and vectors",
                 {"The simplest data structure is the numeric vector, which is a single",
                  "entity consisting of an ordered collection of numbers. To set up a",
                  "vector named x, use the assignment shown below."},
                 "> assign(\"x\", c(10.4, 5.6, 3.1, 6.4, 21.7))", 2);
  pages[2].content =
      manualPage("3 Objects, their modes and attributes",
                 {"The entities operated on are technically known as objects. Examples",
                  "are vectors of numeric (real) or complex values, vectors of logical",
                  "values and vectors of character strings."},
                 "> z <- 0:9", 3);
  // The content streams name their fonts F1 to F3, so each page needs this dictionary to resolve
  // them.
  for (tessarin::test::PageSpec& page : pages)
    page.extra = fonts;
  return tessarin::test::makePdf(path, pages);
}

} // namespace convert_test
