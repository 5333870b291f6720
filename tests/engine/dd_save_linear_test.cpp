// Whole-file saves laid out for fast web view, as other readers see them
// (qpdf's linearization check, poppler, Ghostscript): one page, many pages
// sharing fonts and images with an outline, links, a form and an
// attachment, a page tree whose nodes hold the pages' attributes; and the
// documents written without the layout, which the saved document tells.
#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "SaveFixtures.h"

#include <folvane/ddsave.h>
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// The encrypted case of the second test passes these same flags and expects no layout, so there
// the document decides, and not the request.
constexpr uint16_t kLinearSave = DD_SAVE_FULL | DD_SAVE_LINEARIZE | DD_SAVE_COLLECT_GARBAGE;

std::string ref(int n)
{
  // The generation is fixed at 0, so n has to be the number of an object that PdfWriter wrote with
  // generation 0.
  return std::to_string(n) + " 0 R";
}

std::string pageText(int i)
{
  // The index counts from 0 and the printed number from 1: i = 11 gives "Sheet 12 of the set",
  // which the tests look for. /F1 has to be in the page's resources, or in those it inherits.
  return "BT /F1 18 Tf 72 300 Td (Sheet " + std::to_string(i + 1) + " of the set) Tj ET";
}

// Twelve pages over one shared font and one shared image, every third page
// with an image of its own, a link on each page, an outline shown at open,
// a text field on page 2 and an attached file.
std::string makeSharedPdf(const std::string& path)
{
  constexpr int kPages = 12;
  PdfWriter w;
  // Objects that refer to each other need their numbers before their bodies exist, so these are
  // reserved here and filled by w.set() further down. The catalog comes last, when the objects it
  // names are known.
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int outlines = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int logo = w.addNoiseImage(24, 7);
  std::vector<int> pages;
  // The page numbers are taken up front because a link points to the page after its own, whose
  // body is not written yet.
  for (int i = 0; i < kPages; ++i)
    pages.push_back(w.reserve());
  const int field = w.reserve();
  std::string kids;
  for (int i = 0; i < kPages; ++i) {
    std::string xobjects = "/Logo " + ref(logo);
    std::string content = pageText(i) + " q 24 0 0 24 72 72 cm /Logo Do Q";
    // True for i = 2, 5, 8 and 11, so four pages carry an object that no other page uses, beside
    // the font and logo that all twelve share. The last argument of addNoiseImage differs for
    // each: 102, 105, 108 and 111.
    if (i % 3 == 2) {
      xobjects += " /Own " + ref(w.addNoiseImage(16, uint32_t(100 + i)));
      content += " q 16 0 0 16 120 72 cm /Own Do Q";
    }
    // Links go to the following page, and the remainder brings the last one round: for i = 11, (11
    // + 1) % 12 is 0, the first page.
    std::string annots = ref(w.add("<< /Type /Annot /Subtype /Link /Rect [72 600 200 620] "
                                   "/Border [0 0 0] /Dest [" +
                                   ref(pages[size_t((i + 1) % kPages)]) + " /Fit] >>"));
    // Index 1 is page 2. The widget's own /P entry below names the same page, and the two have to
    // agree.
    if (i == 1)
      annots += " " + ref(field);
    w.set(pages[size_t(i)], "<< /Type /Page /Parent " + ref(tree) +
                                " /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + ref(font) +
                                " >> /XObject << " + xobjects + " >> >> /Contents " +
                                ref(w.addStream("", content)) + " /Annots [" + annots + "] >>");
    kids += ref(pages[size_t(i)]) + " ";
  }
  // A form XObject brings its own resources, so the font is named here again. The text drawn is
  // the same as the field's /V, which keeps what a reader shows equal to the stored value.
  const int appearance = w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 200 20] "
                                     "/Resources << /Font << /F1 " +
                                         ref(font) + " >> >>",
                                     "/Tx BMC BT /F1 10 Tf 2 6 Td (Filled in) Tj ET EMC");
  w.set(field, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (applicant) /V (Filled in) /Rect "
               "[72 500 272 520] /F 4 /DA (/F1 10 Tf 0 g) /P " +
                   ref(pages[1]) + " /AP << /N " + ref(appearance) + " >> >>");
  // The two items name each other through /Next and /Prev, so one number has to exist first. The
  // second is reserved, the first written in full.
  const int item2 = w.reserve();
  const int item1 = w.add("<< /Title (Opening) /Parent " + ref(outlines) + " /Dest [" +
                          ref(pages[0]) + " /Fit] /Next " + ref(item2) + " >>");
  w.set(item2, "<< /Title (Closing) /Parent " + ref(outlines) + " /Dest [" +
                   ref(pages[kPages - 1]) + " /Fit] /Prev " + ref(item1) + " >>");
  w.set(outlines,
        "<< /Type /Outlines /First " + ref(item1) + " /Last " + ref(item2) + " /Count 2 >>");
  // The stream is reached from the catalog only through the file specification and the
  // /EmbeddedFiles name tree. A save that collects garbage keeps it only if it follows that chain.
  const int file = w.addStream("/Type /EmbeddedFile", "attached notes\n");
  const int spec =
      w.add("<< /Type /Filespec /F (notes.txt) /UF (notes.txt) /EF << /F " + ref(file) + " >> >>");
  w.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  // An outline shown at open belongs with the first page's objects in a linearized file, and
  // otherwise with the rest. This document and makeInheritingPdf() cover the two placements.
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " /Outlines " + ref(outlines) +
                     " /PageMode /UseOutlines /AcroForm << /Fields [" + ref(field) +
                     "] /DA (/F1 10 Tf 0 g) >> /Names << /EmbeddedFiles << /Names [(notes.txt) " +
                     ref(spec) + "] >> >> >>");
  const int info = w.add("<< /Title (Shared parts) >>");
  writeFileBytes(path, w.finish(catalog, "/Info " + ref(info)));
  return path;
}

// Seven pages under two levels of nodes that hold their resources, boxes
// and rotation; one page overrides the box it would inherit. Its outline is
// not shown at open.
std::string makeInheritingPdf(const std::string& path)
{
  PdfWriter w;
  const int catalog = w.reserve();
  const int top = w.reserve();
  const int left = w.reserve();
  const int right = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  std::vector<int> pages;
  // Does two things for each page: appends its number to the shared pages vector and returns the
  // text for the parent's /Kids. The pages get no resources or rotation of their own, and only
  // index 5 takes extra.
  auto pagesUnder = [&](int parent, int from, int count, const std::string& extra) {
    std::string kids;
    for (int i = from; i < from + count; ++i)
      kids += ref(pages.emplace_back(w.add("<< /Type /Page /Parent " + ref(parent) + " /Contents " +
                                           ref(w.addStream("", pageText(i))) +
                                           (i == 5 ? extra : "") + " >>"))) +
              " ";
    return kids;
  };
  // The left call has to come first, since both append to pages: left takes indexes 0 to 2 and
  // right 3 to 6, in reading order. Index 5 falls under right, so only that call passes a box.
  const std::string leftKids = pagesUnder(left, 0, 3, "");
  const std::string rightKids = pagesUnder(right, 3, 4, " /MediaBox [0 0 300 400]");
  // There is no /MediaBox here, so these three pages take 612 by 792 from the top node, two levels
  // up, and their rotation from this one.
  w.set(left,
        "<< /Type /Pages /Parent " + ref(top) + " /Kids [" + leftKids + "] /Count 3 /Rotate 90 >>");
  // This box replaces the top node's for the pages below. The crop box leaves 490 - 10 = 480
  // points each way, the "480 x 480" that the test expects to see.
  w.set(right, "<< /Type /Pages /Parent " + ref(top) + " /Kids [" + rightKids +
                   "] /Count 4 /MediaBox [0 0 500 500] /CropBox [10 10 490 490] >>");
  w.set(top, "<< /Type /Pages /Kids [" + ref(left) + " " + ref(right) +
                 "] /Count 7 /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + ref(font) +
                 " >> >> >>");
  const int outlines = w.reserve();
  // With a single item, /First and /Last are the same object. Its target, pages[4], is the fifth
  // page and the second one under right.
  const int item = w.add("<< /Title (Second half) /Parent " + ref(outlines) + " /Dest [" +
                         ref(pages[4]) + " /Fit] >>");
  w.set(outlines,
        "<< /Type /Outlines /First " + ref(item) + " /Last " + ref(item) + " /Count 1 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(top) + " /Outlines " + ref(outlines) + " >>");
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// The values after `label` on each line of a program's output.
std::vector<std::string> fieldValues(const std::string& text, const std::string& label)
{
  std::vector<std::string> values;
  // The label goes into the pattern unescaped, so callers can pass expressions such as "Page
  // +[0-9]+ size:". It must not hold a capturing group, which would shift the value away from
  // group 2. A line "Pages:   12" gives "12", and no matching line gives an empty vector.
  const std::regex line("(^|\\n)" + label + "\\s*([^\\n]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it)
    values.push_back((*it)[2]);
  return values;
}

// What other readers tell of a document: pages with their sizes and
// rotation, text, outline titles, annotation kinds, fields, attachments.
std::string description(const std::string& path)
{
  // The result is compared as one string before and after a save, so it takes only what a save
  // must keep. Lines such as "Optimized:", which are meant to change, are left out. The range up
  // to 99 takes in the largest document here, with 12 pages.
  const std::string info = programOutput({"pdfinfo", "-f", "1", "-l", "99", path});
  std::string d;
  for (const char* label : {"Pages:", "Page +[0-9]+ size:", "Page +[0-9]+ rot:"})
    for (const std::string& v : fieldValues(info, label))
      d += std::string(label) + " " + v + "\n";
  d += programOutput({"pdftotext", path, "-"});
  // Only the quoted titles, names and values are picked from the JSON. Object numbers in it may
  // differ after a save and would break the comparison.
  const std::string json = programOutput(
      {"qpdf", "--json", "--json-key=outlines", "--json-key=acroform", "--json-key=pages", path});
  for (const char* key :
       {"\"title\": \"[^\"]*\"", "\"fullname\": \"[^\"]*\"", "\"value\": \"[^\"]*\""}) {
    const std::regex re(key);
    for (auto it = std::sregex_iterator(json.begin(), json.end(), re); it != std::sregex_iterator();
         ++it)
      d += it->str() + "\n";
  }
  // Uncompressed output without object streams leaves the dictionaries as plain text, so a
  // substring search can count annotations. The counts do not depend on where the objects lie in
  // the file.
  const std::string objects =
      programOutput({"qpdf", "--qdf", "--object-streams=disable", path, "-"});
  for (const std::string kind : {"/Subtype /Link", "/Subtype /Widget"}) {
    size_t n = 0;
    for (size_t at = objects.find(kind); at != std::string::npos; at = objects.find(kind, at + 1))
      ++n;
    d += kind + " annotations: " + std::to_string(n) + "\n";
  }
  d += programOutput({"pdfdetach", "-list", path});
  return d;
}

int pagesDrawnByPoppler(const std::string& path, const std::string& folder)
{
  // pdftoppm writes one image per page, named after this stem, and the files with that prefix are
  // counted. The folder must hold none from an earlier call. At 12 dpi a page 612 points wide is
  // 102 pixels across. A failed run gives -1, which equals no page count.
  const std::string stem = folder + "/drawn";
  if (runProgram({"pdftoppm", "-r", "12", "-png", path, stem}) != 0)
    return -1;
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    n += e.path().filename().string().rfind("drawn", 0) == 0 ? 1 : 0;
  return n;
}

TEST(DdSaveLinear, SaveAsLaysOutEveryKindOfDocumentSoOtherReadersSeeItLinearizedAndWhole)
{
  struct Case {
    const char* name;
    int pages;
    // A plain function pointer, so a lambda used here cannot capture anything.
    std::string (*make)(const std::string& path);
    std::vector<std::string> shows; // in what the readers tell, before and after
  };
  const Case cases[] = {
      {"one page", 1, [](const std::string& p) { return makePdf(p, 1); }, {"Page 1"}},
      {"pages sharing fonts and images, with outline, links, form and attachment",
       12,
       makeSharedPdf,
       {"Sheet 12 of", "\"title\": \"Closing\"", "\"fullname\": \"applicant\"",
        "/Subtype /Link annotations: 12", "/Subtype /Widget annotations: 1", "1: notes.txt"}},
      {"a page tree whose nodes hold the pages' attributes",
       7,
       makeInheritingPdf,
       {"rot: 90", "size: 300 x 400", "size: 480 x 480", "Sheet 7 of",
        "\"title\": \"Second half\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeScratchFolder("dd-linear");
    const std::string path = c.make(dir + "/source.pdf");
    // The source is checked for the expected strings before it is saved. Without that, two
    // descriptions that both lack the outline or the field would still compare equal.
    const std::string before = description(path);
    ASSERT_NE(before.find("Pages: " + std::to_string(c.pages)), std::string::npos) << before;
    for (const std::string& s : c.shows)
      ASSERT_NE(before.find(s), std::string::npos) << s << " in " << before;

    DDDoc doc = openDoc(path);
    const std::string out = dir + "/saved.pdf";
    saveDoc(doc, kLinearSave, out);
    // Asked of the handle that was saved, without opening the file again, so the document itself
    // has to know how it was written.
    EXPECT_EQ(DDDocIsOptimizedDoc(doc), 1);
    EXPECT_EQ(DDDocGetNumPages(doc), c.pages);
    DDDocClose(doc);

    // The report is checked as well as the exit status, so a warning fails the test too.
    const std::string check = programOutput({"qpdf", "--check-linearization", out});
    EXPECT_NE(check.find("no linearization errors"), std::string::npos) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    EXPECT_EQ(runProgram({"qpdf", "--check-linearization", out}), 0);
    EXPECT_EQ(runProgram({"qpdf", "--check", out}), 0);
    EXPECT_EQ(fieldValues(programOutput({"pdfinfo", out}), "Optimized:"),
              std::vector<std::string>{"yes"});
    EXPECT_EQ(pagesDrawnByPoppler(out, dir), c.pages);
    // The nullpage device runs through the pages without writing output, so this asks only whether
    // Ghostscript can read them.
    EXPECT_EQ(runProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", out}),
              0);
    EXPECT_EQ(description(out), before);
    EXPECT_TRUE(tempFilesIn(dir).empty());
  }
}

TEST(DdSaveLinear, DocumentsThatAreNotLaidOutSaySoAndStayWhole)
{
  struct Case {
    const char* name;
    uint16_t flags;
    bool encrypted;
  };
  const Case cases[] = {
      {"a save that does not ask for it", DD_SAVE_FULL, false},
      {"an encrypted document", kLinearSave, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeScratchFolder("dd-linear-not");
    std::string path = makeSharedPdf(dir + "/plain.pdf");
    if (c.encrypted) {
      // The test stops here on failure, since path would otherwise go on to name a file that was
      // not made.
      ASSERT_TRUE(encryptWithQpdf(path, dir + "/locked.pdf", "", "owner", 128, true));
      path = dir + "/locked.pdf";
    }
    DDDoc doc = openDoc(path);
    const std::string out = dir + "/saved.pdf";
    saveDoc(doc, c.flags, out);
    EXPECT_EQ(DDDocIsOptimizedDoc(doc), 0);
    DDDocClose(doc);
    EXPECT_EQ(fieldValues(programOutput({"pdfinfo", out}), "Optimized:"),
              std::vector<std::string>{"no"});
    EXPECT_EQ(runProgram({"qpdf", "--check", out}), 0);
    EXPECT_EQ(pagesDrawnByPoppler(out, dir), 12);
    // at(0) throws when pdfinfo prints no such line, which fails the test instead of reading past
    // an empty vector.
    const std::string encryptedLine =
        fieldValues(programOutput({"pdfinfo", out}), "Encrypted:").at(0);
    // Only the start is compared, because pdfinfo puts the permissions after "yes". The encrypted
    // document has to stay encrypted, not lose its protection in exchange for the layout.
    EXPECT_EQ(encryptedLine.rfind("yes", 0) == 0, c.encrypted) << encryptedLine;
  }
}

} // namespace
