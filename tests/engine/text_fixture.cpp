/*
 * Builds small PDFs as byte strings, opens them, and reads words back for comparison. Page
 * contents go through textPdf, which wraps them in a fixed set of shared objects, and then
 * pdfFromObjects, which numbers the bodies by position and adds the cross-reference table and
 * trailer. writeFile puts the bytes on disk and openPdf turns the path into a document. wordText
 * works in the other direction, from a word of an open document to UTF-8.
 */
#include "text_fixture.h"

#include "EngineTestEnv.h"

#include <cstdio>
#include <fstream>

namespace tessarin::test::text {

std::string pdfFromObjects(const std::vector<std::string>& bodies)
{
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    // A cross-reference entry is exactly 20 bytes, the space before the newline included; the 21st
    // holds the terminator.
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string textPdf(const std::vector<TextPage>& pages)
{
  // 1 catalog, 2 pages, 3 F1, 4 F2, 5 OCG, then a page and its content per page.
  std::vector<std::string> bodies(5);
  std::string kids;
  // Page i is object 6 + 2i and its content 7 + 2i, so the second page is object 8 with content 9.
  // The loop pushing the bodies must keep this order.
  for (size_t i = 0; i < pages.size(); ++i)
    kids += std::to_string(6 + 2 * i) + " 0 R ";
  bodies[0] = "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /OFF [5 0 R] "
              ">> >> >>";
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  bodies[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  bodies[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding "
              "/WinAnsiEncoding /Differences [1 /fi 173 /uni00AD] >> >>";
  bodies[4] = "<< /Type /OCG /Name (Hidden) >>";
  for (size_t i = 0; i < pages.size(); ++i) {
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
                     "<< /F1 3 0 R /F2 4 0 R >> /Properties << /Hidden 5 0 R >> >> /Contents " +
                     std::to_string(7 + 2 * i) + " 0 R " + pages[i].extra + " >>");
    bodies.push_back("<< /Length " + std::to_string(pages[i].content.size()) + " >>\nstream\n" +
                     pages[i].content + "\nendstream");
  }
  return pdfFromObjects(bodies);
}

std::string writeFile(const std::string& bytes, const char* name)
{
  const std::string path = makeScratchFolder("text") + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

DDDoc openPdf(const std::string& path)
{
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  DDDoc doc = nullptr;
  try {
    doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  } catch (...) {
    DUFileSysReleasePath(DUGetDefaultFileSys(), p);
    throw;
  }
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  return doc;
}

std::string wordText(DDWord w)
{
  char bytes[2 * DD_WORD_MAX_UNITS];
  const int n = DDWordGetLength(w);
  DDWordGetString(w, bytes, 2 * n);
  std::string out;
  for (int i = 0; i < n; ++i) {
    // Units arrive as two bytes, high byte first. A soft hyphen, 0x00AD, takes the two-byte branch
    // and becomes C2 AD.
    const unsigned u = (static_cast<unsigned char>(bytes[2 * i]) << 8) |
                       static_cast<unsigned char>(bytes[2 * i + 1]);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

} // namespace tessarin::test::text
