// The benchmarks' PDF: pages of text, curves, an image and transparency,
// written object by object so every program measures the same content.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds a complete PDF in memory as one string. pageContent turns a page index into drawing
// operators with numbers from a seeded Lcg, buildPdf wraps such content strings in page objects
// beside a shared font, graphics state and image, and writeObjects numbers the bodies and adds the
// cross-reference table. The resource names and object numbers are literals, so the operators, the
// resource dictionary and the order of the bodies have to change together.
constexpr float kPageWidth = 612, kPageHeight = 792;

struct Lcg {
  uint32_t s = 12345;
  float next(float range)
  {
    // Unsigned arithmetic wraps modulo 2^32. The low 8 bits are dropped because they repeat
    // soonest, and the remaining 24 fit a float exactly, so the result stays below a positive
    // range.
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24) * range;
  }
};

// A whole file from object bodies numbered from 1: object 1 is the catalog.
inline std::string writeObjects(const std::vector<std::string>& bodies)
{
  std::string out = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    // The offset is taken before the object is appended, since the table must point at its first
    // digit; object 1 starts at 9, the length of the header line.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // A cross-reference entry must be exactly 20 bytes, so the space before the newline counts.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A page of text, curves, an image and transparency; `curves` sets weight.
inline std::string pageContent(int page, int curves, int textLines)
{
  Lcg r;
  // Each page index gets its own repeatable sequence: page 0 starts from 12345, page 1 from 20264.
  r.s += static_cast<uint32_t>(page) * 7919u;
  std::string c;
  char buf[256];
  for (int i = 0; i < curves; ++i) {
    // short curves spread over the page, as drawings and charts have
    const float x = r.next(kPageWidth), y = r.next(kPageHeight);
    std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f rg %.3f %.3f %.3f RG %.2f w %.1f %.1f m ",
                  r.next(1), r.next(1), r.next(1), r.next(1), r.next(1), r.next(1),
                  0.2f + r.next(2), x, y);
    c += buf;
    std::snprintf(buf, sizeof buf, "%.1f %.1f %.1f %.1f %.1f %.1f c %s\n", x + r.next(80) - 40,
                  y + r.next(80) - 40, x + r.next(80) - 40, y + r.next(80) - 40,
                  x + r.next(80) - 40, y + r.next(80) - 40, i % 3 == 0 ? "b" : "S");
    c += buf;
  }
  c += "q 200 0 0 150 350 600 cm /Im1 Do Q\n";
  c += "q /GS1 gs 0.2 0.4 0.9 rg 50 300 400 200 re f Q\n";
  c += "BT /F1 10 Tf 0 g 40 760 Td 12 TL\n";
  for (int i = 0; i < textLines; ++i)
    c += "(The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs) '\n";
  c += "ET\n";
  return c;
}

inline std::string buildPdf(const std::vector<std::string>& contents)
{
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  // Holds number 2 for the page tree, whose /Kids are known only after the loop below.
  bodies.push_back(""); // pages
  bodies.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  bodies.push_back("<< /Type /ExtGState /ca 0.4 >>");
  std::string image;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      image += static_cast<char>(x);
      image += static_cast<char>(y);
      image += static_cast<char>((x * y) >> 8);
    }
  bodies.push_back("<< /Type /XObject /Subtype /Image /Width 256 /Height 256 /ColorSpace "
                   "/DeviceRGB /BitsPerComponent 8 /Length " +
                   std::to_string(image.size()) + " >>\nstream\n" + image + "\nendstream");
  const std::string res =
      "<< /Font << /F1 3 0 R >> /ExtGState << /GS1 4 0 R >> /XObject << /Im1 5 0 R >> >>";
  std::string kids;
  for (const std::string& content : contents) {
    // With five shared objects ahead, the first page is object 6 and its content 7, the next pair
    // 8 and 9.
    const int pageNum = static_cast<int>(bodies.size()) + 1;
    kids += std::to_string(pageNum) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + res +
                     " /Contents " + std::to_string(pageNum + 1) + " 0 R >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                     "\nendstream");
  }
  bodies[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>";
  return writeObjects(bodies);
}

} // namespace
