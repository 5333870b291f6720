/*
 * Writes small PDFs as strings and makes damaged ones from them. The pdf function numbers the
 * object bodies in the order given, notes their byte offsets and adds the cross-reference table
 * and trailer, so references inside the bodies depend on that order. The mutations edit the
 * finished bytes and leave offsets and lengths as they were, so the damage reaches the parser.
 * They depend only on the seed and the variant number, so a failing case can be made again.
 */
#include "seeds.h"

#include <cstdio>
#include <random>

namespace tessarin::fuzz {
namespace {

// The length covers the data alone, not the line break before endstream.
std::string stream(const std::string& dict, const std::string& data)
{
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// A table from object 1 also gets the free entry for object 0: six offsets give "0 7". With first
// at 4, one offset gives "4 1".
std::string xrefTable(const std::vector<size_t>& offsets, int first)
{
  std::string out = "xref\n" + std::to_string(first == 1 ? 0 : first) + " " +
                    std::to_string(offsets.size() + (first == 1 ? 1 : 0)) + "\n";
  if (first == 1)
    out += "0000000000 65535 f \n";
  for (size_t off : offsets) {
    // A PDF table entry is exactly 20 bytes, here with a space before the line break; the 21st is
    // for the terminating null.
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  return out;
}

// Objects 1..n, a cross-reference table and a trailer naming object 1 as root.
std::string pdf(const std::vector<std::string>& bodies)
{
  // The bytes above 127 mark the file as binary. The header is 15 bytes long, so object 1 starts
  // at offset 15.
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    // Taken before the object is written, so that it points at its number.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += xrefTable(offsets, 1) + "trailer\n<< /Size " + std::to_string(bodies.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// Objects 5 and 6 have to be the fonts in a file that uses this.
const char* kFonts = "/Font << /F1 5 0 R /F2 6 0 R >>";

std::string textSeed()
{
  const std::string content = "BT /F1 12 Tf 72 700 Td (Alpha beta gam-) Tj ET\n"
                              "BT /F1 12 Tf 320 700 Td (Epsilon zeta et-) Tj ET\n"
                              "BT /F2 12 Tf 72 686 Td (ma \001nd mid\255dle) Tj ET\n"
                              "BT /F1 12 Tf 320 686 Td [(a) -250 (theta)] TJ ET\n"
                              "BT /F1 18 Tf 2 Tr 72 740 Td (Two Columns) Tj ET";
  return pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
              std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 "
                          "/CropBox [10 10 600 780] /Resources << ") +
                  kFonts + " >> /Contents 4 0 R >>",
              stream("", content),
              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
              "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /BaseEncoding "
              "/WinAnsiEncoding /Differences [1 /fi 173 /uni00AD] >> >>"});
}

std::string graphicsSeed()
{
  const std::string content = "q 1 0 0 RG 0 0 1 rg 4 w 50 50 200 100 re B Q\n"
                              "q 100 300 m 200 400 300 300 400 400 c S Q\n"
                              "q 50 500 100 100 re W n 0.5 g 0 0 612 792 re f Q\n"
                              "q /GS1 gs 100 0 0 100 300 500 cm /Im1 Do Q\n"
                              "q 1 0 0 1 300 100 cm /Fm1 Do Q\n"
                              "q 40 0 0 40 400 600 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID\n"
                              "\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF\nEI Q";
  // Im1 has 2 by 2 grey samples of 8 bits, so its hex text decodes to 4 bytes; its length of 9
  // counts the hex digits and the closing >.
  return pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << "
              "/Im1 5 0 R /Fm1 6 0 R >> /ExtGState << /GS1 << /CA 0.5 /ca 0.5 >> >> >> "
              "/Contents 4 0 R >>",
              stream("", content),
              stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                     "/BitsPerComponent 8 /Filter /ASCIIHexDecode",
                     "00FF80C0>"),
              stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 0 0]",
                     "0 1 0 rg 10 10 80 80 re f")});
}

// The pages are objects 3, 10 and 11, so the root counts 3 and node 4 counts 2. Fonts and the
// media box come down from object 2, the rotation of the last two pages from object 4.
std::string treeSeed()
{
  return pdf(
      {"<< /Type /Catalog /Pages 2 0 R /Outlines 9 0 R >>",
       std::string("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 /MediaBox [0 0 300 400] "
                   "/Resources << ") +
           "/Font << /F1 8 0 R >> >> >>",
       "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Annots [7 0 R] >>",
       "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 11 0 R] /Count 2 /Rotate 180 >>",
       stream("", "BT /F1 10 Tf 20 350 Td (inherited resources) Tj ET"),
       stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "1 0 0 RG 2 w 1 1 48 48 re S"),
       "<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] /F 4 /AP << /N 6 0 R >> >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>", "<< /Type /Outlines /Count 0 >>",
       "<< /Type /Page /Parent 4 0 R /Contents 5 0 R /UserUnit 2 >>",
       "<< /Type /Page /Parent 4 0 R /Contents [5 0 R 5 0 R] /CropBox [0 0 100 100] >>"});
}

// The text seed with an appended revision that replaces the page content.
std::string incrementalSeed()
{
  std::string base = textSeed();
  // "startxref\n" is 10 characters long, so the number starts right after it; stoul stops at the
  // line break.
  const size_t prev = std::stoul(base.substr(base.rfind("startxref\n") + 10));
  const size_t at = base.size();
  base += "4 0 obj\n" + stream("", "BT /F1 20 Tf 100 500 Td (Revised) Tj ET") + "\nendobj\n";
  const size_t xref = base.size();
  // Object 4 is replaced, not added, so the size stays 7. The other objects are found through Prev
  // in the first table.
  base += xrefTable({at}, 4) + "trailer\n<< /Size 7 /Root 1 0 R /Prev " + std::to_string(prev) +
          " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return base;
}

const char* const kTokens[] = {
    "<<",           ">>",       "[",         "]",     " obj ",         "endobj",
    " R ",          "stream\n", "endstream", "/Kids", "/Length 99999", "-1",
    "1e38",         "(",        ")",         "%%EOF", "xref",          "trailer",
    "/Type /Pages", "0 0 R"};

} // namespace

std::vector<std::string> seedPdfs()
{
  return {textSeed(), graphicsSeed(), treeSeed(), incrementalSeed()};
}

std::vector<std::string> badInputs()
{
  // Half of the text seed loses its table and trailer. In the last input, node 3 names its own
  // parent, node 2, as its child, so following the kids never reaches a page.
  const std::string text = textSeed();
  return {
      "",
      "GIF89a this is no PDF at all\n",
      text.substr(0, text.size() / 2),
      pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>"}),
  };
}

std::string mutate(const std::string& seed, uint32_t variant)
{
  std::mt19937 rng(0x5EED0000u + variant);
  std::string s = seed;
  // A position from 0 to n - 1, or 0 when n is 0, which avoids a division by zero.
  const auto pick = [&](size_t n) { return n == 0 ? size_t{0} : size_t{rng() % n}; };
  const int steps = 1 + static_cast<int>(rng() % 3);
  // One to three edits; stops early once the string is empty, so each edit starts with at least
  // one byte.
  for (int step = 0; step < steps && !s.empty(); ++step) {
    switch (rng() % 6) {
    case 0: // flip bits
      for (int i = 0, n = 1 + static_cast<int>(rng() % 8); i < n; ++i)
        s[pick(s.size())] ^= static_cast<char>(1u << (rng() % 8));
      break;
    case 1: // truncate
      // The new size is below the old one, so at least one byte goes and possibly all.
      s.resize(pick(s.size()));
      break;
    case 2: { // insert garbage or parser tokens
      std::string junk;
      if (rng() % 2) {
        junk = kTokens[rng() % (sizeof kTokens / sizeof kTokens[0])];
      } else {
        for (size_t i = 0, n = 1 + pick(64); i < n; ++i)
          junk += static_cast<char>(rng() & 0xFF);
      }
      // The extra position allows adding at the very end.
      s.insert(pick(s.size() + 1), junk);
      break;
    }
    case 3: { // delete a chunk
      const size_t at = pick(s.size());
      // erase stops at the end of the string, so fewer than the 1 to 64 bytes asked for may go.
      s.erase(at, 1 + pick(64));
      break;
    }
    case 4: { // change a digit (offsets, lengths, counts, coordinates)
      // Tries up to 64 random places and changes the first digit it hits; if it hits none, this
      // edit changes nothing.
      for (int tries = 0; tries < 64; ++tries) {
        const size_t at = pick(s.size());
        if (s[at] >= '0' && s[at] <= '9') {
          s[at] = static_cast<char>('0' + rng() % 10);
          break;
        }
      }
      break;
    }
    default: { // repeat a chunk elsewhere
      const size_t from = pick(s.size());
      // Copied out before the insertion, which moves the bytes after it and so makes later offsets
      // wrong.
      const std::string chunk = s.substr(from, 1 + pick(128));
      s.insert(pick(s.size() + 1), chunk);
      break;
    }
    }
  }
  return s;
}

} // namespace tessarin::fuzz
