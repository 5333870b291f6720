// Libraries only some commands need (XML parsing, printing) are loaded the
// first time one of them runs: mapping them and what they bring at launch
// delays every start by tens of milliseconds.
#pragma once

// The address of symbol in the shared library named library, loaded on the
// first call and kept for the life of the process. A name without a slash
// is found the way the dynamic linker finds the program's own libraries.
// Null when the library or the symbol cannot be found.
void* LazyLibrarySymbol(const char* library, const char* symbol);

// The symbol as a function pointer of the type of target.
template <typename Fn> bool LazyLibraryResolve(const char* library, const char* symbol, Fn& target)
{
  target = reinterpret_cast<Fn>(LazyLibrarySymbol(library, symbol));
  return target != nullptr;
}
