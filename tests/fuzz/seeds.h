// Seed PDFs for the fuzz smoke test and the mutations made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessarin::fuzz {

// A few small, valid PDFs that reach different parts of the engine: text
// with two columns and hyphens, graphics and images, an inherited page tree
// with annotations, an incremental update.
std::vector<std::string> seedPdfs();

// Fixed bad inputs: empty, not a PDF, truncated, a cyclic page tree.
std::vector<std::string> badInputs();

// A deterministic mutation of a seed: byte flips, truncations, inserted
// garbage, deleted or repeated chunks, changed digits.
std::string mutate(const std::string& seed, uint32_t variant);

} // namespace tessarin::fuzz
