// The plain text a text selection copies: line ends, soft hyphens, words
// cut by the selection and selections over two pages, on a small document
// whose words and line ends are known.
#include "BuildinSelection/YSTextCopyHelper.h"
#include "Fixtures.h"

#include <folvane/dd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Page 0 words: 0 "Hello" 1 "world" | 2 "an" 3 "exam" + soft hyphen | 4 "ple"
// 5 "here"; page 1: 0 "Next" 1 "page". Offsets count bytes, two a unit.
std::string twoPagePdf(const std::string& path)
{
  // Objects that refer to each other need numbers first: each page names its parent before the
  // parent's list of pages is known. The catalog and page tree are therefore reserved here and
  // filled in at the end.
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  // The font maps code 173 to the soft hyphen. The page text writes that code as the octal escape
  // \255, which is the same number.
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                         "<< /BaseEncoding /WinAnsiEncoding /Differences [173 /uni00AD] >> >>");
  const char* contents[] = {
      "BT /F1 12 Tf 72 700 Td (Hello world) Tj 0 -20 Td (an exam\255) Tj 0 -20 Td (ple here) Tj ET",
      "BT /F1 12 Tf 72 700 Td (Next page) Tj ET"};
  std::string kids;
  for (const char* content : contents) {
    const int stream = w.addStream("", content);
    const int page =
        w.add("<< /Type /Page /Parent " + std::to_string(pages) +
              " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + std::to_string(font) +
              " 0 R >> >> /Contents " + std::to_string(stream) + " 0 R >>");
    kids += std::to_string(page) + " 0 R ";
  }
  // The count is written by hand and must match the number of entries in contents.
  w.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 2 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  tessarin::test::writeFileBytes(path, w.finish(catalog));
  return path;
}

// What is selected on one page. Several of these in a row form a selection that runs over pages.
struct PageSel {
  int32_t page;
  std::vector<_t_DDTextRange> ranges;
};

struct CopyCase {
  const char* what;
  std::vector<PageSel> chain;
  const char* expected;
};

class TextCopy : public testing::TestWithParam<CopyCase> {
protected:
  // The document and its word finder are made once and shared by all cases, which only read from
  // them.
  static void SetUpTestSuite()
  {
    dir_ = new QTemporaryDir;
    doc_ = tessarin::test::openDoc(twoPagePdf(dir_->filePath("two.pdf").toStdString()));
    finder_ = DDDocCreateWordFinderUCS(doc_, 0, 4, nullptr);
  }
  // Taken down in reverse: the finder works on the document, and the document's file lies in the
  // temporary folder.
  static void TearDownTestSuite()
  {
    DDWordFinderDestroy(finder_);
    DDDocClose(doc_);
    delete dir_;
  }
  // Feeds one helper with the pages in order, so that it can decide how one page's text meets the
  // next. finish() comes after the last page and before the text is read.
  static QString copy(const std::vector<PageSel>& chain)
  {
    YSTextCopyHelper helper;
    for (const PageSel& sel : chain) {
      DDPage page = DDDocAcquirePage(doc_, sel.page);
      DDTextSelect made =
          DDTextSelectCreateRanges(page, sel.ranges.data(), int32_t(sel.ranges.size()));
      // The page is needed only to make the selection and is released before the text is
      // retrieved.
      DDPageRelease(page);
      helper.retrieve(finder_, made);
      DDTextSelectDestroy(made);
    }
    helper.finish();
    return helper.strText();
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline DDDoc doc_ = nullptr;
  static inline DDWordFinder finder_ = nullptr;
};

TEST_P(TextCopy, CopiesTheExactText)
{
  EXPECT_EQ(copy(GetParam().chain).toStdString(), GetParam().expected) << GetParam().what;
}

// A range is first word, last word, start byte in the first and end byte in the last, the end not
// included. With two bytes a unit, {0, 1, 2, 6} skips one letter of "Hello" and keeps three of
// "world": "ello wor". {3, 3, 2, 10} starts one letter into "exam" and reaches past the soft
// hyphen, which is left out because the word is cut. A last word of INT32_MAX takes every word to
// the page's end and keeps the final line break.
const CopyCase kCases[] = {
    {"a line end breaks, the selection's last word takes no separator",
     {{0, {{0, 2, 0, 4}}}},
     "Hello world\r\nan"},
    {"a line-end soft hyphen becomes \"-\" with no break after it",
     {{0, {{2, 5, 0, 8}}}},
     "an exam-ple here"},
    {"a word cut at both ends copies only its selected characters",
     {{0, {{0, 1, 2, 6}}}},
     "ello wor"},
    {"a cut word leaves out its soft hyphen", {{0, {{3, 3, 2, 10}}}}, "xam"},
    {"ranges of one page follow each other", {{0, {{0, 0, 0, 10}, {4, 4, 0, 6}}}}, "Hello ple"},
    {"two pages meet at a line break",
     {{0, {{4, 5, 0, 8}}}, {1, {{0, 1, 0, 8}}}},
     "ple here\r\nNext page"},
    {"every word of two pages: no doubled break between them",
     {{0, {{0, INT32_MAX, 0, 0}}}, {1, {{0, INT32_MAX, 0, 0}}}},
     "Hello world\r\nan exam-ple here\r\nNext page\r\n"},
    {"a word hyphenated at a page end joins the next page",
     {{0, {{2, 3, 0, 10}}}, {1, {{0, 0, 0, 8}}}},
     "an exam-Next"},
    {"a range past the words or backwards copies nothing",
     {{0, {{9, 12, 0, 0}, {3, 2, 0, 0}}}},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Table, TextCopy, testing::ValuesIn(kCases));

} // namespace
