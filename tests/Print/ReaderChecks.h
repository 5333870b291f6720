// Printed files read by other readers than the engine: documents in each
// kind of font, poppler's and Ghostscript's renders and text, compared with
// the engine's render of the same sheets.
#pragma once

#include "Fixtures.h"
#include "InkBoxes.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace tessarin::test {

// The words every fixture shows: page 1, then page 2.
inline const char* const kFontPageText[2] = {"Alpha Bravo 1234", "Charlie Delta 5678"};

// One fixture made by fontDocs: the kind of font it tries and the PDF written for it.
struct FontDoc {
  std::string kind;
  std::string path;
};

inline std::string fileBytes(const char* path)
{
  return readFileBytes(path);
}

// An indirect reference as PDF writes it, with generation 0: object 7 becomes "7 0 R".
inline std::string num(int n)
{
  return std::to_string(n) + " 0 R";
}

// A two-page Letter document whose text is shown in font fontObj under the
// codes code(text); firstPageExtra goes into the first page's dictionary.
template <class Encode>
std::string twoPageDoc(PdfWriter& w, int fontObj, Encode code, const std::string& path,
                       const std::string& firstPageExtra = "")
{
  // The catalog and the page tree get their numbers first, because a page names its /Parent before
  // the tree's /Kids are known. Both are filled in with set before finish.
  const int catalog = w.reserve();
  const int pages = w.reserve();
  std::string kids;
  for (const char* text : kFontPageText) {
    // The text is shown twice, 650 and 250 points up, so that both halves of the 792-point page
    // have ink. A reader's word list therefore holds each fixture word twice.
    const int content =
        w.addStream("", "BT /F1 30 Tf 72 650 Td " + code(text) + " Tj ET BT /F1 30 Tf 90 250 Td " +
                            code(text) + " Tj ET");
    // kids is empty only while the first page is built, since a page's reference is appended after
    // the page is added. That keeps firstPageExtra off page 2.
    const int page = w.add("<< /Type /Page /Parent " + num(pages) +
                           " /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + num(fontObj) +
                           " >> >> /Contents " + num(content) + " " +
                           (kids.empty() ? firstPageExtra : "") + " >>");
    kids += num(page) + " ";
  }
  // /Count is written out as 2 and must agree with the number of texts in kFontPageText.
  w.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 2 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + num(pages) + " >>");
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// A PDF string with one byte per code. Nothing is escaped, so the text must hold no parentheses or
// backslashes; the fixture words have only letters, digits and spaces.
inline std::string literal(const std::string& text)
{
  return "(" + text + ")";
}

// Reads a big-endian 16-bit number: the bytes 01 2C give 300. The casts to uint8_t keep a byte
// above 7F from turning negative where char is signed. Both at and at + 1 must lie inside the
// string.
inline int be16(const std::string& b, size_t at)
{
  return static_cast<int>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}

// Finds where a table starts by walking the font's directory: the table count is at byte 4, and
// 16-byte records follow from byte 12, each opening with its four-letter tag.
inline size_t ttfTable(const std::string& ttf, const char* tag)
{
  // A record keeps the table's offset 8 bytes in, as 32 bits read in two halves: 0001 and 2340
  // make 0x12340.
  for (int i = 0; i < be16(ttf, 4); ++i)
    if (ttf.compare(12 + 16 * i, 4, tag) == 0)
      return static_cast<size_t>(be16(ttf, 12 + 16 * i + 8)) << 16 | be16(ttf, 12 + 16 * i + 10);
  // 0 stands for a missing table. Callers add their field offsets straight to the result, so the
  // font must have the tables they ask for.
  return 0;
}

// The glyph of a character in a TrueType font's (3,1) format 4 map.
inline int glyphOf(const std::string& ttf, char16_t c)
{
  auto u16 = [&](size_t at) { return be16(ttf, at); };
  auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at)) << 16 | u16(at + 2); };
  const size_t cmap = ttfTable(ttf, "cmap");
  // The map's header is 4 bytes long, with the number of subtables in its second half; the 8-byte
  // records after it hold platform, encoding and a 32-bit offset counted from the start of the
  // map.
  for (int i = 0; i < u16(cmap + 2); ++i) {
    const size_t rec = cmap + 4 + 8 * i;
    const size_t sub = cmap + u32(rec + 4);
    if (u16(rec) != 3 || u16(rec + 2) != 1 || u16(sub) != 4)
      continue;
    // The header stores twice the segment count. Four parallel arrays of 16-bit entries follow:
    // end codes, start codes, deltas and range offsets, with 2 unused bytes after the end codes,
    // hence the extra + 2 in starts.
    const int segs = u16(sub + 6) / 2;
    const size_t ends = sub + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                 offsets = deltas + 2 * segs;
    for (int s = 0; s < segs; ++s) {
      // Both ends of a segment are inclusive, and the first segment that holds the character
      // decides.
      if (c > u16(ends + 2 * s) || c < u16(starts + 2 * s))
        continue;
      const int ro = u16(offsets + 2 * s);
      // Without a range offset the glyph is the code plus the delta, modulo 65536, which lets a
      // delta act as a negative number: 65 with delta 65507 (-29) gives 65572, and the mask leaves
      // 36.
      if (ro == 0)
        return (c + u16(deltas + 2 * s)) & 0xFFFF;
      // A range offset counts bytes from its own place in the array, not from the start of the
      // table, so the address begins at the entry just read and moves 2 bytes on for each
      // character past the segment's start.
      const int g = u16(offsets + 2 * s + ro + 2 * (c - u16(starts + 2 * s)));
      // Glyph 0 in the array means no glyph and must stay 0; the delta applies to the others only.
      return g ? (g + u16(deltas + 2 * s)) & 0xFFFF : 0;
    }
  }
  // Glyph 0, the missing glyph, also answers for a character outside the segments and for a font
  // without such a map.
  return 0;
}

// A glyph's advance in thousandths of the text size.
inline int ttfWidth(const std::string& ttf, int gid)
{
  // Units per em, which turn the font's own units into thousandths: an advance of 1401 in an em of
  // 2048 gives 1401 * 1000 / 2048 = 684, cut to a whole number.
  const int upem = be16(ttf, ttfTable(ttf, "head") + 18);
  const int metrics = be16(ttf, ttfTable(ttf, "hhea") + 34);
  // The table has full 4-byte records for the first metrics glyphs only. Later glyphs share the
  // last advance, so the index is held at metrics - 1.
  return be16(ttf, ttfTable(ttf, "hmtx") + 4 * static_cast<size_t>(std::min(gid, metrics - 1))) *
         1000 / upem;
}

// /FirstChar 32 /LastChar 126 and the widths of those codes.
template <class Width> std::string asciiWidths(Width width)
{
  // /Widths is read by position, entry 0 being code 32, so the loop must write exactly one number
  // for each of the 95 codes; 'A' (65) is entry 33.
  std::string out = "/FirstChar 32 /LastChar 126 /Widths [";
  for (int c = 32; c <= 126; ++c)
    out += std::to_string(width(c)) + " ";
  return out + "]";
}

// The widths a Type 1 font's metrics file gives its standard codes.
inline std::map<int, int> afmWidths(const std::string& afm)
{
  std::map<int, int> out;
  size_t at = 0;
  // Glyph lines look like "C 65 ; WX 667 ; ...". Searching for the line break as well keeps a "C "
  // inside a line from matching.
  while ((at = afm.find("\nC ", at)) != std::string::npos) {
    // Steps over the line break, so that sscanf starts at the C and the next search starts past
    // this match.
    ++at;
    int code = 0, wx = 0;
    // Glyphs without a code are listed as C -1 and are left out, as are lines that do not give
    // both numbers.
    if (std::sscanf(afm.c_str() + at, "C %d ; WX %d", &code, &wx) == 2 && code >= 0)
      out[code] = wx;
  }
  return out;
}

// A Type 1 program embedded as it is, split where its encrypted part
// starts and where its trailing zeros begin.
inline std::string type1Doc(const std::string& path)
{
  const std::string font = fileBytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  // The clear part runs through "eexec" and the one character after it: 5 letters and 1 separator.
  const size_t clear = font.find("eexec") + 6;
  const size_t zeros = font.rfind("cleartomark");
  // Walks back from "cleartomark" over the zeros and line breaks to the last byte of the encrypted
  // part. The bound at clear keeps the middle length from going negative.
  size_t tail = zeros;
  while (tail > clear &&
         (font[tail - 1] == '0' || font[tail - 1] == '\n' || font[tail - 1] == '\r'))
    --tail;
  PdfWriter w;
  // The three lengths must add up to the whole file, and do: clear, tail - clear and size - tail.
  // The last part holds the zeros and "cleartomark".
  const int file = w.addStream("/Length1 " + std::to_string(clear) + " /Length2 " +
                                   std::to_string(tail - clear) + " /Length3 " +
                                   std::to_string(font.size() - tail),
                               font);
  const int desc = w.add("<< /Type /FontDescriptor /FontName /NimbusSans-Regular /Flags 32 "
                         "/FontBBox [-210 -300 1000 1000] /ItalicAngle 0 /Ascent 729 /Descent -218 "
                         "/CapHeight 729 /StemV 80 /FontFile " +
                         num(file) + " >>");
  // These widths are keyed by the font's standard encoding while the PDF font uses WinAnsi. The
  // two agree on letters, digits and the space, which is all the fixture words use.
  const std::map<int, int> widths =
      afmWidths(fileBytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm"));
  const int f = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular /Encoding "
                      "/WinAnsiEncoding /FontDescriptor " +
                      num(desc) + " " + asciiWidths([&](int c) {
                        // A code the metrics file does not list still needs an entry to keep the
                        // array in step, so it gets 0.
                        const auto it = widths.find(c);
                        return it == widths.end() ? 0 : it->second;
                      }) +
                      " >>");
  return twoPageDoc(w, f, literal, path);
}

// Used by trueTypeDoc and cidDoc, whose descriptors spell out this font's name and measures;
// another font here means changing those as well.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Embeds the whole font file as a simple font with one byte per code. The widths come from the
// file itself, so that /Widths agrees with the glyphs readers draw.
inline std::string trueTypeDoc(const std::string& path)
{
  const std::string font = fileBytes(kDejaVu);
  PdfWriter w;
  const int file = w.addStream("/Length1 " + std::to_string(font.size()), font);
  const int desc = w.add("<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox "
                         "[-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 "
                         "/CapHeight 729 /StemV 80 /FontFile2 " +
                         num(file) + " >>");
  const int f = w.add("<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /Encoding "
                      "/WinAnsiEncoding /FontDescriptor " +
                      num(desc) + " " + asciiWidths([&](int c) {
                        // Codes 32 to 126 are the same in WinAnsi and Unicode, so a code can be
                        // looked up in the font's Unicode map as it is.
                        return ttfWidth(font, glyphOf(font, static_cast<char16_t>(c)));
                      }) +
                      " >>");
  return twoPageDoc(w, f, literal, path);
}

// Four hex digits make one two-byte code, as Identity-H reads them: 36 becomes "0024".
inline std::string hex4(int v)
{
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v);
  return b;
}

// Identity-H over the TrueType glyphs, with the map back to the text.
inline std::string cidDoc(const std::string& path)
{
  const std::string font = fileBytes(kDejaVu);
  // Keyed by glyph, so a letter that occurs several times is listed once and used.size() is the
  // true number of map entries. The fixture words have 23 different characters, below the 100 that
  // one bfchar block may hold.
  std::map<int, char> used;
  for (const char* text : kFontPageText)
    for (const char* p = text; *p; ++p)
      used[glyphOf(font, static_cast<char16_t>(*p))] = *p;
  std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo "
                     "<< /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName "
                     "/Adobe-Identity-UCS def /CMapType 2 def 1 begincodespacerange <0000> <FFFF> "
                     "endcodespacerange " +
                     std::to_string(used.size()) + " beginbfchar\n";
  std::string widths;
  for (const auto& [gid, c] : used) {
    // One line maps a glyph code back to its character: glyph 36 for 'A' gives "<0024> <0041>".
    // Without this map the codes in the page are bare glyph numbers, from which a reader cannot
    // tell the text.
    cmap += "<" + hex4(gid) + "> <" + hex4(static_cast<unsigned char>(c)) + ">\n";
    // /W takes a first CID and a list of widths; here each glyph gets a list of one, such as "36
    // [684]".
    widths += std::to_string(gid) + " [" + std::to_string(ttfWidth(font, gid)) + "] ";
  }
  cmap += "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  PdfWriter w;
  const int file = w.addStream("/Length1 " + std::to_string(font.size()), font);
  const int toUnicode = w.addStream("", cmap);
  const int desc = w.add("<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox "
                         "[-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 "
                         "/CapHeight 729 /StemV 80 /FontFile2 " +
                         num(file) + " >>");
  // /CIDToGIDMap /Identity makes CID and glyph number the same, which is why the page text, /W and
  // the text map can all use the glyph numbers from glyphOf.
  const int cid = w.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans "
                        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                        "/FontDescriptor " +
                        num(desc) + " /CIDToGIDMap /Identity /W [" + widths + "] >>");
  const int f = w.add("<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
                      "/DescendantFonts [" +
                      num(cid) + "] /ToUnicode " + num(toUnicode) + " >>");
  return twoPageDoc(
      w, f,
      [&](const std::string& text) {
        // The page shows a hex string of glyph numbers, not of characters, so this font needs its
        // own encoder in place of literal.
        std::string codes = "<";
        for (char c : text)
          codes += hex4(glyphOf(font, static_cast<char16_t>(c)));
        return codes + ">";
      },
      path);
}

// Glyphs drawn as bars of a height and width of their own, named so that
// readers know the characters.
inline std::string type3Doc(const std::string& path)
{
  // Digit glyphs go by their English names, which readers turn back into characters; '7' becomes
  // "seven". A letter is its own name.
  static const char* const digits[] = {"zero", "one", "two",   "three", "four",
                                       "five", "six", "seven", "eight", "nine"};
  std::map<char, int> procs;
  PdfWriter w;
  std::string charProcs, differences, widths;
  for (int c = 32; c <= 122; ++c) {
    const bool letter = std::isalpha(c), digit = std::isdigit(c);
    // Punctuation gets no glyph but still takes a 0 in /Widths, because that array is read by
    // position from code 32.
    if (!letter && !digit && c != ' ') {
      widths += "0 ";
      continue;
    }
    // Width and height follow from the code, so neighbours look different: 'A' (65) is 400 wide
    // and 420 high, 'B' (66) 460 and 480. The largest, 640 by 660, still fit the font's 800 by 800
    // box.
    const int width = c == ' ' ? 300 : 400 + (c % 5) * 60;
    const int height = 300 + (c % 7) * 60;
    const std::string name = c == ' ' ? "space"
                             : digit  ? digits[c - '0']
                                      : std::string(1, static_cast<char>(c));
    // The d1 operator declares the advance and the glyph's box before anything is drawn. For 'A'
    // the box ends at 340, and the bar, starting at 20 and 320 wide, ends there too. The space
    // declares its advance but draws nothing.
    const int proc =
        w.addStream("", std::to_string(width) + " 0 0 0 " + std::to_string(width - 60) + " " +
                            std::to_string(height) + " d1" +
                            (c == ' ' ? ""
                                      : " 20 0 " + std::to_string(width - 80) + " " +
                                            std::to_string(height) + " re f"));
    charProcs += "/" + name + " " + num(proc) + " ";
    // Each name is preceded by its code, because the skipped punctuation leaves gaps in the
    // numbering.
    differences += std::to_string(c) + " /" + name + " ";
    widths += std::to_string(width) + " ";
  }
  const int f =
      w.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 800 800] /FontMatrix [0.001 0 "
            "0 0.001 0 0] /CharProcs << " +
            charProcs + ">> /Encoding << /Type /Encoding /Differences [" + differences +
            "] >> /FirstChar 32 /LastChar 122 /Widths [" + widths + "] /Resources << >> >>");
  return twoPageDoc(w, f, literal, path);
}

// Runs a program to its end and returns its exit code, or -1 if it does not start, crashes or
// takes longer than two minutes.
inline int runQuiet(const QString& program, const QStringList& args, QString* out = nullptr,
                    QString* err = nullptr)
{
  QProcess p;
  p.start(program, args);
  // A program that fails to start ends up here too. out and err are then left as the caller passed
  // them.
  if (!p.waitForFinished(120000))
    return -1;
  // Output is fetched after the program has ended; until then QProcess buffers both streams, so a
  // talkative program does not block.
  if (out)
    *out = QString::fromUtf8(p.readAllStandardOutput());
  if (err)
    *err = QString::fromUtf8(p.readAllStandardError());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Compact Font Format through Ghostscript's PDF writer (Type1C).
inline std::string cffDoc(const std::string& folder, const std::string& path)
{
  // Uses the text positions of twoPageDoc, 72 650 and 90 250, so the sheets are laid out like
  // those of the other fixtures.
  std::string ps = "%!PS\n/Times-Roman findfont 30 scalefont setfont\n";
  for (const char* text : kFontPageText)
    ps += std::string("72 650 moveto (") + text + ") show 90 250 moveto (" + text +
          ") show showpage\n";
  writeFileBytes(folder + "/cff.ps", ps);
  // Fixed Letter media gives the pages the 612 by 792 size of twoPageDoc. A failed run is reported
  // but does not stop the function, so path is returned either way.
  EXPECT_EQ(runQuiet(QStringLiteral("gs"),
                     {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                      QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pdfwrite"),
                      QStringLiteral("-dDEVICEWIDTHPOINTS=612"),
                      QStringLiteral("-dDEVICEHEIGHTPOINTS=792"), QStringLiteral("-dFIXEDMEDIA"),
                      QStringLiteral("-sOutputFile=") + QString::fromStdString(path),
                      QString::fromStdString(folder + "/cff.ps")}),
            0);
  return path;
}

// Text in a standard font with two comments on the first page: one that
// prints and one without the print flag, which must not; and a check box
// whose "On" appearance prints, its "Off" one not.
inline std::string annotatedDoc(const std::string& path)
{
  PdfWriter w;
  // One blue rectangle serves both comments. It turns into a gray of 28 in grayOf, well under the
  // 128 that inkDifference counts as ink.
  const int ap =
      w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 100 50]", "0 0 1 rg 0 0 100 50 re f");
  // /F 4 sets the print flag alone; screenOnly has /F 0. The two lie at different heights, 500 and
  // 300, so a render shows which of them was drawn.
  const int printed = w.add("<< /Type /Annot /Subtype /Square /Rect [400 500 500 550] /F 4 /AP << "
                            "/N " +
                            num(ap) + " >> >>");
  const int screenOnly = w.add("<< /Type /Annot /Subtype /Square /Rect [400 300 500 350] /F 0 "
                               "/AP << /N " +
                               num(ap) + " >> >>");
  // The two states look unlike each other, a filled square with a white middle against a diagonal
  // line, so drawing the wrong one changes the ink.
  const int on = w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 40 40]",
                             "0 g 0 0 40 40 re f 1 g 10 10 20 20 re f");
  const int off =
      w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 40 40]", "0 g 5 w 0 0 m 40 40 l S");
  // /AS picks the appearance that is drawn, here /On; /V holds the field's value and agrees with
  // it.
  const int box = w.add("<< /Type /Annot /Subtype /Widget /FT /Btn /T (box) /V /On /AS /On /F 4 "
                        "/Rect [100 420 140 460] /AP << /N << /On " +
                        num(on) + " /Off " + num(off) + " >> >> >>");
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                         "/WinAnsiEncoding >>");
  return twoPageDoc(w, font, literal, path,
                    "/Annots [" + num(printed) + " " + num(screenOnly) + " " + num(box) + "]");
}

// The TrueType document encrypted (AES, no user password): its streams
// reach the printed file decrypted.
inline std::string encryptedDoc(const std::string& folder, const std::string& path)
{
  // The plain file stays in the folder beside the encrypted one. The user password is empty, so
  // the result opens without one; "owner" is the owner password.
  EXPECT_TRUE(
      encryptWithQpdf(trueTypeDoc(folder + "/plain.pdf"), path, "", "owner", 128, true, {}));
  return path;
}

// Writes all the fixtures into one folder, which must exist. The names must differ from each other
// and from the helper files cff.ps and plain.pdf made along the way.
inline std::vector<FontDoc> fontDocs(const std::string& folder)
{
  return {{"type1", type1Doc(folder + "/type1.pdf")},
          {"truetype", trueTypeDoc(folder + "/truetype.pdf")},
          {"cff", cffDoc(folder, folder + "/cff.pdf")},
          {"type3", type3Doc(folder + "/type3.pdf")},
          {"cid", cidDoc(folder + "/cid.pdf")},
          {"annotated", annotatedDoc(folder + "/annotated.pdf")},
          {"encrypted", encryptedDoc(folder, folder + "/encrypted.pdf")}};
}

// Half a pixel per point, so a Letter page is 306 by 396 pixels. The engine, poppler and
// Ghostscript all render at this value, because inkDifference needs images of equal size.
constexpr int kCheckDpi = 36;
// In pixels at kCheckDpi, about a patch of 40 by 50; it has to be weighed again if the resolution
// changes.
constexpr int kMinInkArea = 2000;

// Turns tightly packed RGBA rows into a gray image. Alpha is not read, so the pixels must already
// lie on an opaque background.
inline QImage grayOf(const uint8_t* rgba, int width, int height)
{
  QImage gray(width, height, QImage::Format_Grayscale8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Source rows are width * 4 bytes with no gap, while QImage pads its rows, so the target
      // goes through scanLine. The weights add up to 100, so white stays 255.
      const uint8_t* p = rgba + 4 * (static_cast<size_t>(y) * width + x);
      gray.scanLine(y)[x] = static_cast<uint8_t>((p[0] * 30 + p[1] * 59 + p[2] * 11) / 100);
    }
  return gray;
}

// A render of a page as it lies on the sheet, turned as viewers turn it.
inline QImage turnedAsShown(const QImage& image, int rotate)
{
  // Both /Rotate and Qt's rotation go clockwise on an image. A quarter turn makes 306 by 396 into
  // 396 by 306; a multiple of 360 returns the image as it is.
  return rotate % 360 ? image.transformed(QTransform().rotate(rotate % 360)) : image;
}

// The pages' /Rotate, in order.
inline std::vector<int> pageRotations(const std::string& path)
{
  std::vector<int> out;
  DDDoc doc = openDoc(path);
  for (int32_t i = 0; i < DDDocGetNumPages(doc); ++i) {
    // The page is released inside the loop, before the document is closed.
    DDPage page = DDDocAcquirePage(doc, i);
    out.push_back(DDPageGetRotate(page));
    DDPageRelease(page);
  }
  DDDocClose(doc);
  return out;
}

// The engine's renders of every page of a PDF, as printed and as viewers
// show it (turned by its /Rotate).
inline std::vector<QImage> engineRenders(const std::string& path)
{
  std::vector<QImage> out;
  DDDoc doc = openDoc(path);
  for (int32_t i = 0; i < DDDocGetNumPages(doc); ++i) {
    DDPage page = DDDocAcquirePage(doc, i);
    const int rotate = DDPageGetRotate(page);
    _t_DUFixedRect box{};
    DDPageGetMediaBox(page, &box);
    const float k = kCheckDpi / 72.f;
    // The box is in fixed point; converted to points and scaled, it is rounded to the nearest
    // pixel: 612 * 0.5 = 306.
    const int width = static_cast<int>(DUFixedToFloat(box.right - box.left) * k + 0.5f);
    const int height = static_cast<int>(DUFixedToFloat(box.top - box.bottom) * k + 0.5f);
    _t_RipDeviceInfo d{};
    d.size = DD_RIP_DEVICE_INFO_SIZE;
    d.format = DD_RIP_FORMAT_RGBA;
    d.width = width;
    d.height = height;
    d.antialiasText = d.antialiasGraphics = d.antialiasImages = 1;
    // Starts as opaque white paper, so whatever the page leaves unpainted counts as no ink.
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4, 255);
    const _t_DURealMatrix m{k, 0, 0, k, 0, 0};
    // As printed: comments that carry the print flag.
    DDPageDrawContentsToMemoryExV3(page, &m, DD_DRAW_PRINT | DD_DRAW_PRINT_COMMENTS, nullptr, 0, &d,
                                   px.data(), nullptr, nullptr);
    // Turned after drawing, because the bitmap was sized from the media box, which does not take
    // /Rotate into account.
    out.push_back(turnedAsShown(grayOf(px.data(), width, height), rotate));
    DDPageRelease(page);
  }
  DDDocClose(doc);
  return out;
}

// Loads the PNGs whose names start with prefix, in page order, as 8-bit gray for inkDifference.
// Leftover files with the same prefix would be loaded too, so each run needs a tag or folder of
// its own.
inline std::vector<QImage> readImages(const QString& folder, const QString& prefix)
{
  QStringList names = QDir(folder).entryList({prefix + QStringLiteral("*.png")}, QDir::Files);
  // Shorter names come first, so that page 2 precedes page 10 where numbers are not padded; plain
  // text order would put "10" before "2".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  std::vector<QImage> out;
  for (const QString& name : names)
    out.push_back(QImage(folder + u'/' + name).convertToFormat(QImage::Format_Grayscale8));
  return out;
}

// poppler's gray renders of the pages of a PDF, at the resolution of engineRenders so that the two
// can be compared pixel by pixel.
inline std::vector<QImage> popplerRenders(const std::string& path, const std::string& folder,
                                          const std::string& tag)
{
  const QString prefix = QString::fromStdString(tag + "-pop");
  EXPECT_EQ(runQuiet(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(kCheckDpi), QStringLiteral("-gray"),
                      QStringLiteral("-png"), QString::fromStdString(path),
                      QString::fromStdString(folder) + u'/' + prefix}),
            0);
  // pdftoppm puts a dash and the page number after the prefix it is given, so the dash belongs to
  // the prefix searched for.
  return readImages(QString::fromStdString(folder), prefix + u'-');
}

// Ghostscript's renders of a PostScript file on the page sizes the file
// sets; its default paper (A4) shows where the file sets none.
inline std::vector<QImage> ghostscriptOwnSizeRenders(const std::string& path,
                                                     const std::string& folder,
                                                     const std::string& tag)
{
  const QString prefix = QString::fromStdString(tag + "-gsown-");
  // At 36 dpi A4 is about 298 by 421 pixels and Letter 306 by 396, so a Letter sheet whose size
  // was not set fails the size test in inkDifference.
  EXPECT_EQ(runQuiet(QStringLiteral("gs"),
                     {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                      QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pnggray"),
                      QStringLiteral("-r%1").arg(kCheckDpi), QStringLiteral("-sPAPERSIZE=a4"),
                      QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4"),
                      QStringLiteral("-sOutputFile=") + QString::fromStdString(folder) + u'/' +
                          prefix + QStringLiteral("%d.png"),
                      QString::fromStdString(path)}),
            0);
  return readImages(QString::fromStdString(folder), prefix);
}

// Renders on a page size the caller fixes, whatever the file asks for: -dFIXEDMEDIA keeps 612 by
// 792 points at 306 by 396 pixels.
inline std::vector<QImage> ghostscriptRenders(const std::string& path, const std::string& folder,
                                              const std::string& tag, int widthPt, int heightPt)
{
  // "-gs-" and "-gsown-" differ, so with one tag and folder neither function picks up the other's
  // images.
  const QString prefix = QString::fromStdString(tag + "-gs-");
  EXPECT_EQ(runQuiet(QStringLiteral("gs"),
                     {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                      QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pnggray"),
                      QStringLiteral("-r%1").arg(kCheckDpi),
                      QStringLiteral("-dDEVICEWIDTHPOINTS=%1").arg(widthPt),
                      QStringLiteral("-dDEVICEHEIGHTPOINTS=%1").arg(heightPt),
                      QStringLiteral("-dFIXEDMEDIA"), QStringLiteral("-dTextAlphaBits=4"),
                      QStringLiteral("-dGraphicsAlphaBits=4"),
                      QStringLiteral("-sOutputFile=") + QString::fromStdString(folder) + u'/' +
                          prefix + QStringLiteral("%d.png"),
                      QString::fromStdString(path)}),
            0);
  return readImages(QString::fromStdString(folder), prefix);
}

// The share of the inked region (in either image) where one image has a
// pixel that the other has nowhere within a pixel of it (readers place
// glyphs a fraction of a pixel apart): 0 alike, 1 nothing in common. A
// region counts as at least kMinInkArea pixels, so that a sliver of a
// glyph at a tile's edge does not decide. Images of other sizes differ
// entirely.
inline double inkDifference(const QImage& a, const QImage& b)
{
  if (a.size() != b.size())
    return 1;
  // Grows to the smallest rectangle around the pixels darker than 128 in either image. The white
  // between the glyphs inside it counts towards the area.
  QRect ink;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.constScanLine(y)[x] < 128 || b.constScanLine(y)[x] < 128)
        ink |= QRect(x, y, 1, 1);
  // Two blank sheets are alike; this also keeps the loops below off an empty rectangle.
  if (ink.isEmpty())
    return 0;
  // True if no pixel of in, at this place or among its 8 neighbours, is within 96 gray levels of
  // the one in from. Neighbours beyond the edge are skipped.
  auto unmatched = [](const QImage& from, const QImage& in, int x, int y) {
    const int v = from.constScanLine(y)[x];
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int qx = x + dx, qy = y + dy;
        if (qx >= 0 && qy >= 0 && qx < in.width() && qy < in.height() &&
            std::abs(in.constScanLine(qy)[qx] - v) <= 96)
          return false;
      }
    return true;
  };
  int differ = 0;
  // Both directions are needed. A thin line found only in a has no match in b, but seen from b its
  // white pixels find white beside the line. A pixel that fails both ways counts once.
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x)
      differ += unmatched(a, b, x, y) || unmatched(b, a, x, y) ? 1 : 0;
  // With the floor, a 10 by 10 patch that differs throughout gives 100 / 2000 = 0.05 instead of 1.
  return static_cast<double>(differ) / std::max(ink.width() * ink.height(), kMinInkArea);
}

// poppler's words of a PDF, sorted.
inline std::vector<std::string> popplerWords(const std::string& path)
{
  // "-" sends the text to standard output. Splitting on white space also removes the form feeds
  // between pages, and sorting makes the comparison independent of reading order while repeated
  // words still count.
  QString text;
  EXPECT_EQ(runQuiet(QStringLiteral("pdftotext"),
                     {QString::fromStdString(path), QStringLiteral("-")}, &text),
            0);
  std::vector<std::string> words;
  for (const QString& w :
       text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    words.push_back(w.toStdString());
  std::sort(words.begin(), words.end());
  return words;
}

// What a PostScript file says of itself in its structuring comments.
struct PostScriptStructure {
  bool headerBoundingBox = false; // four numbers, or (atend) with them in the trailer
  bool setsPageSize = false;      // setpagedevice with /PageSize
  size_t pages = 0;               // %%Page: comments
};

// Searches the file as text without interpreting it, so it finds what the comments claim, not what
// the pages draw.
inline PostScriptStructure postScriptStructure(const std::string& path)
{
  const std::string text = readFileBytes(path);
  PostScriptStructure out;
  // Without %%EndComments this is npos, and the whole file is taken as the header.
  const size_t end = text.find("%%EndComments");
  const std::string header = text.substr(0, end);
  static const std::regex box(R"(%%BoundingBox: -?\d+ -?\d+ -?\d+ -?\d+)");
  // The box may stand in the header, or the header may defer it with (atend). In that case only
  // the text from the last %%Trailer on counts; without a trailer, an empty string is searched and
  // nothing matches.
  out.headerBoundingBox =
      std::regex_search(header, box) ||
      (header.find("%%BoundingBox: (atend)") != std::string::npos &&
       std::regex_search(text.substr(text.rfind("%%Trailer") == std::string::npos
                                         ? text.size()
                                         : text.rfind("%%Trailer")),
                         box));
  out.setsPageSize = text.find("setpagedevice") != std::string::npos &&
                     text.find("/PageSize") != std::string::npos;
  // The leading line break counts only comments that begin a line, and the colon keeps "%%Pages:"
  // out.
  for (size_t at = 0; (at = text.find("\n%%Page: ", at)) != std::string::npos; ++at)
    ++out.pages;
  return out;
}

// What pdffonts says beyond its table: warnings and errors.
inline QString pdffontsComplaints(const std::string& path)
{
  QString out, err;
  const int code = runQuiet(QStringLiteral("pdffonts"), {QString::fromStdString(path)}, &out, &err);
  if (code != 0)
    err += QStringLiteral(" exit %1").arg(code);
  return err.trimmed();
}

} // namespace tessarin::test
