// Name trees over MuPDF objects: byte keys, bounded walks, sorted inserts
// with /Limits kept up to date. MuPDF's own name-tree calls neither edit nor
// compare raw bytes, so the engine walks the nodes itself.
//
// The caller holds the document lock. Walks are iterative (no recursion);
// a node met twice is skipped, a tree deeper than the structure depth raises
// 0x40010005.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

struct fz_context;
struct pdf_document;
struct pdf_obj;

namespace folvane::names {

class LeafOrder;

// A pair found in a leaf.
struct Location {
  std::vector<pdf_obj*> path; // root first, the leaf last (borrowed)
  pdf_obj* names = nullptr;   // the leaf's /Names array
  int index = -1;             // position of the key in that array (even)
};

// Whether the root is a dictionary (never raises).
bool isTree(fz_context* ctx, pdf_obj* root);
// Finds the pair of key; false when absent. Leaves that order knows sorted
// are bisected, others scanned (order may be null: all are scanned).
bool find(fz_context* ctx, pdf_obj* root, std::string_view key, Location* out,
          LeafOrder* order = nullptr);
// Every pair in tree order (borrowed objects).
std::vector<std::pair<pdf_obj*, pdf_obj*>> pairs(fz_context* ctx, pdf_obj* root);
// Inserts or replaces; the key is stored as a new string of its bytes.
void put(fz_context* ctx, pdf_document* doc, pdf_obj* root, std::string_view key, pdf_obj* value,
         LeafOrder* order = nullptr);
// Removes the pair; false when absent.
bool remove(fz_context* ctx, pdf_obj* root, std::string_view key, LeafOrder* order = nullptr);

} // namespace folvane::names
