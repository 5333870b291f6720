// A page's words as plain data: built once from structured text, then shared
// read-only by the document's cache and by the word finders holding it.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <vector>

namespace folvane::text {
struct WordList;

// Four corners in user space, ordered along the text direction.
struct Quad {
  float tlx, tly, trx, try_, blx, bly, brx, bry;
};

// One UTF-16 unit of a word.
struct Unit {
  char16_t code;
  uint8_t type;   // first byte of the character type (DD_CHAR_TYPE_IGNORE)
  uint16_t style; // index into WordList::styles
  Quad quad;
};
} // namespace folvane::text

struct _t_DDStyleRec {
  float size;
  float spaceWidth;
};

struct _t_DDWordRec {
  const folvane::text::WordList* list;
  uint32_t firstUnit;
  uint8_t length; // UTF-16 units, at most DD_WORD_MAX_UNITS
  uint16_t attr;
  int16_t writingMode;
  uint32_t firstQuad;
  uint16_t numQuads;
  int32_t index; // position in the list
};

namespace folvane::text {

struct WordList {
  DDDoc doc = nullptr;
  int pageObjNum = 0;
  // False for a list of the text alone: no quads, unit quads all zero.
  bool positions = true;
  std::vector<Unit> units;
  std::vector<_t_DDStyleRec> styles;
  std::vector<Quad> quads;
  std::vector<_t_DDWordRec> words;
  std::vector<DDWord> handles; // &words[i], handed out as the word array
};

} // namespace folvane::text
