// Small PDFs for the text suites, written by hand so that every byte of the
// content streams is known.
#pragma once

#include <folvane/folvane.h>

#include <string>
#include <vector>

namespace tessarin::test::text {

// Objects 1..n with the given bodies, a correct cross-reference table and
// /Root 1 0 R.
std::string pdfFromObjects(const std::vector<std::string>& bodies);

struct TextPage {
  std::string content;    // the page's content stream
  std::string extra = {}; // more page dictionary entries (/Rotate 90 ...)
};

// A document whose pages share the resources /F1 (Helvetica, WinAnsi), /F2
// (Helvetica, WinAnsi with code 1 = /fi and 0xAD = /uni00AD) and the
// optional-content group /Hidden (off by default), on 612 x 792 pages.
std::string textPdf(const std::vector<TextPage>& pages);

// Writes bytes to a new file in a scratch folder and answers its path.
std::string writeFile(const std::string& bytes, const char* name);

// Opens a file (doRepair on); the caller closes the document.
DDDoc openPdf(const std::string& path);

// A word's text as UTF-8 (full text, soft hyphens included).
std::string wordText(DDWord w);

} // namespace tessarin::test::text
