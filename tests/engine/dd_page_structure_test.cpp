// Structure that names pages by place stays true through page edits: page
// labels follow the pages they label when pages are deleted or inserted,
// and links and outline items copied from another document lead to the
// copies of their pages or are left out, checked in the saved files with
// MuPDF and qpdf.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>
#include <mupdf/pdf.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

DUAtom atom(const char* s)
{
  return DUAtomFromString(s);
}

// Roman i-iv on pages 0-3, 1-4 on pages 4-7, "App-A", "App-B" on 8-9.
const char* const kLabels = "/PageLabels << /Nums [0 << /S /r >> 4 << /S /D >> "
                            "8 << /S /A /P (App-) >>] >>";

// The ranges of the catalog's label tree as "start:style/first/prefix".
std::string labelRanges(DDDoc doc)
{
  const DabObj labels = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), atom("PageLabels"));
  const DabObj nums = DabDictGet(labels, atom("Nums"));
  std::string out;
  for (int32_t i = 0; i + 1 < DabArrayLength(nums); i += 2) {
    const DabObj label = DabArrayGet(nums, i + 1);
    const DabObj st = DabDictGet(label, atom("St"));
    const DabObj prefix = DabDictGet(label, atom("P"));
    int32_t len = 0;
    const char* bytes = DabObjGetType(prefix) == DAB_T_STRING ? DabStringValue(prefix, &len) : "";
    out += (out.empty() ? "" : " ") + std::to_string(DabIntegerValue(DabArrayGet(nums, i))) + ":" +
           DUAtomGetString(DabNameValue(DabDictGet(label, atom("S")))) + "/" +
           std::to_string(DabObjGetType(st) == DAB_T_INTEGER ? DabIntegerValue(st) : 1) + "/" +
           std::string(bytes, static_cast<size_t>(len));
  }
  return out;
}

bool qpdfChecks(const std::string& path)
{
  return runProgram({"qpdf", "--check", path}) == 0;
}

TEST(DdPageStructure, PageLabelsFollowTheirPagesThroughDeletesAndInserts)
{
  const std::string dir = makeScratchFolder("dd-labels");
  const std::string path = makePdf(dir + "/labels.pdf", std::vector<PageSpec>(10), kLabels);
  struct Case {
    const char* what;
    std::function<void(DDDoc)> edit;
    const char* ranges;
  } cases[] = {
      {"nothing", [](DDDoc) {}, "0:r/1/ 4:D/1/ 8:A/1/App-"},
      {"delete inside a range", [](DDDoc d) { DDDocDeletePages(d, 5, 6, nullptr, nullptr); },
       "0:r/1/ 4:D/1/ 6:A/1/App-"},
      {"delete the first pages", [](DDDoc d) { DDDocDeletePages(d, 0, 1, nullptr, nullptr); },
       "0:r/3/ 2:D/1/ 6:A/1/App-"},
      {"delete a range's first page", [](DDDoc d) { DDDocDeletePages(d, 4, 4, nullptr, nullptr); },
       "0:r/1/ 4:D/2/ 7:A/1/App-"},
      {"delete a whole range", [](DDDoc d) { DDDocDeletePages(d, 0, 3, nullptr, nullptr); },
       "0:D/1/ 4:A/1/App-"},
      {"delete across two ranges", [](DDDoc d) { DDDocDeletePages(d, 2, 5, nullptr, nullptr); },
       "0:r/1/ 2:D/3/ 4:A/1/App-"},
      {"delete the last pages", [](DDDoc d) { DDDocDeletePages(d, 8, 9, nullptr, nullptr); },
       "0:r/1/ 4:D/1/"},
      {"delete the very last page", [](DDDoc d) { DDDocDeletePages(d, 9, 9, nullptr, nullptr); },
       "0:r/1/ 4:D/1/ 8:A/1/App-"},
      {"insert after a range's last page",
       [](DDDoc d) { DDDocInsertPages(d, 3, d, 0, 2, 0, nullptr, nullptr, nullptr, nullptr); },
       "0:r/1/ 6:D/1/ 10:A/1/App-"},
      {"insert at the front",
       [](DDDoc d) {
         DDDocInsertPages(d, DD_BEFORE_FIRST_PAGE, d, 9, 1, 0, nullptr, nullptr, nullptr, nullptr);
       },
       "0:D/1/ 1:r/1/ 5:D/1/ 9:A/1/App-"},
      {"a new blank page inside a range",
       [](DDDoc d) {
         const _t_DUFixedRect box{0, FloatToDUFixed(792), FloatToDUFixed(612), 0};
         DDPageRelease(DDDocCreatePage(d, 5, &box));
       },
       "0:r/1/ 4:D/1/ 9:A/1/App-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DDDoc doc = openDoc(path);
    c.edit(doc);
    EXPECT_EQ(labelRanges(doc), c.ranges);
    const std::string out = dir + "/out.pdf";
    DUPathName target = DUPathFromPlatformPath(out.c_str());
    DDDocSave(doc, DD_SAVE_FULL | DD_SAVE_COPY, target, nullptr, nullptr, nullptr);
    DUFileSysReleasePath(nullptr, target);
    DDDocClose(doc);
    EXPECT_TRUE(qpdfChecks(out));
    DDDoc back = openDoc(out);
    EXPECT_EQ(labelRanges(back), c.ranges) << "as saved";
    DDDocClose(back);
  }
  // A tree of kids is read whole and written flat.
  const std::string kids = makePdf(dir + "/kids.pdf", std::vector<PageSpec>(6),
                                   "/PageLabels << /Kids [<< /Nums [0 << /S /r >>] >> "
                                   "<< /Nums [3 << /S /D /St 7 >>] >>] >>");
  DDDoc doc = openDoc(kids);
  DDDocDeletePages(doc, 3, 3, nullptr, nullptr);
  EXPECT_EQ(labelRanges(doc), "0:r/1/ 3:D/8/");
  DDDocClose(doc);
}

// Where every link of a saved file goes, read with MuPDF itself: the
// target page numbers of the links inside the document, -1 for a link
// whose target is no page of the file; other links (web addresses) are
// counted apart. Outline items likewise.
struct Targets {
  std::vector<std::vector<int>> links; // per page
  std::vector<int> outline;            // in reading order, -2 for no target
  int external = 0;
};

int targetPage(fz_context* ctx, pdf_document* doc, pdf_obj* item)
{
  pdf_obj* dest = pdf_dict_get(ctx, item, PDF_NAME(Dest));
  pdf_obj* action = pdf_dict_get(ctx, item, PDF_NAME(A));
  if (!dest && pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
    dest = pdf_dict_get(ctx, action, PDF_NAME(D));
  if (!dest)
    return -2;
  if (pdf_is_name(ctx, dest))
    dest = pdf_dict_get(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Dests"), dest);
  else if (pdf_is_string(ctx, dest))
    dest = pdf_lookup_name(ctx, doc, PDF_NAME(Dests), dest);
  if (pdf_is_dict(ctx, dest))
    dest = pdf_dict_get(ctx, dest, PDF_NAME(D));
  pdf_obj* page = pdf_array_get(ctx, dest, 0);
  return pdf_is_indirect(ctx, page) ? pdf_lookup_page_number(ctx, doc, page) : -1;
}

Targets readTargets(const std::string& path)
{
  Targets out;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  pdf_document* doc = pdf_open_document(ctx, path.c_str());
  for (int i = 0, n = pdf_count_pages(ctx, doc); i < n; ++i) {
    out.links.emplace_back();
    pdf_obj* annots = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, i), PDF_NAME(Annots));
    for (int k = 0; k < pdf_array_len(ctx, annots); ++k) {
      pdf_obj* a = pdf_array_get(ctx, annots, k);
      if (!pdf_name_eq(ctx, pdf_dict_get(ctx, a, PDF_NAME(Subtype)), PDF_NAME(Link)))
        continue;
      const int target = targetPage(ctx, doc, a);
      if (target == -2)
        ++out.external;
      else
        out.links.back().push_back(target);
    }
  }
  pdf_obj* outlines = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Outlines");
  for (pdf_obj* item = pdf_dict_get(ctx, outlines, PDF_NAME(First));
       item && out.outline.size() < 50; item = pdf_dict_get(ctx, item, PDF_NAME(Next)))
    out.outline.push_back(targetPage(ctx, doc, item));
  pdf_drop_document(ctx, doc);
  fz_drop_context(ctx);
  return out;
}

std::string saveCopy(DDDoc doc, const std::string& path)
{
  DUPathName target = DUPathFromPlatformPath(path.c_str());
  DDDocSave(doc, DD_SAVE_FULL | DD_SAVE_COPY, target, nullptr, nullptr, nullptr);
  DUFileSysReleasePath(nullptr, target);
  return path;
}

TEST(DdPageStructure, CopiedLinksAndOutlinesLeadOnlyToPagesOfTheResult)
{
  const std::string dir = makeScratchFolder("dd-links");
  DDDoc src = openDoc(makeLinkedPdf(dir + "/src.pdf"));
  const Targets original = readTargets(dir + "/src.pdf");
  ASSERT_EQ(original.links[1], (std::vector<int>{0, 3, 2, 0, 1, 2}));
  ASSERT_EQ(original.outline, (std::vector<int>{0, 2, 3}));
  struct Case {
    const char* what;
    int dstPages; // a blank document of these pages, 0 for a new one
    int32_t after;
    std::vector<std::pair<int32_t, int32_t>> runs; // (first, count), one call each
    uint16_t flags;
    std::vector<std::vector<int>> links; // per page of the result
    std::vector<int> outline;
  } cases[] = {
      // Source pages 0-1 land at 1-2 of a two-page document.
      {"insert two pages", 2, 0, {{0, 2}}, 0, {{}, {}, {1, 1, 2}, {}}, {}},
      {"extract every page with the outline",
       0,
       DD_LAST_PAGE,
       {{0, 4}},
       DD_INSERT_ALL,
       {{}, {0, 3, 2, 0, 1, 2}, {}, {}},
       {0, 2, 3}},
      {"extract pages 1-2 with the outline",
       0,
       DD_LAST_PAGE,
       {{1, 2}},
       DD_INSERT_ALL,
       {{1, 0, 1}, {}},
       {-2, 1, -2}},
      // Pages 1 and 3 by two calls, as a page list is extracted: the link
      // to page 3 finds it once the second call brings it, and the other
      // way round a link finds the page an earlier call brought.
      {"extract pages 1 and 3", 0, DD_LAST_PAGE, {{1, 1}, {3, 1}}, 0, {{0, 1}, {}}, {}},
      {"extract pages 3 and 1", 0, DD_LAST_PAGE, {{3, 1}, {1, 1}}, 0, {{}, {0, 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DDDoc dst = c.dstPages ? openDoc(makePdf(dir + "/dst.pdf", c.dstPages)) : DDDocCreate();
    for (const auto& [first, count] : c.runs)
      DDDocInsertPages(dst, c.after, src, first, count, c.flags, nullptr, nullptr, nullptr,
                       nullptr);
    const std::string out = saveCopy(dst, dir + "/out.pdf");
    DDDocClose(dst);
    EXPECT_TRUE(qpdfChecks(out));
    const Targets t = readTargets(out);
    EXPECT_EQ(t.links, c.links);
    EXPECT_EQ(t.external, 1) << "the web link stays";
    EXPECT_EQ(t.outline, c.outline);
  }
  DDDocClose(src);
}

} // namespace
