// Save As PDF/A through the real runtime: Ghostscript writes PDF/A-2b that
// qpdf accepts, with the source's data copied back; a scanned page gets an
// invisible text layer that the word finder reads, and keeps its look.
#include "BuildinConversion/PDFAConversion.h"
#include "Common/StringConv.h"
#include "DocInfo/YDocInfoXMP.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSOpenOtherWithoutSave.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"

#include "Fixtures.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tessarin::test::makePdf;
using tessarin::test::openDoc;
using tessarin::test::PageSpec;

// Builds small PDFs, turns them into PDF/A with convert(), and judges the written file from
// outside: by reopening it, by reading its words and pixels, and by running qpdf, pdftotext and
// pdffonts. One test follows the document's data, one a page that is only a picture, one a font
// whose map to text differs from its glyph names. Source and result live in the fixture's
// temporary folder. The shared YAdditionalDataMgr is reset for a document before that document is
// closed, and convert() clears the open-without-save flag after each run, so tests leave no such
// state to one another.
DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Collects the words of a zero-based page in lower case. Each character arrives as two bytes, high
// byte first, and just the low byte is kept: 00 50 00 61 becomes "pa". That is enough for the
// plain Latin text of these tests, but a character above U+00FF would lose its high byte.
std::vector<std::string> wordsOn(DDDoc doc, int page)
{
  std::vector<std::string> words;
  DDWordFinder finder = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
  DDWord* list = nullptr;
  int32_t count = 0;
  // The list belongs to the finder, so the words are copied into strings before it is released. A
  // page without text leaves count at 0 and the result empty.
  DDWordFinderAcquireWordList(finder, page, nullptr, &list, nullptr, nullptr, &count);
  for (int32_t i = 0; i < count; ++i) {
    char bytes[512];
    const int n = DDWordGetLength(list[i]);
    DDWordGetString(list[i], bytes, sizeof bytes);
    std::string word;
    // The length counts characters, not bytes. The buffer holds 256 of them, so the last index
    // read is 2 * 255 + 1 = 511 and a longer word is cut there. The cast to unsigned char matters
    // because tolower is undefined for negative values.
    for (int c = 0; c < n && 2 * c + 1 < static_cast<int>(sizeof bytes); ++c)
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(bytes[2 * c + 1])));
    words.push_back(word);
  }
  // Release the page's list first: it came from the finder that the next call destroys.
  DDWordFinderReleaseWordList(finder, page);
  DDWordFinderDestroy(finder);
  return words;
}

// Matches inside a word, so punctuation that the finder leaves attached does no harm. The word
// sought must be in lower case, as wordsOn() returns its words that way.
bool contains(const std::vector<std::string>& words, const std::string& word)
{
  for (const std::string& w : words)
    if (w.find(word) != std::string::npos)
      return true;
  return false;
}

// Draws a page into a buffer of three bytes per pixel, blue first, with no padding between rows.
// Scale is pixels per point: 1.0 gives one pixel for each point, 200.0 / 72 gives 200 dots per
// inch. The caller picks a width and height that match the scaled page.
std::vector<uint8_t> render(DDDoc doc, int page, double scale, int width, int height)
{
  _t_RipDeviceInfo device{};
  device.size = sizeof device;
  device.format = DD_RIP_FORMAT_BGR;
  device.width = width;
  device.height = height;
  device.antialiasText = device.antialiasGraphics = device.antialiasImages = 1;
  // Starts out white, so whatever the page does not paint reads as paper. The cast makes the
  // product a size_t before it can overflow an int.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 255);
  const _t_DURealMatrix m = {static_cast<float>(scale), 0, 0, static_cast<float>(scale), 0, 0};
  DDPage p = DDDocAcquirePage(doc, page);
  DDPageDrawContentsToMemoryExV3(p, &m, 0, nullptr, 0, &device, pixels.data(), nullptr, nullptr);
  DDPageRelease(p);
  return pixels;
}

// Runs the conversion without any user interface objects and hands back its result, which the
// tests expect to be 1. The source stays open and remains the caller's to close; the path made
// here is released here.
uint16_t convert(DDDoc source, const QString& destination)
{
  DUPathName target = ASPathNameFromString(destination);
  const uint16_t result =
      PDFAConvertFromPDF(nullptr, 0, source, target, DUGetDefaultFileSys(), nullptr, nullptr);
  DUFileSysReleasePath(nullptr, target);
  // Put back to 0 whatever the result was, so that one conversion cannot change how later
  // documents are opened.
  setOpenOtherWithoutSave(0);
  return result;
}

// Google Test builds a new fixture for each test, so each gets its own folder, which is deleted
// with its files when the test ends.
class PDFARuntime : public testing::Test {
protected:
  QTemporaryDir dir;
};

TEST_F(PDFARuntime, WritesPDFA2bWithTheSourcesDataAndText)
{
  const std::string sourcePath = dir.filePath(QStringLiteral("two.pdf")).toStdString();
  // The third argument goes into the catalog and the fourth into the document information. Both
  // are looked up again in the result, since they have to be carried over besides the pages
  // themselves.
  makePdf(sourcePath, {PageSpec{}, PageSpec{}}, "/URI << /Base (http://example.com/) >>",
          "/Title (Two pages) /Author (Ann)");
  DDDoc source = openDoc(sourcePath);
  ASSERT_NE(source, nullptr);
  const QString result = dir.filePath(QStringLiteral("two-a.pdf"));
  ASSERT_EQ(convert(source, result), 1);
  YAdditionalDataMgr::sharedInstance().resetXmpData(source);
  DDDocClose(source);

  // qpdf exits with 0 only when it finds neither errors nor warnings. If it cannot be started,
  // execute returns a negative value, so a machine without qpdf fails here too.
  EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), result}), 0);
  DDDoc written = openDoc(result.toStdString());
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(DDDocGetNumPages(written), 2);
  EXPECT_EQ(YuPDDocGetInfo(written, "Title"), QStringLiteral("Two pages"));
  EXPECT_EQ(YuPDDocGetInfo(written, "Author"), QStringLiteral("Ann"));

  // The XMP packet has to agree with the information dictionary: the title is checked in both, and
  // part 2 with conformance "B" is what declares the file PDF/A-2b.
  const auto model = YAdditionalDataMgr::sharedInstance().getXmpData(written);
  ASSERT_TRUE(model);
  int32_t part = 0;
  QString conformance;
  EXPECT_TRUE(model->getPDFAID(&part, conformance));
  EXPECT_EQ(part, 2);
  EXPECT_EQ(conformance, QStringLiteral("B"));
  ASSERT_TRUE(model->xmpInfo());
  EXPECT_EQ(model->xmpInfo()->title, QStringLiteral("Two pages"));
  YAdditionalDataMgr::sharedInstance().resetXmpData(written);

  const DabObj root = DabDocGetRoot(DDDocGetDabDoc(written));
  const DabObj intents = DabDictGet(root, atom("OutputIntents"));
  ASSERT_EQ(DabObjGetType(intents), DAB_T_ARRAY);
  ASSERT_EQ(DabArrayLength(intents), 1);
  // The subtype keeps the name GTS_PDFA1 for part 2 as well; it does not follow the part number.
  EXPECT_EQ(DabNameValue(DabDictGet(DabArrayGet(intents, 0), atom("S"))), atom("GTS_PDFA1"));
  // The catalog's base address, against which relative links resolve, must come through with its
  // value unchanged.
  const DabObj uri = DabDictGet(root, atom("URI"));
  ASSERT_EQ(DabObjGetType(uri), DAB_T_DICT);
  EXPECT_EQ(NSStringFromCosString(DabDictGet(uri, atom("Base"))),
            QStringLiteral("http://example.com/"));

  // Both pages are read, so text lost from the second one alone would still show.
  EXPECT_TRUE(contains(wordsOn(written, 0), "page"));
  EXPECT_TRUE(contains(wordsOn(written, 1), "page"));
  DDDocClose(written);
}

// A page that is only a picture of "quarterly report", made by rendering
// a text page, as a scanner would leave it.
std::string makeScan(const QTemporaryDir& dir)
{
  constexpr double kWidth = 360, kHeight = 90, kScale = 200.0 / 72;
  const std::string textPath = dir.filePath(QStringLiteral("text.pdf")).toStdString();
  makePdf(textPath,
          {PageSpec{kWidth, kHeight, 0, "", "BT /F1 30 Tf 20 35 Td (quarterly report) Tj ET"}});
  DDDoc text = openDoc(textPath);
  // 360 by 90 points at 200 dots per inch gives 1000 by 250 pixels, so the buffer and the image
  // stream are 750,000 bytes each.
  const int w = static_cast<int>(kWidth * kScale), h = static_cast<int>(kHeight * kScale);
  const std::vector<uint8_t> bgr = render(text, 0, kScale, w, h);
  DDDocClose(text);
  std::string rgb(bgr.size(), '\0');
  // render() gives blue first while /DeviceRGB wants red first, so the outer two bytes of each
  // pixel trade places.
  for (size_t i = 0; i < bgr.size(); i += 3) {
    rgb[i] = static_cast<char>(bgr[i + 2]);
    rgb[i + 1] = static_cast<char>(bgr[i + 1]);
    rgb[i + 2] = static_cast<char>(bgr[i]);
  }
  tessarin::test::PdfWriter writer;
  // The page names its parent before the page's own number is known, so the tree's number is
  // reserved now and its content set once the page exists.
  const int tree = writer.reserve();
  const int image =
      writer.addStream("/Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
                           std::to_string(h) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                       rgb);
  // An image fills the unit square, and this matrix stretches it over the whole page. The
  // /MediaBox below repeats 360 and 90 as text and has to change together with kWidth and kHeight.
  const std::string draw =
      "q " + std::to_string(kWidth) + " 0 0 " + std::to_string(kHeight) + " 0 0 cm /Im0 Do Q";
  const int contents = writer.addStream("", draw);
  const int page = writer.add("<< /Type /Page /Parent " + std::to_string(tree) +
                              " 0 R /MediaBox [0 0 360 90] /Resources << /XObject << /Im0 " +
                              std::to_string(image) + " 0 R >> >> /Contents " +
                              std::to_string(contents) + " 0 R >>");
  writer.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  const int catalog = writer.add("<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  const std::string scanPath = dir.filePath(QStringLiteral("scan.pdf")).toStdString();
  tessarin::test::writeFileBytes(scanPath, writer.finish(catalog));
  return scanPath;
}

TEST_F(PDFARuntime, ScannedPageBecomesSearchableAndKeepsItsLook)
{
  const std::string scanPath = makeScan(dir);
  DDDoc source = openDoc(scanPath);
  ASSERT_NE(source, nullptr);
  // Proves that the source has no text of its own, so the words found later can only come from the
  // conversion.
  ASSERT_TRUE(wordsOn(source, 0).empty());
  const QString result = dir.filePath(QStringLiteral("scan-a.pdf"));
  ASSERT_EQ(convert(source, result), 1);

  DDDoc written = openDoc(result.toStdString());
  ASSERT_NE(written, nullptr);
  const std::vector<std::string> words = wordsOn(written, 0);
  EXPECT_TRUE(contains(words, "quarterly"));
  EXPECT_TRUE(contains(words, "report"));

  constexpr int kW = 360, kH = 90;
  // The source is still open at this point because it is drawn again for the comparison.
  const std::vector<uint8_t> before = render(source, 0, 1.0, kW, kH);
  const std::vector<uint8_t> after = render(written, 0, 1.0, kW, kH);
  int differing = 0;
  // A pixel counts once, however many of its channels are off by more than 24. Of 32,400 pixels
  // fewer than 324 may differ, which leaves room for small changes of colour but not for visible
  // text drawn over the picture.
  for (size_t i = 0; i < before.size(); i += 3)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(before[i + c]) - int(after[i + c])) > 24) {
        ++differing;
        break;
      }
  EXPECT_LT(differing, kW * kH / 100);
  YAdditionalDataMgr::sharedInstance().resetXmpData(source);
  YAdditionalDataMgr::sharedInstance().resetXmpData(written);
  DDDocClose(written);
  DDDocClose(source);
}

} // namespace

// A Type 1 font whose codes 126 and 94 draw the accents "tilde" and
// "circumflex" while its map to text says "~" and "^", as TeX fonts do:
// only the map gives the right text.
std::string makeMappedType1(const QTemporaryDir& dir)
{
  const std::string font =
      tessarin::test::readFileBytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  // The readable part of the font runs through "eexec", five letters, and the one byte after it.
  // Length1 covers that part and Length2 all the rest.
  const size_t clear = font.find("eexec") + 6;
  // Maps 7E, 5E and 20 to themselves and 61 to 7A onto the small letters, so 68 becomes "h". Text
  // added to the page below must stay within these codes.
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry "
      "(Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 "
      "def 1 begincodespacerange <00> <FF> endcodespacerange 3 beginbfchar\n<7E> <007E>\n<5E> "
      "<005E>\n<20> <0020>\nendbfchar 1 beginbfrange <61> <7A> <0061> endbfrange endcmap CMapName "
      "currentdict /CMap defineresource pop end end";
  tessarin::test::PdfWriter w;
  const int tree = w.reserve();
  const int file = w.addStream("/Length1 " + std::to_string(clear) + " /Length2 " +
                                   std::to_string(font.size() - clear) + " /Length3 0",
                               font);
  const int map = w.addStream("", cmap);
  const int desc = w.add("<< /Type /FontDescriptor /FontName /NimbusSans-Regular /Flags 32 "
                         "/FontBBox [-210 -300 1000 1000] /ItalicAngle 0 /Ascent 729 /Descent -218 "
                         "/CapHeight 729 /StemV 80 /FontFile " +
                         std::to_string(file) + " 0 R >>");
  // The font's own advances, by glyph name, for the codes the text uses.
  const std::string afm =
      tessarin::test::readFileBytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm");
  // Finds the metrics line by glyph name, then steps back to its width: in "C 97 ; WX 556 ; N a ;"
  // it reads 556. The separators around the name keep "a" from matching "aacute". An unknown glyph
  // gives 0.
  const auto advance = [&](const std::string& glyph) {
    const size_t at = afm.find(" ; N " + glyph + " ;");
    const size_t wx = at == std::string::npos ? at : afm.rfind("WX ", at);
    return wx == std::string::npos ? 0 : std::atoi(afm.c_str() + wx + 3);
  };
  std::string widths;
  // Writes 95 widths, one for each code from /FirstChar to /LastChar. Codes without a glyph name
  // here still need their 0, or the later widths would shift to the wrong codes.
  for (int c = 32; c <= 126; ++c) {
    const std::string glyph = c == ' '   ? "space"
                              : c == 94  ? "circumflex"
                              : c == 126 ? "tilde"
                              : std::isalpha(c) ? std::string(1, char(c))
                                                : "";
    widths += " " + std::to_string(glyph.empty() ? 0 : advance(glyph));
  }
  // Without /ToUnicode a reader would go by the glyph names and take codes 94 and 126 for the
  // accents U+02C6 and U+02DC instead of "^" and "~".
  const int f = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular /Encoding << "
                      "/Differences [94 /circumflex 126 /tilde] >> /FirstChar 32 /LastChar 126 "
                      "/Widths [" +
                      widths + "] /FontDescriptor " + std::to_string(desc) + " 0 R /ToUnicode " +
                      std::to_string(map) + " 0 R >>");
  const int contents = w.addStream("", "BT /F1 30 Tf 72 650 Td (home~user ^top) Tj ET");
  const int page =
      w.add("<< /Type /Page /Parent " + std::to_string(tree) +
            " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + std::to_string(f) +
            " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
  w.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  const int catalog = w.add("<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  const std::string path = dir.filePath(QStringLiteral("mapped.pdf")).toStdString();
  tessarin::test::writeFileBytes(path, w.finish(catalog));
  return path;
}

// Waits up to 60 seconds and returns standard output alone. A program that cannot start gives an
// empty string, not an error.
QString toolOutput(const QString& program, const QStringList& args)
{
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(PDFARuntime, FontsKeepTheirMapsToTextSoTheTextReadsTheSame)
{
  const std::string sourcePath = makeMappedType1(dir);
  const QString source = QString::fromStdString(sourcePath);
  const QString sourceText = toolOutput(QStringLiteral("pdftotext"), {source, QStringLiteral("-")});
  // Besides checking the fixture, this stops the test when pdftotext gave nothing; otherwise two
  // empty outputs would compare equal below.
  ASSERT_TRUE(sourceText.contains(QStringLiteral("home~user ^top"))) << sourceText.toStdString();
  DDDoc doc = openDoc(sourcePath);
  ASSERT_NE(doc, nullptr);
  const QString result = dir.filePath(QStringLiteral("mapped-a.pdf"));
  ASSERT_EQ(convert(doc, result), 1);
  YAdditionalDataMgr::sharedInstance().resetXmpData(doc);
  DDDocClose(doc);

  EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), result}), 0);
  // Compares the entire output, spacing included, not just the sample words.
  EXPECT_EQ(toolOutput(QStringLiteral("pdftotext"), {result, QStringLiteral("-")}), sourceText);
  // pdffonts: the one font, embedded, with its map ("uni" yes).
  const QStringList rows = toolOutput(QStringLiteral("pdffonts"), {result})
                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                               .mid(2);
  // The two heading lines of the table are already dropped, so each remaining row is a font.
  ASSERT_EQ(rows.size(), 1) << rows.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(rows[0].contains(QStringLiteral("NimbusSans-Regular")));
  // Reads the end of the row: embedded, subset and "uni" all yes, then the font's object number
  // and generation 0.
  EXPECT_TRUE(
      rows[0].contains(QRegularExpression(QStringLiteral("\\byes\\s+yes\\s+yes\\s+\\d+\\s+0$"))))
      << rows[0].toStdString();
}
