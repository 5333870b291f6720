// Programming errors of the print layout stop the program, in every build.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void PrintCheck(bool ok, const char* what)
{
  if (ok)
    return;
  std::fprintf(stderr, "print layout: %s\n", what);
  std::abort();
}
