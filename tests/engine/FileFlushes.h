// Counts the flushes to disk the program asks for (the test program
// replaces fsync with a counting one that calls the system's).
#pragma once

namespace tessarin::test {

// While alive, counts the fsync calls made.
class FlushWatch {
public:
  FlushWatch();
  ~FlushWatch();
  FlushWatch(const FlushWatch&) = delete;
  FlushWatch& operator=(const FlushWatch&) = delete;
  int count() const;
};

} // namespace tessarin::test
