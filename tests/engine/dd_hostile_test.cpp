// Hostile and damaged page trees: counts that claim more pages than the
// file holds, nesting far deeper than any real file, and pages whose
// objects cannot be read. Each opens with the pages it has, draws, edits
// and saves.
#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "HostileFixtures.h"

#include <folvane/drawerrors.h>
#include <folvane/folvane.h>
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// The page count MuPDF's own document calls answer.
int muPdfCount(const std::string& path)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_set_warning_callback(
      ctx, [](void*, const char*) {}, nullptr);
  fz_set_error_callback(
      ctx, [](void*, const char*) {}, nullptr);
  fz_document* doc = fz_open_document(ctx, path.c_str());
  const int n = fz_count_pages(ctx, doc);
  fz_drop_document(ctx, doc);
  fz_drop_context(ctx);
  return n;
}

// Width and height of a page's crop box.
std::pair<double, double> pageSize(DDDoc doc, int number)
{
  DDPage page = DDDocAcquirePage(doc, number);
  _t_DUFixedRect r{};
  DDPageGetCropBox(page, &r);
  DDPageRelease(page);
  return {DUFixedToFloat(r.right - r.left), DUFixedToFloat(r.top - r.bottom)};
}

// Draws every page small, as the page view does.
void drawAll(DDDoc doc)
{
  _t_RipDeviceInfo dev{};
  dev.size = DD_RIP_DEVICE_INFO_SIZE;
  dev.format = DD_RIP_FORMAT_RGBA;
  dev.width = dev.height = 16;
  std::vector<uint8_t> pixels(16 * 16 * 4, 0xFF);
  const _t_DURealMatrix m = {0.02f, 0, 0, 0.02f, 0, 0};
  for (int i = 0; i < DDDocGetNumPages(doc); ++i) {
    DDPage page = DDDocAcquirePage(doc, i);
    DDPageDrawContentsToMemoryExV3(page, &m, 0, nullptr, 0, &dev, pixels.data(), nullptr, nullptr);
    DDPageRelease(page);
  }
}

// Writes the fixture into dir and opens it.
DDDoc openFixture(const std::string& dir, const HostileFixture& f)
{
  const std::string path = dir + "/" + f.name + ".pdf";
  writeFileBytes(path, f.bytes);
  return openDoc(path);
}

void saveAs(DDDoc doc, const std::string& path)
{
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  const DUErrorCode code =
      raisedCode([&] { DDDocSave(doc, DD_SAVE_FULL, p, nullptr, nullptr, nullptr); });
  DUFileSysReleasePath(nullptr, p);
  EXPECT_EQ(code, 0) << path;
}

TEST(DdHostile, ClaimedCountsAndDeepNestingOpenWithThePagesTheyHave)
{
  const std::string dir = makeScratchFolder("dd-hostile");
  for (const HostileFixture& f : hostileFixtures()) {
    SCOPED_TRACE(f.name);
    const auto start = std::chrono::steady_clock::now();
    DDDoc doc = openFixture(dir, f);
    ASSERT_EQ(DDDocGetNumPages(doc), f.pages);
    std::vector<_t_DDPageGeometry> geometry(static_cast<size_t>(f.pages));
    DDDocGetPageGeometry(doc, 0, f.pages, geometry.data());
    drawAll(doc);
    // The tree now agrees with its pages: a page goes in after the last.
    const _t_DUFixedRect box{0, FloatToDUFixed(100), FloatToDUFixed(100), 0};
    DDPageRelease(DDDocCreatePage(doc, f.pages - 1, &box));
    EXPECT_EQ(DDDocGetNumPages(doc), f.pages + 1);
    saveAs(doc, dir + "/" + f.name + "-saved.pdf");
    DDDocClose(doc);
    // A hang shows here; the bound is no measure of speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(runProgram({"qpdf", "--check", dir + "/" + f.name + "-saved.pdf"}), 0);
    DDDoc saved = openDoc(dir + "/" + f.name + "-saved.pdf");
    EXPECT_EQ(DDDocGetNumPages(saved), f.pages + 1);
    DDDocClose(saved);
  }
}

// The words the engine reads on a page.
int wordsOn(DDDoc doc, int page)
{
  DDWordFinder finder = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
  DDWord* words = nullptr;
  int32_t count = 0;
  DDWordFinderAcquireWordList(finder, page, nullptr, &words, nullptr, nullptr, &count);
  DDWordFinderDestroy(finder);
  return count;
}

TEST(DdHostile, LoopingDeepAndOversizedStructureOpensDrawsReadsAndSaves)
{
  const std::string dir = makeScratchFolder("dd-structure");
  for (const HostileFixture& f : structureFixtures()) {
    SCOPED_TRACE(f.name);
    const auto start = std::chrono::steady_clock::now();
    DDDoc doc = openFixture(dir, f);
    ASSERT_EQ(DDDocGetNumPages(doc), f.pages);
    drawAll(doc);
    for (int page = 0; page < f.pages; ++page)
      EXPECT_EQ(wordsOn(doc, page), 1) << "page " << page;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Saving a deep chain of references is the save's own concern.
    if (f.name != "outline-deep") {
      saveAs(doc, dir + "/" + f.name + "-saved.pdf");
      // qpdf needs 2 GB and 12 s for a million annotations: the started
      // program's table checks that file once.
      if (f.name != "annots-many")
        EXPECT_EQ(runProgram({"qpdf", "--check", dir + "/" + f.name + "-saved.pdf"}), 0);
    }
    DDDocClose(doc);
  }
}

// The view states of every group of the document.
void readLayers(DDDoc doc)
{
  DabObj* groups = DDDocGetOCGs(doc);
  if (!groups)
    return;
  size_t n = 0;
  while (!DabObjEqual(groups[n], DabNewNull()))
    ++n;
  std::vector<DUBool> states(n, 0);
  DDOCContextGetOCGStates(DDDocGetOCContext(doc), groups, states.data());
  EXPECT_EQ(states[0], 1) << "a group no configuration turns off shows";
  DUfree(groups);
}

TEST(DdHostile, ClaimedSizesAndEndlessWorkAreBoundedOnEveryPath)
{
  const std::string dir = makeScratchFolder("dd-exhausting");
  for (const HostileFixture& f : exhaustingFixtures()) {
    SCOPED_TRACE(f.name);
    const auto start = std::chrono::steady_clock::now();
    DDDoc doc = openFixture(dir, f);
    ASSERT_EQ(DDDocGetNumPages(doc), f.pages);
    readLayers(doc);
    drawAll(doc);
    // Contents that would overflow, or whose drawing is cut before the
    // text, give no words; the rest read as other pages do.
    const bool cut = f.name == "calculator-deep" || f.name == "sampled-sizes" ||
                     f.name == "forms-fan-out" || f.name.rfind("jpx-", 0) == 0;
    EXPECT_EQ(wordsOn(doc, 0), cut ? 0 : 1);
    const std::string saved = dir + "/" + f.name + "-saved.pdf";
    saveAs(doc, saved);
    DDDocClose(doc);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_EQ(runProgram({"qpdf", "--check", saved}), 0);
  }
}

// The codes a render with annotations and fields lists for the first page.
std::vector<uint32_t> drawErrors(DDDoc doc)
{
  _t_RipDeviceInfo dev{};
  dev.size = DD_RIP_DEVICE_INFO_SIZE;
  dev.format = DD_RIP_FORMAT_RGBA;
  dev.width = 200;
  dev.height = 100;
  std::vector<uint8_t> pixels(200 * 100 * 4, 0xFF);
  const _t_DURealMatrix m = {1, 0, 0, 1, 0, 0};
  DDPage page = DDDocAcquirePage(doc, 0);
  void* h = DDPageDrawBeginRGBA(page, &m, DD_DRAW_ANNOTS, nullptr, 0, &dev, pixels.data(), nullptr,
                                nullptr, 0x10000);
  DDPageRelease(page);
  int16_t status = DD_DRAW_STATUS_MORE;
  while (status == DD_DRAW_STATUS_MORE)
    status = DDPageDrawIntervalRGBA(h, 1000);
  _t_DDDrawError* errors = DDPageDrawEndRGBA(h, status);
  std::vector<uint32_t> codes;
  for (int i = 0; errors && errors[i].code; ++i)
    codes.push_back(errors[i].code);
  DUfree(errors);
  return codes;
}

// The first page as MuPDF reads a saved file: its /Annots entries, those
// that are dictionaries, whether the first has an appearance stream, the
// second's /Contents, and the page's rotation.
struct MuAnnots {
  int count = 0;
  int dicts = 0;
  bool firstDrawn = false;
  std::string secondContents;
  int rotate = 0;
};

MuAnnots muPdfAnnots(const std::string& path)
{
  MuAnnots out;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  pdf_document* pdf = pdf_open_document(ctx, path.c_str());
  pdf_obj* page = pdf_lookup_page_obj(ctx, pdf, 0);
  pdf_obj* annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
  out.count = pdf_array_len(ctx, annots);
  for (int i = 0; i < out.count; ++i)
    out.dicts += pdf_is_dict(ctx, pdf_array_get(ctx, annots, i));
  out.firstDrawn = pdf_is_stream(ctx, pdf_dict_getp(ctx, pdf_array_get(ctx, annots, 0), "AP/N"));
  out.secondContents =
      pdf_dict_get_text_string(ctx, pdf_array_get(ctx, annots, 1), PDF_NAME(Contents));
  out.rotate = pdf_dict_get_int(ctx, page, PDF_NAME(Rotate));
  pdf_drop_document(ctx, pdf);
  fz_drop_context(ctx);
  return out;
}

int cutNotes(DDDoc doc)
{
  const std::vector<uint32_t> codes = drawErrors(doc);
  return int(std::count(codes.begin(), codes.end(), uint32_t(DU_ERR_PAGE_CUT)));
}

// Past the limit a page draws its contents with the cut note and leaves its
// annotations in the file; at the limit it draws them as any page does.
TEST(DdHostile, APageOfTooManyAnnotationsDrawsItsContentsAndKeepsThemAll)
{
  const std::string dir = makeScratchFolder("dd-annots");
  const struct {
    const char* name;
    int count;
    bool fields;
    bool cut;
  } cases[] = {
      {"squares-at-limit", DD_PAGE_ANNOTS_MAX, false, false},
      {"squares-past-limit", DD_PAGE_ANNOTS_MAX + 1, false, true},
      {"fields-past-limit", 3 * DD_PAGE_ANNOTS_MAX, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DDDoc doc = openFixture(dir, {c.name, manyAnnots(c.count, c.fields), 1});
    EXPECT_EQ(cutNotes(doc), c.cut ? 1 : 0);
    EXPECT_EQ(wordsOn(doc, 0), 1);
    EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u) << "reading changes nothing";
    const std::string saved = dir + "/" + c.name + "-saved.pdf";
    saveAs(doc, saved);
    DDDocClose(doc);
    EXPECT_EQ(runProgram({"qpdf", "--check", saved}), 0);
    EXPECT_EQ(muPdfAnnots(saved).count, c.count);
  }
}

// The entries of a long array are counted as MuPDF reads them, without
// MuPDF: strings and comments holding brackets, nested arrays, references
// (one entry each); what a page past the limit leaves in the file is saved
// whole, with the objects only its entries refer to.
TEST(DdHostile, LongAnnotationArraysAreCountedAsReadAndSavedWhole)
{
  const std::string dir = makeScratchFolder("dd-annots-syntax");
  const auto tricky = [](PdfWriter& w, int i) {
    const std::string drawn =
        i == 0 ? "/AP << /N " + std::to_string(w.addStream("/BBox [0 0 8 4]", "0 0 8 4 re f")) +
                     " 0 R >> "
               : "";
    return "<< /Subtype /Square /Rect [0 5 8 9] " + drawn +
           "/Contents (a ] >> \\) (nested) %) /NM <5D3E3E> /Border [0 0 1 [3 2]] >> % ] >> [";
  };
  const auto referred = [](PdfWriter& w, int) {
    return std::to_string(w.add("<< /Subtype /Square /Rect [0 5 8 9] >>")) + " 0 R";
  };
  const struct {
    const char* name;
    int count;
    std::function<std::string(PdfWriter&, int)> entry;
    bool cut;
  } cases[] = {
      {"tricky-at-limit", DD_PAGE_ANNOTS_MAX, tricky, false},
      {"tricky-past-limit", DD_PAGE_ANNOTS_MAX + 1, tricky, true},
      {"referred-at-limit", DD_PAGE_ANNOTS_MAX, referred, false},
      {"referred-past-limit", DD_PAGE_ANNOTS_MAX + 1, referred, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DDDoc doc = openFixture(dir, {c.name, pageOfAnnots(c.count, c.entry), 1});
    EXPECT_EQ(cutNotes(doc), c.cut ? 1 : 0);
    // Past the limit the entries are never read, so none are handed out.
    DDPage page = DDDocAcquirePage(doc, 0);
    EXPECT_EQ(DDPageGetNumAnnots(page), c.cut ? 0 : c.count);
    DDPageRelease(page);
    EXPECT_EQ(wordsOn(doc, 0), 1);
    EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u) << "reading changes nothing";
    const std::string saved = dir + "/" + c.name + "-saved.pdf";
    saveAs(doc, saved);
    DDDocClose(doc);
    EXPECT_EQ(runProgram({"qpdf", "--check", saved}), 0);
    const MuAnnots read = muPdfAnnots(saved);
    EXPECT_EQ(read.count, c.count);
    EXPECT_EQ(read.dicts, c.count);
    if (c.name[0] == 't') {
      EXPECT_TRUE(read.firstDrawn);
      EXPECT_EQ(read.secondContents, "a ] >> ) (nested) %");
    }
  }
}

// A page read without its annotations keeps them through an edit of the
// page and a save of either kind, is read so again from the saved file, and
// takes them along when copied into another document.
TEST(DdHostile, APageReadWithoutItsAnnotationsKeepsThemThroughEditsSavesAndCopies)
{
  const std::string dir = makeScratchFolder("dd-annots-edit");
  for (const bool incremental : {false, true}) {
    SCOPED_TRACE(incremental ? "incremental" : "full");
    const std::string path = dir + (incremental ? "/appended.pdf" : "/whole.pdf");
    writeFileBytes(path, manyAnnots(DD_PAGE_ANNOTS_MAX + 1, false));
    DDDoc doc = openDoc(path);
    DDPage page = DDDocAcquirePage(doc, 0);
    DDPageSetRotate(page, 90);
    DDPageRelease(page);
    const std::string saved = incremental ? path : dir + "/whole-saved.pdf";
    if (incremental)
      EXPECT_EQ(raisedCode([&] { DDDocSave(doc, 0, nullptr, nullptr, nullptr, nullptr); }), 0);
    else
      saveAs(doc, saved);
    EXPECT_EQ(cutNotes(doc), 1);
    DDDocClose(doc);
    EXPECT_EQ(runProgram({"qpdf", "--check", saved}), 0);
    const MuAnnots read = muPdfAnnots(saved);
    EXPECT_EQ(read.count, DD_PAGE_ANNOTS_MAX + 1);
    EXPECT_EQ(read.dicts, DD_PAGE_ANNOTS_MAX + 1);
    EXPECT_EQ(read.rotate, 90);
  }
  // Copied into another document, the page takes them along.
  DDDoc doc = openDoc(dir + "/whole.pdf");
  DDDoc other = DDDocCreate();
  DDDocInsertPages(other, DD_BEFORE_FIRST_PAGE, doc, 0, 1, 0, nullptr, nullptr, nullptr, nullptr);
  DDPage copied = DDDocAcquirePage(other, 0);
  EXPECT_EQ(DDPageGetNumAnnots(copied), DD_PAGE_ANNOTS_MAX + 1);
  DDPageRelease(copied);
  DDDocClose(other);
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u) << "copying from it changes nothing";
  DDDocClose(doc);
}

TEST(DdHostile, UnreadablePagesStayAsBlankPagesThroughDeleteAndSave)
{
  const std::string dir = makeScratchFolder("dd-damaged");
  const std::string path = dir + "/damaged.pdf";
  writeFileBytes(path, damagedPagesPdf());
  const int others = muPdfCount(path);
  ASSERT_EQ(others, 4);

  // Saved untouched, the unreadable pages are written as blank pages too.
  DDDoc untouched = openDoc(path);
  saveAs(untouched, dir + "/untouched.pdf");
  DDDocClose(untouched);
  EXPECT_EQ(runProgram({"qpdf", "--check", dir + "/untouched.pdf"}), 0);
  EXPECT_EQ(muPdfCount(dir + "/untouched.pdf"), 4);

  DDDoc doc = openDoc(path);
  EXPECT_EQ(DDDocGetNumPages(doc), others);
  // Blank pages of the previous page's size: nothing to inherit.
  EXPECT_EQ(pageSize(doc, 1), std::make_pair(300.0, 400.0));
  EXPECT_EQ(pageSize(doc, 3), std::make_pair(612.0, 792.0));
  std::vector<_t_DDPageGeometry> geometry(4);
  DDDocGetPageGeometry(doc, 0, 4, geometry.data());
  EXPECT_EQ(geometry[1].cropBox.right, FloatToDUFixed(300));
  drawAll(doc);

  DDDocDeletePages(doc, 0, 0, nullptr, nullptr);
  ASSERT_EQ(DDDocGetNumPages(doc), 3);
  EXPECT_EQ(pageSize(doc, 0), std::make_pair(300.0, 400.0)) << "the unreadable page moved up";
  EXPECT_EQ(pageSize(doc, 1), std::make_pair(612.0, 792.0));

  const std::string saved = dir + "/saved.pdf";
  saveAs(doc, saved);
  EXPECT_EQ(DDDocGetNumPages(doc), 3);
  DDDocClose(doc);
  EXPECT_EQ(runProgram({"qpdf", "--check", saved}), 0);
  EXPECT_EQ(muPdfCount(saved), 3);
  DDDoc again = openDoc(saved);
  EXPECT_EQ(DDDocGetNumPages(again), 3);
  DDDocClose(again);
}

} // namespace
