// Looks into every block freed through operator delete (the test program
// replaces the global allocation functions) for a byte string.
#pragma once

#include <string>

namespace tessarin::test {

// While alive, counts the freed blocks that hold `needle`.
class FreedBlockWatch {
public:
  explicit FreedBlockWatch(std::string needle);
  ~FreedBlockWatch();
  FreedBlockWatch(const FreedBlockWatch&) = delete;
  FreedBlockWatch& operator=(const FreedBlockWatch&) = delete;
  int hits() const;

private:
  std::string needle_;
};

} // namespace tessarin::test
