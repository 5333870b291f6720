// The font list of a document: embedded, subset and substituted fonts in
// first-use order through pages, forms and appearances, also from a worker
// thread with its own engine context.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace tessarin::test;

namespace {

// Page 3 uses F1 (subset TrueType), F2 (Type0 subset, Identity-H) and form
// 6, which uses F3 (embedded Type1, custom encoding); the annotation's
// appearance uses F4 (non-embedded Arial) and F1 again. Page 4 uses F5
// (Helvetica) and F1.
std::string fontsPdf()
{
  // Objects are numbered in the order they are added, and the bodies refer to each other by fixed
  // numbers, so the order of these calls must not change. Pages are 3 and 4, the form is 6, the
  // appearance 8, the fonts 10 to 15 and their descriptors 16 to 19.
  PdfWriter w;
  const int catalog = w.add("<< /Type /Catalog /Pages 2 0 R >>");
  w.add("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R /Resources "
        "<< /Font << /F1 10 0 R /F2 11 0 R >> /XObject << /X1 6 0 R >> >> /Annots [7 0 R] >>");
  w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R /Resources "
        "<< /Font << /F5 15 0 R /F1 10 0 R >> >> >>");
  // Both pages share this empty content stream, so no text is ever drawn and the fonts can only be
  // found through the resource dictionaries.
  w.addStream("", "");
  // The form lists itself as /Self, so a walk that follows nested forms has to notice what it has
  // already visited or it would not end.
  w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F3 12 0 "
              "R >> /XObject << /Self 6 0 R >> >>",
              "");
  w.add("<< /Type /Annot /Subtype /FreeText /Rect [0 0 10 10] /AP << /N 8 0 R >> >>");
  w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F4 13 0 "
              "R /F1 10 0 R >> >>",
              "");
  w.addStream("", "not really a font"); // 9: font program stand-in
  w.add("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Minion /Encoding /WinAnsiEncoding "
        "/FontDescriptor 16 0 R >>");
  w.add("<< /Type /Font /Subtype /Type0 /BaseFont /QRSTUV+Kozuka /Encoding /Identity-H "
        "/DescendantFonts [14 0 R] >>");
  w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Frutiger-Roman /Encoding << /Differences "
        "[32 /space] >> /FontDescriptor 17 0 R >>");
  w.add("<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /FirstChar 32 /LastChar 32 "
        "/Widths [278] /FontDescriptor 18 0 R >>");
  w.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /QRSTUV+Kozuka /CIDSystemInfo "
        "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 19 0 R >>");
  w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // The part common to the four descriptors. Only 18, for Arial, gets no /FontFile entry added
  // below, which is what makes that font non-embedded.
  const std::string desc = "/Type /FontDescriptor /Flags 32 /FontBBox [0 0 1000 1000] "
                           "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 ";
  w.add("<< " + desc + "/FontName /ABCDEF+Minion /FontFile2 9 0 R >>");
  w.add("<< " + desc + "/FontName /Frutiger-Roman /FontFile3 9 0 R >>");
  w.add("<< " + desc + "/FontName /Arial,Bold >>");
  w.add("<< " + desc + "/FontName /QRSTUV+Kozuka /FontFile2 9 0 R >>");
  const std::string path = makeScratchFolder("fonts") + "/fonts.pdf";
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// One font reference copied into plain strings, so rows can be compared after the library's array
// is freed and after a worker thread has ended.
struct Row {
  int object;
  std::string name, type, encoding, actual;
  bool embedded;
};

// Answers "-" for the null atom or a missing string, which keeps "no value" apart from an empty
// string and never builds a std::string from null.
std::string atomText(DUAtom a)
{
  const char* s = DUAtomGetString(a);
  return a == DU_ATOM_NULL || !s ? "-" : s;
}

std::vector<Row> fontRows(DDDoc doc)
{
  // Starting at -1 means the loop below runs zero times if the call leaves the count untouched.
  int32_t count = -1;
  _t_DDFontRef* refs = DDDocGetFontReference(doc, &count, nullptr, nullptr, nullptr, nullptr);
  std::vector<Row> rows;
  for (int i = 0; i < count; ++i) {
    const _t_DDFontRef& r = refs[i];
    // A reference without an actualType counts as embedded; a substituted font has one.
    rows.push_back({DabObjGetID(DDFontGetDabObj(r.font)), atomText(r.name), atomText(r.type),
                    atomText(r.encoding), atomText(r.actualFont), r.actualType == DU_ATOM_NULL});
  }
  DUfree(refs);
  return rows;
}

// Checks order as well as content. F1 is reachable from both pages and the appearance but is
// expected once, and the Type0 font appears as object 11 with the type of its descendant 14, which
// gets no row of its own.
void expectRows(const std::vector<Row>& rows)
{
  const std::vector<Row> want = {
      {10, "ABCDEF+Minion", "TrueType", "WinAnsiEncoding", "Embedded Subset", true},
      {11, "QRSTUV+Kozuka", "CIDFontType2", "Identity-H", "Embedded Subset", true},
      {12, "Frutiger-Roman", "Type1", "Custom", "Embedded", true},
      {13, "Arial,Bold", "TrueType", "-", "", false},
      {15, "Helvetica", "Type1", "-", "", false},
  };
  // The fatal check leaves this helper on a size mismatch, so the loop never indexes past the end
  // of the shorter list.
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rows[i].object, want[i].object) << i;
    EXPECT_EQ(rows[i].name, want[i].name) << i;
    EXPECT_EQ(rows[i].type, want[i].type) << i;
    EXPECT_EQ(rows[i].encoding, want[i].encoding) << i;
    EXPECT_EQ(rows[i].embedded, want[i].embedded) << i;
    if (want[i].embedded) {
      EXPECT_EQ(rows[i].actual, want[i].actual) << i;
    } else {
      // The face MuPDF substitutes: named, and not claiming to be embedded.
      EXPECT_NE(rows[i].actual, "-") << i;
      EXPECT_EQ(rows[i].actual.find("Embedded"), std::string::npos) << i;
    }
  }
}

TEST(FontsRefs, EmbeddedSubsetAndSubstitutedFontsInFirstUseOrder)
{
  DDDoc doc = openDoc(fontsPdf());
  expectRows(fontRows(doc));
  DDDocClose(doc);

  DDDoc blank = openDoc(makePdf(makeScratchFolder("fonts-none") + "/doc.pdf",
                                {PageSpec{612, 792, 0, "", "0 0 1 1 re f"}}));
  int32_t count = -1;
  _t_DDFontRef* none = DDDocGetFontReference(blank, &count, nullptr, nullptr, nullptr, nullptr);
  // makePdf's pages carry Helvetica in their resources even when unused.
  EXPECT_EQ(count, 1);
  DUfree(none);
  DDDocClose(blank);
}

TEST(FontsRefs, WorkerThreadsWithTheirOwnContexts)
{
  // Opened on the main thread and shared by the workers; it is closed only after every thread has
  // been joined.
  DDDoc doc = openDoc(fontsPdf());
  // Two workers read the same document at the same time, each many times.
  constexpr int kWorkers = 2, kRounds = 20;
  // Each worker writes only its own slot of rows and codes, so neither array needs a lock.
  std::vector<Row> rows[kWorkers];
  DUErrorCode codes[kWorkers] = {};
  std::atomic<int> started{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([&, w] {
      DUExceptionMgrCreate(nullptr);
      ++started;
      // Holds each worker until both have created their context, so that their reads overlap
      // instead of running one after the other.
      while (started.load() < kWorkers)
        std::this_thread::yield();
      // An exception that left the thread function would terminate the whole process, so the code
      // is kept for the main thread to check. The context is released on this path too.
      try {
        for (int round = 0; round < kRounds; ++round)
          rows[w] = fontRows(doc);
      } catch (const folvane::EngineError& e) {
        codes[w] = e.code();
      }
      DUExceptionMgrRelease(nullptr);
    });
  for (std::thread& worker : workers)
    worker.join();
  for (int w = 0; w < kWorkers; ++w) {
    EXPECT_EQ(codes[w], 0) << "worker " << w;
    expectRows(rows[w]);
  }
  DUErrorCode code = 0;

  // Without its own context a thread is refused.
  std::thread bare([&] {
    int32_t n = 0;
    code = raisedCode([&] { DDDocGetFontReference(doc, &n, nullptr, nullptr, nullptr, nullptr); });
  });
  // The join comes before the check because the thread writes to code, and before the close
  // because it uses the document.
  bare.join();
  EXPECT_EQ(code, DU_ERR_NOT_INITIALISED);
  DDDocClose(doc);
}

} // namespace
