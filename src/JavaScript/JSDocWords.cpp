#include "JavaScript/JSDocWords.h"

#include "Common/DeviceGeometry.h"
#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVPageViewText.h"
#include "DVAPI/DVSelectionDoc.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocMethod.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <string>
#include <vector>

namespace JSDocWords {

namespace {

using JSDocMethod::Args;

const ESHFTView& es()
{
  return *JSEngine();
}

// Runs body(finder, count) over one page's word list, taken through a
// finder of its own, in one engine frame; the list and the finder go on
// every path. False when the engine raised.
template <class Body> bool withPageWords(DDDoc doc, int32_t page, Body&& body)
{
  DDWordFinder finder = nullptr;
  bool acquired = false;
  const bool ok = CallInEngineFrame([&] {
    finder = DDDocCreateWordFinderUCS(doc, 0, 4, nullptr);
    int32_t count = 0;
    DDWord* words = nullptr;
    DDWordFinderAcquireVisibleWordList(finder, page, nullptr, &words, nullptr, nullptr, &count);
    acquired = true;
    body(finder, count);
    DDWordFinderReleaseWordList(finder, page);
    acquired = false;
    DDWordFinderDestroy(finder);
    finder = nullptr;
  });
  // A raise on the way left them held.
  if (finder) {
    CallInEngineFrame([&] {
      if (acquired)
        DDWordFinderReleaseWordList(finder, page);
      DDWordFinderDestroy(finder);
    });
  }
  return ok;
}

// Word `index` of the list, null out of range.
DDWord nthWord(DDWordFinder finder, int32_t count, int32_t index)
{
  return index >= 0 && index < count ? DDWordFinderGetNthWord(finder, index) : nullptr;
}

// UTF-8 of a word's big-endian UTF-16 units. Plain ASCII, nearly every
// word, is narrowed here; anything else takes the engine's text route.
std::string wordUtf8(const char* units, int length)
{
  std::string utf8(size_t(length / 2), '\0');
  for (int i = 0; i + 1 < length; i += 2) {
    const auto high = uint8_t(units[i]);
    const auto low = uint8_t(units[i + 1]);
    if (high != 0 || low == 0 || low >= 0x80) {
      DUText text = DUTextNew();
      DUTextSetSizedUnicode(text, units, 0, length);
      utf8 = ASTextGetTString(text);
      DUTextDestroy(text);
      return utf8;
    }
    utf8[size_t(i / 2)] = char(low);
  }
  return utf8;
}

// The word's text as getPageNthWord answers it. Engine calls: run it in a frame.
std::string wordText(DDWord word, bool strip)
{
  const uint8_t length = DDWordGetLengthExcludeSoftHyphen(word);
  // A word holds at most 255 bytes: no allocation for its buffer.
  char buffer[256 + 2];
  DDWordGetStringExcludeSoftHyphen(word, buffer, length);
  buffer[length] = buffer[length + 1] = 0;
  std::string utf8 = wordUtf8(buffer, length);
  const uint16_t attr = DDWordGetAttr(word);
  if (strip) {
    // A hyphen that only breaks the line is not part of the word.
    if ((attr & DD_WORD_LINE_END_HYPHEN) && !utf8.empty()) {
      size_t end = utf8.size() - 1;
      while (end > 0 && (uint8_t(utf8[end]) & 0xc0) == 0x80)
        --end;
      utf8.erase(end);
    }
  } else if ((attr & DD_WORD_SPACE_AFTER) && !(attr & DD_WORD_LAST_OF_LINE)) {
    utf8 += ' ';
  }
  return utf8;
}

// The common start: page (argument 0) and word (argument 1), both 0 by
// default and when refused.
struct Target {
  DDDoc doc = nullptr;
  int32_t page = 0;
  int32_t word = 0;
};

bool readTarget(ESContext cx, ESObject object, const Args& args, Target* target)
{
  target->doc = JSDocOf(cx, object);
  if (!target->doc)
    return false;
  const int32_t n = JSDocMethod::PageCount(target->doc);
  if (args.count() >= 1)
    target->page = args.toInt(0).value_or(0);
  if (target->page < 0 || target->page >= n)
    return false;
  if (args.count() >= 2)
    target->word = args.toInt(1).value_or(0);
  return true;
}

} // namespace

JS_DOC_METHOD(GetPageNthWordExecute)
{
  Args args;
  if (!args.read(cx, argc, argv, {"nPage", "nWord", "bStrip"}))
    return 0;
  Target target;
  if (!readTarget(cx, object, args, &target))
    return 0;
  const bool strip = args.count() >= 3 ? args.toBool(2).value_or(true) : true;
  std::string utf8;
  bool found = false;
  if (!withPageWords(target.doc, target.page,
                     [&](DDWordFinder finder, int32_t count) {
                       if (const DDWord word = nthWord(finder, count, target.word)) {
                         utf8 = wordText(word, strip);
                         found = true;
                       }
                     }) ||
      !found)
    return 0;
  *result = JSStringValue(cx, utf8);
  return 1;
}

JS_DOC_METHOD(GetPageNthWordQuadsExecute)
{
  Args args;
  if (!args.read(cx, argc, argv, {"nPage", "nWord"}))
    return 0;
  Target target;
  if (!readTarget(cx, object, args, &target))
    return 0;
  std::vector<double> numbers;
  bool found = false;
  if (!withPageWords(target.doc, target.page,
                     [&](DDWordFinder finder, int32_t count) {
                       const DDWord word = nthWord(finder, count, target.word);
                       if (!word)
                         return;
                       found = true;
                       const int16_t quads = DDWordGetNumQuads(word);
                       // A quad the engine cannot give keeps its eight places, as zeros.
                       numbers.assign(size_t(quads > 0 ? quads : 0) * 8, 0.0);
                       for (int16_t i = 0; i < quads; ++i) {
                         _t_DUFixedQuad q{};
                         if (!DDWordGetNthQuad(word, i, &q))
                           continue;
                         const DUFixed values[8] = {q.tl.h, q.tl.v, q.tr.h, q.tr.v,
                                                    q.bl.h, q.bl.v, q.br.h, q.br.v};
                         for (int j = 0; j < 8; ++j)
                           numbers[size_t(i) * 8 + size_t(j)] = DUFixedToFloat(values[j]);
                       }
                     }) ||
      !found)
    return 0;
  *result = JSDocMethod::NumberArray(cx, numbers);
  return 1;
}

JS_DOC_METHOD(GetPageNumWordsExecute)
{
  Args args;
  if (!args.read(cx, argc, argv, {"nPage"}))
    return 0;
  Target target;
  if (!readTarget(cx, object, args, &target))
    return 0;
  int32_t count = 0;
  if (!withPageWords(target.doc, target.page, [&](DDWordFinder, int32_t n) { count = n; }))
    return 0;
  *result = es().intValue(count);
  return 1;
}

JS_DOC_METHOD(SelectPageNthWordExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"nPage", "nWord", "bScroll"}))
    return 0;
  Target target;
  if (!readTarget(cx, object, args, &target))
    return 0;
  // Read but without effect: the view always goes to the word.
  if (args.count() >= 3)
    (void)args.toBool(2);
  DVDoc viewer = DVDocFromDDDoc(target.doc);
  if (!viewer)
    return 0;
  DDTextSelect selection = nullptr;
  _t_DUFixedRect bounds{};
  if (!withPageWords(target.doc, target.page, [&](DDWordFinder finder, int32_t count) {
        DDWord word = nthWord(finder, count, target.word);
        if (!word)
          return;
        // A selection made before a raise is still used, with what bounds it gave.
        CallInEngineFrame([&] {
          DDPage page = DDDocAcquirePage(target.doc, target.page);
          selection = DDWordCreateTextSelect(page, &word, 1);
          DDPageRelease(page);
          if (selection)
            DDTextSelectGetBoundingRect(selection, &bounds);
        });
      }))
    return 0;
  if (!selection)
    return 0;
  // The document's selection owns it from here.
  if (!DVDocSetSelection(viewer, DUAtomFromString("Text"), selection, 1)) {
    DDTextSelectDestroy(selection);
    return 0;
  }
  DVPageView view = DVDocGetPageView(viewer);
  if (!view)
    return 1;
  DVPageViewHighlightText(view, selection);
  if (DVPageViewGetPageNum(view) != target.page)
    DVPageViewGoTo(view, target.page);
  DVPageViewOnPage(view, target.page, [&] {
    DVRect device{};
    DVPageViewRectToDevice(view, &bounds, &device);
    DVPageViewScrollToRect(view, &device, 1, 1, 0);
  });
  return 1;
}

} // namespace JSDocWords
