// Small hostile and damaged PDFs shared by the engine's and the program's
// suites: page trees that claim more pages than they hold, nesting far
// deeper than any real file, and pages whose objects cannot be read.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessarin::test {

class PdfWriter;

struct HostileFixture {
  std::string name;
  std::string bytes;
  int pages; // the pages the file really has
};

// One real page under a root /Count of 2^31-1, 10^7 and 10^6; one page
// whose dictionary, and one whose resource dictionary, holds an array
// nested 100,000 deep.
std::vector<HostileFixture> hostileFixtures();

// Structure a file may loop or nest past any real need, and sizes it may
// give past any real page, each on pages showing "Hello": an outline whose
// item leads back up, open outline items nested 20,000 deep, XMP nested
// 200,000 deep and one element with 100,000 attributes, a user unit, a
// media box and a zero box past the largest page, a thousand page-label
// ranges out of order keyed 0 with a start at the largest number, a form
// field whose /Parent and /Kids lead to each other, and page trees that
// lead back to themselves, to each other or name one node twice.
std::vector<HostileFixture> structureFixtures();

// Documents whose optional content, functions, images, forms or metadata
// claim sizes or work past any real page, each one page showing "Hello"
// (the words a reader finds): optional content without a default
// configuration, an /Order nested 100,000 deep through indirect arrays,
// 100,000 groups, a calculator function nested 100,000 deep, sampled
// functions of 10^9 and 10^10 samples and of 8 inputs, forms that each draw
// the next twice 40 deep, a JPX image whose codestream claims 2^31-1 pixels
// square (the dictionary says 10 x 10) and one of 65,535 x 65,535, and
// 100,000 /Info keys, 1,000,000 direct annotations and 100,000 form fields.
std::vector<HostileFixture> exhaustingFixtures();

// One page showing "Hello" under `count` annotations without appearances:
// squares held directly in /Annots, or text fields each an object of its own.
std::string manyAnnots(int count, bool fields);

// One page showing "Hello" whose /Annots holds `count` entries written by
// entry(writer, i) (a dictionary or a reference), with more page entries
// after the array; with indirectArray the array is an object of its own.
// catalogExtra goes into the catalog.
std::string pageOfAnnots(int count, const std::function<std::string(PdfWriter&, int)>& entry,
                         bool indirectArray = false, const std::string& catalogExtra = "");

// A page showing "Hello" whose open action goes into its embedded file
// "next" in the same window, and so on `depth` levels down to a last such
// page without one.
std::string goToEChain(int depth);

// Four pages as other readers count them: a 300 x 400 page, a page whose
// object is unreadable bytes, a US Letter page, and a reference to an
// object the file lacks. No node gives a box to inherit.
std::string damagedPagesPdf();

} // namespace tessarin::test
