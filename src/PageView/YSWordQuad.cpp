/*
 * Reads the visible words of a page from the engine's word finder and turns them into quads that
 * selection code can walk. Reading fills plain records first, so the geometry pass touches no
 * engine object and works on words from any source. That pass first drops words without a
 * character quad, then links each kept word to its successor and cuts it into straight runs. The
 * remaining functions are the fixed-point geometry tests behind those decisions, plus helpers for
 * boxes, hit sides and run outlines.
 */
#include "PageView/YSWordQuad.h"

#include "Common/EngineFrame.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <cmath>

namespace {

// DUFixed is 16.16 fixed point, so 0x18000 becomes 1.5.
float toFloat(DUFixed f)
{
  return float(f) / 65536.0f;
}

_t_DUFixedPoint add(_t_DUFixedPoint a, _t_DUFixedPoint b)
{
  return {a.h + b.h, a.v + b.v};
}

// Reads the page's visible words; an engine error leaves what was read.
std::vector<YSRawWord> readWords(DDWordFinder finder, int32_t page)
{
  std::vector<YSRawWord> out;
  if (!finder || page < 0)
    return out;
  // Set only once the acquire call has returned, so an error raised later in the loop still leads
  // to the release below, while a failed acquire does not.
  bool acquired = false;
  CallInEngineFrame([&] {
    DDWord* words = nullptr;
    int32_t count = 0;
    DDWordFinderAcquireVisibleWordList(finder, page, nullptr, &words, nullptr, nullptr, &count);
    acquired = true;
    out.reserve(std::size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
      DDWord word = DDWordFinderGetNthWord(finder, i);
      YSRawWord raw;
      raw.attr = DDWordGetAttr(word);
      raw.writingMode = DDWordGetWritingMode(word);
      const int length = DDWordGetLength(word);
      // The style is taken from character 0, which an empty word lacks; its font sizes stay 0.
      if (length > 0) {
        DDStyle style = DDWordGetNthCharStyle(finder, word, 0);
        raw.fontWidth = DDStyleGetFontWidth(style);
        raw.fontHeight = DDStyleGetFontSize(style);
      }
      raw.chars.reserve(std::size_t(length));
      for (int c = 0; c < length; ++c) {
        _t_DUFixedQuad q{};
        if (DDWordGetCharQuad(word, c, &q))
          raw.chars.emplace_back(q);
        else
          raw.chars.emplace_back(std::nullopt);
      }
      out.push_back(std::move(raw));
    }
  });
  if (acquired)
    CallInEngineFrame([&] { DDWordFinderReleaseWordList(finder, page); });
  return out;
}

} // namespace

// The page quad owns the handle it is given. Passing the current one again must change nothing,
// since destroying it would leave a dead handle stored.
void YSPageQuad::setTextSel(DDTextSelect sel)
{
  if (textSel_ == sel)
    return;
  if (textSel_) {
    DDTextSelect old = textSel_;
    CallInEngineFrame([&] { DDTextSelectDestroy(old); });
  }
  textSel_ = sel;
}

std::unique_ptr<YSPageQuad> GetPageWordQuad(DDWordFinder finder, int32_t page)
{
  return YSBuildPageQuad(page, readWords(finder, page));
}

std::unique_ptr<YSPageQuad> YSBuildPageQuad(int32_t page, const std::vector<YSRawWord>& words)
{
  auto pageQuad = std::make_unique<YSPageQuad>();
  pageQuad->pageNum = page;
  for (const YSRawWord& raw : words) {
    YSWordQuad word;
    const int32_t length = int32_t(raw.chars.size());
    // The extra slot is for the gap quad here and for the closing index in the next vector.
    word.quadChar.reserve(std::size_t(length) + 1);
    word.pnCharIndex.reserve(std::size_t(length) + 1);
    for (int32_t c = 0; c < length; ++c) {
      if (!raw.chars[std::size_t(c)])
        continue;
      word.quadChar.push_back(*raw.chars[std::size_t(c)]);
      word.pnCharIndex.push_back(c);
    }
    word.nNumChar = int32_t(word.quadChar.size());
    if (word.nNumChar > 0) {
      // The gap quad maps to the position after the last character. With three characters of which
      // the middle one has no quad, the indexes are 0, 2, 3 and nNumChar is 2.
      word.pnCharIndex.push_back(length);
      word.fontWidth = raw.fontWidth;
      word.fontHeight = raw.fontHeight;
      word.writingMode = raw.writingMode;
      pageQuad->wordQuads.push_back(std::move(word));
    }
    // A line break names the last kept word so far, so that a dropped word
    // never shifts the lines onto words past the end of the list.
    if (raw.attr & DD_WORD_LAST_OF_LINE)
      pageQuad->lineBreaks.push_back(pageQuad->wordCount() - 1);
  }
  // Linking needs a second pass, because a word's successor is known only after the dropped words
  // are gone.
  std::vector<YSWordQuad>& quads = pageQuad->wordQuads;
  for (std::size_t k = 0; k < quads.size(); ++k) {
    YSWordQuad& word = quads[k];
    // Must be read before the gap quad is appended, while back() is still the last character.
    const _t_DUFixedQuad last = word.quadChar.back();
    // Zero width by default, standing on the right edge of the last character; it widens only when
    // the next word joins.
    _t_DUFixedQuad gap{last.tr, last.tr, last.br, last.br};
    if (k + 1 < quads.size()) {
      const _t_DUFixedQuad& first = quads[k + 1].quadChar.front();
      // Collinearity alone would join words far apart on one line, so the space is limited too:
      // with a font width of 12 it must stay under 18.
      if (IsQuadConnect(last, first) &&
          toFloat(FixedPointDistance(last.tr, first.tl)) < 1.5f * toFloat(word.fontWidth)) {
        word.bConnectNext = true;
        gap.tr = first.tl;
        gap.br = first.bl;
      }
    }
    word.quadChar.push_back(gap);
    word.pnQuadIndex.assign(1, 0);
    // A run starts wherever a character leaves the line of the one before. Three characters with a
    // turn before the third give 0, 2 and the end mark 4, so the last run also covers the gap
    // quad.
    for (int32_t j = 0; j + 1 < word.nNumChar; ++j) {
      if (!IsQuadConnect(word.quadChar[std::size_t(j)], word.quadChar[std::size_t(j + 1)]))
        word.pnQuadIndex.push_back(j + 1);
    }
    word.nNumQuad = int32_t(word.pnQuadIndex.size());
    word.pnQuadIndex.push_back(word.nNumChar + 1);
  }
  return pageQuad;
}

// The cross product is twice the triangle's area, so the allowed offset shrinks as the points move
// apart. When a and b coincide it is 0 and every c passes.
bool IsSameLine(_t_DUFixedPoint a, _t_DUFixedPoint b, _t_DUFixedPoint c)
{
  const float cross =
      toFloat(b.h - a.h) * toFloat(c.v - a.v) - toFloat(c.h - a.h) * toFloat(b.v - a.v);
  return std::fabs(cross) < 0.01f;
}

// Tests direction only, not distance.
bool IsQuadConnect(const _t_DUFixedQuad& q1, const _t_DUFixedQuad& q2)
{
  return IsSameLine(q1.tl, q1.tr, q2.tl) && IsSameLine(q1.tl, q1.tr, q2.tr) &&
         IsSameLine(q1.bl, q1.br, q2.bl) && IsSameLine(q1.bl, q1.br, q2.br);
}

DUFixed FixedPointDistance(_t_DUFixedPoint a, _t_DUFixedPoint b)
{
  const double dx = toFloat(b.h - a.h);
  const double dy = toFloat(b.v - a.v);
  return DUFixed(std::lround(std::sqrt(dx * dx + dy * dy) * 65536.0));
}

DVRect QuadToBox(const _t_DVPoint points[4])
{
  DVRect box{points[0].h, points[0].v, points[0].h, points[0].v};
  for (int i = 1; i < 4; ++i) {
    box.left = std::min(box.left, points[i].h);
    box.top = std::min(box.top, points[i].v);
    box.right = std::max(box.right, points[i].h);
    box.bottom = std::max(box.bottom, points[i].v);
  }
  return box;
}

// Compares the side of p with the side of the top-left corner, so rotated and mirrored quads work
// too. For an upright quad from h 0 to 10, the line is at 5: h 3 gives true, 7 false.
bool IsPointLeftOfQuad(_t_DUFixedPoint p, const _t_DUFixedQuad& q)
{
  const _t_DUFixedPoint topSum = add(q.tl, q.tr);
  const _t_DUFixedPoint bottomSum = add(q.bl, q.br);
  const float tx = toFloat(topSum.h) / 2, ty = toFloat(topSum.v) / 2;
  const float bx = toFloat(bottomSum.h) / 2, by = toFloat(bottomSum.v) / 2;
  const float dx = bx - tx, dy = by - ty;
  const auto cross = [&](_t_DUFixedPoint x) {
    return dx * (toFloat(x.v) - ty) - dy * (toFloat(x.h) - tx);
  };
  return cross(p) * cross(q.tl) > 0;
}

// The end is exclusive and must exceed first. With nNumChar + 1 as end, the right edge is that of
// the gap quad, which reaches a joined next word.
_t_DUFixedQuad YSRunQuad(const YSWordQuad& word, int32_t first, int32_t end)
{
  const _t_DUFixedQuad& a = word.quadChar[std::size_t(first)];
  const _t_DUFixedQuad& b = word.quadChar[std::size_t(end - 1)];
  return {a.tl, b.tr, a.bl, b.br};
}
