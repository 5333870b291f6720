// How far the engine follows nested document structure: arrays and
// dictionaries inside one another, tree levels, chains of references and
// /Parent links. Walks that recurse stop there, so a hostile file cannot
// exhaust the stack; walks that loop use it to give up on cycles. Structure
// deeper than this is treated as damaged. MuPDF itself refuses an object
// nested a little deeper (its error frames run out), so what it loads the
// engine can walk.
#pragma once

namespace folvane::core {

constexpr int kMaxStructureDepth = 200;

} // namespace folvane::core
