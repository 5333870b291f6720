#include "JavaScript/JSDocWords.h"

#include "Common/DeviceGeometry.h"
#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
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

// One page's word list through a finder of its own; both go on every path.
class PageWords {
public:
  PageWords(DDDoc doc, int32_t page) : page_(page)
  {
    CallInEngineFrame([&] {
      finder_ = DDDocCreateWordFinderUCS(doc, 0, 4, nullptr);
      DDWord* words = nullptr;
      DDWordFinderAcquireVisibleWordList(finder_, page, nullptr, &words, nullptr, nullptr, &count_);
      acquired_ = true;
    });
  }
  PageWords(const PageWords&) = delete;
  PageWords& operator=(const PageWords&) = delete;
  ~PageWords()
  {
    CallInEngineFrame([&] {
      if (acquired_)
        DDWordFinderReleaseWordList(finder_, page_);
      DDWordFinderDestroy(finder_);
    });
  }
  bool ok() const { return acquired_; }
  int32_t count() const { return count_; }
  // Null out of range.
  DDWord word(int32_t index) const
  {
    if (!acquired_ || index < 0 || index >= count_)
      return nullptr;
    DDWord word = nullptr;
    CallInEngineFrame([&] { word = DDWordFinderGetNthWord(finder_, index); });
    return word;
  }

private:
  DDWordFinder finder_ = nullptr;
  int32_t page_;
  int32_t count_ = 0;
  bool acquired_ = false;
};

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
  const PageWords words(target.doc, target.page);
  const DDWord word = words.word(target.word);
  if (!word)
    return 0;
  std::string utf8;
  if (!CallInEngineFrame([&] {
        const uint8_t length = DDWordGetLengthExcludeSoftHyphen(word);
        // A word holds at most 255 bytes: no allocation for its buffer.
        char buffer[256 + 2] = {};
        DDWordGetStringExcludeSoftHyphen(word, buffer, length);
        DUText text = DUTextNew();
        DUTextSetSizedUnicode(text, buffer, 0, length);
        utf8 = ASTextGetTString(text);
        DUTextDestroy(text);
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
      }))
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
  const PageWords words(target.doc, target.page);
  const DDWord word = words.word(target.word);
  if (!word)
    return 0;
  std::vector<double> numbers;
  if (!CallInEngineFrame([&] {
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
      }))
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
  const PageWords words(target.doc, target.page);
  if (!words.ok())
    return 0;
  *result = es().intValue(words.count());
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
  const PageWords words(target.doc, target.page);
  DDWord word = words.word(target.word);
  if (!word)
    return 0;
  DDTextSelect selection = nullptr;
  _t_DUFixedRect bounds{};
  CallInEngineFrame([&] {
    DDPage page = DDDocAcquirePage(target.doc, target.page);
    selection = DDWordCreateTextSelect(page, &word, 1);
    DDPageRelease(page);
    if (selection)
      DDTextSelectGetBoundingRect(selection, &bounds);
  });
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
  const int32_t shown = DVPageViewSetPageNum(view, target.page);
  DVRect device{};
  DVPageViewRectToDevice(view, &bounds, &device);
  DVPageViewScrollToRect(view, &device, 1, 1, 0);
  DVPageViewSetPageNum(view, shown);
  return 1;
}

} // namespace JSDocWords
