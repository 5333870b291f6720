// The sheet writer streams sheets into a PDF: a long job stays one valid
// file with each font and image stored once, and a failed write fails the
// job and leaves the target alone.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/ddsheet.h>
#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace tessarin::test;

namespace {

// One Letter page: "Alpha" at (72, 700) in an embedded TrueType font over
// an image of noise, which no compression hides if it is stored twice.
std::string sourcePdf(const std::string& folder)
{
  PdfWriter w;
  // The catalog and page tree numbers are reserved before either has a body, because the page
  // names its parent while the tree lists the page; both bodies are set once the page's number is
  // known.
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const std::string ttf = readFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Length1 is the length of the font program before any stream filter, which a FontFile2 stream
  // has to state.
  const int fontFile = w.addStream("/Length1 " + std::to_string(ttf.size()), ttf);
  const int descriptor = w.add("<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox "
                               "[-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 "
                               "/CapHeight 729 /StemV 80 /FontFile2 " +
                               std::to_string(fontFile) + " 0 R >>");
  const int font = w.add("<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /Encoding "
                         "/WinAnsiEncoding /FontDescriptor " +
                         std::to_string(descriptor) + " 0 R >>");
  const int image = w.addNoiseImage(64, 11);
  const int content =
      w.addStream("", "q 64 0 0 64 300 400 cm /Im1 Do Q BT /F1 24 Tf 72 700 Td (Alpha) Tj ET");
  const int page =
      w.add("<< /Type /Page /Parent " + std::to_string(pages) +
            " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + std::to_string(font) +
            " 0 R >> /XObject << /Im1 " + std::to_string(image) + " 0 R >> >> /Contents " +
            std::to_string(content) + " 0 R >>");
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  const std::string path = folder + "/source.pdf";
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// Members initialise in the order they are declared, so the folder exists before the PDF is
// written into it and the document is open before its page is acquired. The destructor goes the
// other way: page first, then document.
struct Source {
  std::string folder = makeScratchFolder("sheet-writer");
  DDDoc doc = openDoc(sourcePdf(folder));
  DDPage page = DDDocAcquirePage(doc, 0);
  ~Source()
  {
    DDPageRelease(page);
    DDDocClose(doc);
  }
};

// Each sheet: the page at full size, a filled and a stroked path, and a
// small RGBA image drawn inside a clip.
void writeSheets(const std::string& target, DDPage page, int sheets)
{
  _t_DDPrintParams p{};
  p.size = DD_PRINT_PARAMS_SIZE;
  // With the rest of the struct zeroed, ones at positions 0 and 3 make an identity matrix, so the
  // page is neither scaled nor moved.
  p.matrix[0] = p.matrix[3] = 1;
  p.flags = DD_DRAW_PRINT;
  const uint8_t ops[] = {DD_SHEET_MOVE, DD_SHEET_LINE, DD_SHEET_CURVE, DD_SHEET_CLOSE};
  // Five points for four operators: one for the move, one for the line, three for the curve, none
  // for the close. That is the 10 floats passed with the path.
  const float coords[] = {20, 20, 120, 20, 120, 60, 80, 90, 20, 60};
  const float red[3] = {1, 0, 0};
  // 16 * 16 * 4 = 1024 bytes. Each fourth byte is an opaque alpha; the others wrap modulo 256, so
  // byte 40 holds 280 - 256 = 24.
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (size_t i = 0; i < rgba.size(); ++i)
    rgba[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 7);
  // The image lies 10 units inside the clip on each side, so the clip cuts nothing off it.
  const _t_DURealRect clip{500, 700, 560, 640}, at{510, 690, 550, 650};
  DDSheetWriter w = DDSheetWriterOpen(target.c_str());
  try {
    for (int i = 0; i < sheets; ++i) {
      DDSheetWriterBeginSheet(w, 612, 792, nullptr);
      DDSheetWriterPlacePage(w, page, &p);
      DDSheetWriterDrawPath(w, ops, 4, coords, 10, DD_SHEET_FILL, red, 1);
      DDSheetWriterDrawPath(w, ops, 4, coords, 10, DD_SHEET_STROKE, red, 2);
      // Set after both paths and reset before the sheet ends, so the clip bounds the image alone.
      DDSheetWriterClipRect(w, &clip);
      DDSheetWriterDrawImage(w, rgba.data(), 16, 16, 16 * 4, &at);
      DDSheetWriterResetClip(w);
      DDSheetWriterEndSheet(w);
    }
  } catch (...) {
    // The error is passed on after the abort, so that raisedCode in the failure test still sees
    // its code.
    DDSheetWriterAbort(w);
    throw;
  }
  // Close stands outside the try: an error it raises reaches the caller without an Abort on the
  // same writer.
  DDSheetWriterClose(w);
}

// What a written file holds, read back with MuPDF itself.
struct Stored {
  int pages = 0;
  int images = 0;
  int fontFiles = 0;
  std::vector<fz_quad> alpha; // where "Alpha" is found, one per page
};

Stored readBack(const std::string& path)
{
  Stored out;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_document* doc = fz_open_document(ctx, path.c_str());
  pdf_document* pdf = pdf_specifics(ctx, doc);
  out.pages = fz_count_pages(ctx, doc);
  // Walks the whole cross-reference table instead of the pages' resources, so a second copy is
  // counted wherever it hangs. Object 0 heads the free list and is skipped.
  for (int num = 1; num < pdf_xref_len(ctx, pdf); ++num) {
    pdf_obj* obj = pdf_load_object(ctx, pdf, num);
    out.images += pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image));
    // A descriptor embeds its font under one of these keys, depending on the font format. Entries
    // are counted, not streams: two descriptors sharing one stream would count as two.
    for (pdf_obj* key : {PDF_NAME(FontFile), PDF_NAME(FontFile2), PDF_NAME(FontFile3)})
      out.fontFiles += pdf_dict_get(ctx, obj, key) ? 1 : 0;
    pdf_drop_obj(ctx, obj);
  }
  for (int i = 0; i < out.pages; ++i) {
    fz_quad hit{};
    int mark = 0;
    // At most one hit is asked for, so a page adds one quad or none, and a sheet without the text
    // leaves alpha shorter than pages.
    if (fz_search_page_number(ctx, doc, i, "Alpha", &mark, &hit, 1) == 1)
      out.alpha.push_back(hit);
  }
  fz_drop_document(ctx, doc);
  fz_drop_context(ctx);
  return out;
}

int hiddenFiles(const std::string& folder)
{
  int n = 0;
  DIR* dir = ::opendir(folder.c_str());
  while (dirent* e = ::readdir(dir))
    n += e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..";
  ::closedir(dir);
  return n;
}

} // namespace

TEST(SheetWriter, ALongJobStoresEachFontAndImageOnce)
{
  Source src;
  std::vector<Stored> runs;
  // 70 sheets outlast the writer's first scratch document.
  for (const int sheets : {1, 70}) {
    SCOPED_TRACE(sheets);
    const std::string path = src.folder + "/sheets" + std::to_string(sheets) + ".pdf";
    writeSheets(path, src.page, sheets);
    EXPECT_EQ(runProgram({"qpdf", "--check", path}), 0);
    runs.push_back(readBack(path));
    // The reference holds only until the next push_back, which may move the vector's elements.
    const Stored& r = runs.back();
    EXPECT_EQ(r.pages, sheets);
    ASSERT_EQ(static_cast<int>(r.alpha.size()), sheets) << "every sheet shows the page's text";
    EXPECT_NEAR(r.alpha.back().ll.x, 72, 1.5);
    // MuPDF measures down from the top of the page, so the baseline at 700 becomes 92. The wide
    // tolerance leaves room for the quad's lower edge lying below the baseline: a descent of
    // 236/1000 at 24 points is about 5.7.
    EXPECT_NEAR(r.alpha.back().ll.y, 792 - 700, 8);
  }
  // The single sheet sets the counts that 70 sheets must match. These lower bounds keep the
  // comparison from passing with nothing found in either file.
  EXPECT_GE(runs[0].images, 2) << "the page's image and the drawn one";
  EXPECT_GE(runs[0].fontFiles, 1);
  EXPECT_EQ(runs[1].images, runs[0].images);
  EXPECT_EQ(runs[1].fontFiles, runs[0].fontFiles);
}

TEST(SheetWriter, AFailedWriteFailsTheCloseAndLeavesTheTarget)
{
  Source src;
  const std::string target = src.folder + "/target.pdf";
  writeFileBytes(target, "old");
  // The file may not grow past 4 kB, far less than the page's image.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Only the soft limit is lowered, since a process without privileges could not raise the hard
  // limit again.
  rlimit small = saved;
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process; ignored, it lets the oversized write fail with an error
  // the writer can report.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The error is caught here so that the limit and the handler are put back before any expectation
  // runs or another test writes a file.
  const DUErrorCode code = raisedCode([&] { writeSheets(target, src.page, 2); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(code, 0);
  EXPECT_EQ(readFileBytes(target), "old");
  EXPECT_EQ(hiddenFiles(src.folder), 0) << "the partial file is removed";
}
