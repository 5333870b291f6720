#include "PageLabels.h"

#include "AnnotsImports.h"
#include "AnnotsValues.h"

#include <algorithm>
#include <climits>

namespace {

// Deeper trees come from broken or looping files.
constexpr int kMaxDepth = 32;
// A label is read on screen: a prefix or numeral from the file beyond these
// makes no readable label, only a slow one.
constexpr qsizetype kMaxPrefix = 256;
constexpr int32_t kMaxRepeats = 99;

struct Range {
  int32_t start = -1;
  DabObj dict{};
};

// The range with the greatest start at or before the page, over the whole
// number tree.
void findRange(DabObj node, int32_t page, int depth, Range& best)
{
  if (depth > kMaxDepth || gAnn.DabObjGetType(node) != DAB_T_DICT)
    return;
  const DabObj nums = gAnn.DabDictGet(node, AnnotsAtom("Nums"));
  if (gAnn.DabObjGetType(nums) == DAB_T_ARRAY) {
    const int32_t count = gAnn.DabArrayLength(nums);
    for (int32_t i = 0; i + 1 < count; i += 2) {
      const DabObj key = gAnn.DabArrayGet(nums, i);
      if (gAnn.DabObjGetType(key) != DAB_T_INTEGER)
        continue;
      const int32_t start = gAnn.DabIntegerValue(key);
      if (start <= page && start > best.start)
        best = {start, gAnn.DabArrayGet(nums, i + 1)};
    }
  }
  const DabObj kids = gAnn.DabDictGet(node, AnnotsAtom("Kids"));
  if (gAnn.DabObjGetType(kids) == DAB_T_ARRAY)
    for (int32_t i = 0, n = gAnn.DabArrayLength(kids); i < n; ++i)
      findRange(gAnn.DabArrayGet(kids, i), page, depth + 1, best);
}

QString roman(int32_t number)
{
  static const struct {
    int32_t value;
    const char* digits;
  } kRoman[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                {5, "V"},    {4, "IV"},   {1, "I"}};
  // Thousands beyond any real page count are cut, not written out.
  QString text(std::min(number / 1000, kMaxRepeats), QLatin1Char('M'));
  number %= 1000;
  for (const auto& step : kRoman)
    for (; number >= step.value; number -= step.value)
      text += QLatin1String(step.digits);
  return text;
}

// A, B, ... Z, AA, BB, ... as readers count appendices.
QString letters(int32_t number)
{
  const QChar letter(u'A' + (number - 1) % 26);
  return QString(std::min((number - 1) / 26 + 1, kMaxRepeats), letter);
}

} // namespace

QString AnnotsFormatPageLabel(const QString& style, const QString& prefix, int32_t number)
{
  if (number < 1 || style.isEmpty())
    return prefix;
  if (style == QLatin1String("D"))
    return prefix + QString::number(number);
  if (style == QLatin1String("R"))
    return prefix + roman(number);
  if (style == QLatin1String("r"))
    return prefix + roman(number).toLower();
  if (style == QLatin1String("A"))
    return prefix + letters(number);
  if (style == QLatin1String("a"))
    return prefix + letters(number).toLower();
  return prefix;
}

QString AnnotsPageLabel(DDDoc doc, int32_t page)
{
  QString label;
  AnnotsFrame([&] {
    const DabObj root = gAnn.DabDocGetRoot(gAnn.DDDocGetDabDoc(doc));
    Range range;
    findRange(gAnn.DabDictGet(root, AnnotsAtom("PageLabels")), page, 0, range);
    if (range.start < 0 || gAnn.DabObjGetType(range.dict) != DAB_T_DICT)
      return;
    const DabObj first = gAnn.DabDictGet(range.dict, AnnotsAtom("St"));
    const int32_t start =
        gAnn.DabObjGetType(first) == DAB_T_INTEGER ? gAnn.DabIntegerValue(first) : 1;
    // The start comes from the file: the sum saturates.
    const int64_t number =
        std::clamp<int64_t>(int64_t(start) + page - range.start, INT32_MIN, INT32_MAX);
    label = AnnotsFormatPageLabel(
        AnnotsName(gAnn.DabDictGet(range.dict, AnnotsAtom("S"))),
        AnnotsText(gAnn.DabDictGet(range.dict, AnnotsAtom("P"))).left(kMaxPrefix),
        static_cast<int32_t>(number));
  });
  return label;
}
