// Word quads of one page: each kept word's character quads grouped into
// straight runs, with a gap quad after the last character that reaches the
// next word when the two are joined, and the words that end each line.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct YSWordQuad {
  // nNumChar character quads, then the gap quad.
  std::vector<_t_DUFixedQuad> quadChar;
  // Engine character index of each quad; the last entry is the word's length.
  std::vector<int32_t> pnCharIndex;
  int32_t nNumChar = 0;
  // First quad of each run; entry nNumQuad is nNumChar + 1.
  std::vector<int32_t> pnQuadIndex;
  int32_t nNumQuad = 0;
  DUFixed fontWidth = 0;
  DUFixed fontHeight = 0;
  bool bConnectNext = false;
  // The engine's writing mode of the word: 1 vertical.
  int16_t writingMode = 0;
};

// Owns its working selection.
class YSPageQuad {
public:
  YSPageQuad() = default;
  YSPageQuad(const YSPageQuad&) = delete;
  YSPageQuad& operator=(const YSPageQuad&) = delete;
  ~YSPageQuad() { setTextSel(nullptr); }

  int32_t wordCount() const { return int32_t(wordQuads.size()); }
  int32_t lineCount() const { return int32_t(lineBreaks.size()); }
  DDTextSelect textSel() const { return textSel_; }
  // Destroys the previous selection.
  void setTextSel(DDTextSelect sel);

  std::vector<YSWordQuad> wordQuads;
  // Per line, the index in wordQuads of its last word (-1 when every word
  // up to it was dropped).
  std::vector<int32_t> lineBreaks;
  int32_t pageNum = -1;

private:
  DDTextSelect textSel_ = nullptr;
};

// One engine word as the builder reads it: attributes, the first
// character's font width and size, and each character's quad if it has one.
struct YSRawWord {
  uint16_t attr = 0;
  int16_t writingMode = 0;
  DUFixed fontWidth = 0;
  DUFixed fontHeight = 0;
  std::vector<std::optional<_t_DUFixedQuad>> chars;
};

// Never fails: a page without words, or an engine error, gives empty lists.
std::unique_ptr<YSPageQuad> GetPageWordQuad(DDWordFinder finder, int32_t page);
// The geometry step of GetPageWordQuad over words already read.
std::unique_ptr<YSPageQuad> YSBuildPageQuad(int32_t page, const std::vector<YSRawWord>& words);

bool IsSameLine(_t_DUFixedPoint a, _t_DUFixedPoint b, _t_DUFixedPoint c);
// q2 lies on the line of q1 (top corners and bottom corners).
bool IsQuadConnect(const _t_DUFixedQuad& q1, const _t_DUFixedQuad& q2);
DUFixed FixedPointDistance(_t_DUFixedPoint a, _t_DUFixedPoint b);
DVRect QuadToBox(const _t_DVPoint points[4]);
// P lies strictly on the top-left corner's side of the quad's centre line
// (the first half in reading direction); never for a zero-width quad.
bool IsPointLeftOfQuad(_t_DUFixedPoint p, const _t_DUFixedQuad& q);
// The quad of run g of a word: from its first character's left edge to the
// right edge of quad end-1.
_t_DUFixedQuad YSRunQuad(const YSWordQuad& word, int32_t first, int32_t end);
