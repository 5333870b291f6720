// Small PDF fixtures written by the tests themselves: a plain object writer
// (so damaged and odd files can be made too), page helpers, and qpdf for
// the encryption variants MuPDF cannot write.
#pragma once

#include <folvane/folvane.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessarin::test {

// Writes a PDF object by object; numbers start at 1 in the order added.
class PdfWriter {
public:
  // Reserves the next object number (fill it later with set()).
  int reserve();
  // Adds an object body ("<< /Type /Page ... >>") and answers its number.
  int add(const std::string& body);
  // Adds a stream; `dict` holds the entries without /Length.
  int addStream(const std::string& dict, const std::string& data);
  // Adds a side × side RGB image of noise from `seed`: no compression hides
  // it, so a second stored copy shows in the file size.
  int addNoiseImage(int side, uint32_t seed);
  void set(int num, const std::string& body);
  // The whole file: header, objects, xref table, trailer. `trailerExtra`
  // is added to the trailer dictionary (for example "/Info 5 0 R").
  std::string finish(int root, const std::string& trailerExtra = "") const;

private:
  std::vector<std::string> bodies_;
};

struct PageSpec {
  double width = 612;
  double height = 792;
  int rotate = 0;      // written as /Rotate when non-zero
  std::string extra;   // more page dictionary entries, e.g. "/CropBox [0 0 100 100]"
  std::string content; // content stream; empty = "Page N" in Helvetica
};

// Writes a PDF with one page per PageSpec; `catalogExtra` goes into the catalog.
std::string makePdf(const std::string& path, const std::vector<PageSpec>& pages,
                    const std::string& catalogExtra = "", const std::string& infoEntries = "");
// Writes a PDF of `pages` US Letter pages, page i showing "Page i+1".
std::string makePdf(const std::string& path, int pages);
// Writes a PDF of four pages whose page 1 links to pages 0, 3, 2 (by a
// named destination), 0 (a GoTo action), 1 (by a destination name), the web,
// and 2 (a GoTo to a named destination); its outline goes to pages 0, 2
// (named) and 3.
std::string makeLinkedPdf(const std::string& path);
// For fixtures whose page i is firstWidth + i * step points wide: the
// original numbers of the pages in their current order.
std::vector<int32_t> pageNumbersByWidth(DDDoc doc, double firstWidth, double step);
// Every page's media box width, each page loaded in its order.
std::vector<double> pageWidths(DDDoc doc);

// Encrypts `in` into `out` with the qpdf command (fixed argument list, no
// shell). bits: 40, 128 or 256; aes applies to 128. restrictions are qpdf
// options such as "--print=none". Answers true on success.
bool encryptWithQpdf(const std::string& in, const std::string& out, const std::string& user,
                     const std::string& owner, int bits, bool aes,
                     const std::vector<std::string>& restrictions = {});

// Runs a program found on PATH with a fixed argument list (no shell);
// answers its exit status, -1 when it did not run to an exit.
int runProgram(std::vector<std::string> args);
// The same, answering what it printed on its standard output.
std::string programOutput(std::vector<std::string> args);

// Adds one optional-content group "Layer", shown, to an open document's
// catalog (root).
void addLayer(DabDoc dab, DabObj root);

// Opens a document through the engine (the caller closes it).
DDDoc openDoc(const std::string& path, bool doRepair = true, DDAuthProcEx authProc = nullptr,
              void* clientData = nullptr);

// The engine code a call raises, 0 when it returns normally.
template <class F> DUErrorCode raisedCode(F&& f)
{
  try {
    f();
  } catch (const folvane::EngineError& e) {
    return e.code();
  }
  return 0;
}

// The /Title of the document information of a file, read by the engine.
std::string infoTitleOf(const std::string& path);

std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);

} // namespace tessarin::test
