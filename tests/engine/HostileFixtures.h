// Small hostile and damaged PDFs shared by the engine's and the program's
// suites: page trees that claim more pages than they hold, nesting far
// deeper than any real file, and pages whose objects cannot be read.
#pragma once

#include <string>
#include <vector>

namespace tessarin::test {

struct HostileFixture {
  std::string name;
  std::string bytes;
  int pages; // the pages the file really has
};

// One real page under a root /Count of 2^31-1, 10^7 and 10^6; one page
// whose dictionary, and one whose resource dictionary, holds an array
// nested 100,000 deep.
std::vector<HostileFixture> hostileFixtures();

// Four pages as other readers count them: a 300 x 400 page, a page whose
// object is unreadable bytes, a US Letter page, and a reference to an
// object the file lacks. No node gives a box to inherit.
std::string damagedPagesPdf();

} // namespace tessarin::test
