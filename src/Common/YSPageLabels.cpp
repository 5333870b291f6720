/*
 * Keeps one range entry per page of a document in array_, indexed from 0, and uses the entries to
 * turn pages into label texts and texts back into pages. createPageLabels fills array_ from the
 * catalog; it stays empty when no usable range is found, and lookups then fall back to plain page
 * numbers. An entry carries the bounds, start, style and prefix of its whole range, so
 * neighbouring pages belong together when IsEqualLabel holds. An edit goes through
 * combinePageLabelToArray, which changes array_ and returns the distinct ranges, and
 * updatePageLabels writes those to the document.
 */
#include "Common/YSPageLabels.h"

#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QByteArray>

#include <algorithm>
#include <climits>

namespace {

// Shared by all YSPageLabels objects; while it is null, logicalPageNumbers answers true.
YSPageLabels::LogicalPageNumbersProc gLogicalProc = nullptr;

// A label is read on screen: a prefix or numeral from the file beyond these
// makes no readable label, only a slow one.
constexpr qsizetype kMaxPrefix = 256;
constexpr int32_t kMaxRomanThousands = 99;

bool logicalPageNumbers()
{
  return gLogicalProc ? gLogicalProc() : true;
}

// Starts come from the file: sums with them saturate.
int32_t saturated(int64_t n)
{
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// A text string of the document as a platform string.
QString textOf(DabObj string)
{
  int32_t length = 0;
  const char* bytes = DabStringValue(string, &length);
  // The text object belongs to this function: it is destroyed once its content has been copied
  // into result.
  DUText text = DUTextFromSizedDDText(bytes, length);
  QString result = NSStringFromASText(text);
  DUTextDestroy(text);
  return result;
}

// PDF text bytes: UTF-16BE with its mark, so any prefix survives.
QByteArray pdfText(const QString& text)
{
  // The length is given because the mark is raw bytes, not text. Each UTF-16 unit follows high
  // byte first, so "A" becomes 00 41, and a character outside the basic plane goes out as its two
  // surrogates.
  QByteArray bytes("\xFE\xFF", 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() >> 8));
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
  }
  return bytes;
}

// The range read at index i of "Nums", or null for a range that names no
// page of the document.
YSPageLabelInfoPtr readRange(DabObj nums, int32_t i, int32_t pageCount)
{
  // "Nums" alternates first page and label dictionary, so the dictionary for the page at i is at i
  // + 1.
  auto range = std::make_shared<YSPageLabelInfo>();
  range->from = DabIntegerValue(DabArrayGet(nums, i));
  // Only provisional: createPageLabels sets the real end once the ranges are sorted and the next
  // start is known.
  range->to = pageCount - 1;
  const DabObj dict = DabArrayGet(nums, i + 1);
  // A value that is no dictionary still starts a range, with the defaults: start 1, no prefix and
  // no number style.
  if (DabObjGetType(dict) == DAB_T_DICT) {
    // Each entry is read in a frame of its own, so a failure on one leaves that field at its
    // default and the others are still read.
    CallInEngineFrame([&] { range->start = DabIntegerValue(DabDictGet(dict, atom("St"))); });
    CallInEngineFrame(
        [&] { range->prefix = textOf(DabDictGet(dict, atom("P"))).left(kMaxPrefix); });
    CallInEngineFrame([&] { range->style = DabNameValue(DabDictGet(dict, atom("S"))); });
  }
  // The catalog may claim pages the document does not have.
  if (range->from < 0 || range->from >= pageCount)
    return nullptr;
  return range;
}

} // namespace

YSPageLabelInfo::YSPageLabelInfo() : style(DUAtomFromString("")) {}

// An independent copy: pages of one range must not share an object, because
// combinePageLabelToArray changes entries page by page.
std::shared_ptr<YSPageLabelInfo> YSPageLabelInfo::clone() const
{
  return std::make_shared<YSPageLabelInfo>(*this);
}

QString DeciToRome(int32_t n)
{
  if (n <= 0)
    return {};
  // Standard numerals (XLIX, not IL): the labels other readers show for the
  // same document.
  static const struct {
    int value;
    const char* text;
  } kTable[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                {5, "V"},    {4, "IV"},   {1, "I"}};
  // Thousands beyond any real page count are cut, not written out.
  QString text(std::min(n / 1000, kMaxRomanThousands), QLatin1Char('M'));
  n %= 1000;
  // The rows run from large to small and include the subtractive pairs, so taking the largest that
  // fits gives the standard form: 49 takes XL, leaving 9, which takes IX, hence XLIX.
  for (const auto& row : kTable) {
    while (n >= row.value) {
      text += QLatin1String(row.text);
      n -= row.value;
    }
  }
  return text;
}

int32_t RomeToDeci(const QString& text)
{
  auto value = [](QChar c) {
    switch (c.toUpper().unicode()) {
    case 'I':
      return 1;
    case 'V':
      return 5;
    case 'X':
      return 10;
    case 'L':
      return 50;
    case 'C':
      return 100;
    case 'D':
      return 500;
    case 'M':
      return 1000;
    default:
      return 0;
    }
  };
  // The length limit also bounds the sum: 64 letters of at most 1000 each stay far inside the
  // integer range.
  if (text.isEmpty() || text.size() > 64)
    return 0;
  int64_t total = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int v = value(text[i]);
    if (!v)
      return 0;
    const int next = i + 1 < text.size() ? value(text[i + 1]) : 0;
    // A letter before a larger one is subtracted, whatever the pair: IL is -1 + 50 = 49, the same
    // as XLIX (-10 + 50 - 1 + 10). One unknown letter makes the whole text no numeral.
    total += next > v ? -v : v;
  }
  return total > 0 && total < INT32_MAX ? static_cast<int32_t>(total) : 0;
}

QString DeciToCharacter(int32_t n)
{
  if (n < 1)
    return {};
  // The letter comes from the remainder and the repeat count from the quotient rounded up: 28
  // leaves 2 and gives BB. A multiple of 26 is the last letter of its round, so 26 is Z and 52 is
  // ZZ.
  const int rest = n % 26;
  const QChar letter = rest == 0 ? QLatin1Char('Z') : QChar('A' + rest - 1);
  const int64_t times = std::min<int64_t>(99, n / 26 + (rest != 0 ? 1 : 0));
  return QString(static_cast<qsizetype>(times), letter);
}

// Style names are compared with case, since "R" and "r" differ only in that. An unknown or empty
// style gives an empty text, and the label is then the prefix alone.
QString GetLabelText(int32_t n, DUAtom style)
{
  const char* name = DUAtomGetString(style);
  const QString s = name ? QString::fromLatin1(name) : QString();
  if (s == QLatin1String("D"))
    return QString::number(n);
  if (s == QLatin1String("R"))
    return DeciToRome(n);
  if (s == QLatin1String("r"))
    return DeciToRome(n).toLower();
  if (s == QLatin1String("A"))
    return DeciToCharacter(n);
  if (s == QLatin1String("a"))
    return DeciToCharacter(n).toLower();
  return {};
}

// Tells whether two pages carry the same range. The bounds count too, so two adjoining ranges that
// look alike stay separate. A null on either side is never equal, not even to another null.
bool IsEqualLabel(const YSPageLabelInfo* a, const YSPageLabelInfo* b)
{
  return a && b && a->style == b->style && a->from == b->from && a->to == b->to &&
         a->start == b->start && a->prefix == b->prefix;
}

void YSPageLabels::setLogicalPageNumbersProc(LogicalPageNumbersProc proc)
{
  gLogicalProc = proc;
}

YSPageLabels::YSPageLabels(DDDoc doc)
{
  setPdDoc(doc);
}

// Labels edited while document and page count stay the same are not noticed here; update() rereads
// them without any check.
void YSPageLabels::setPdDoc(DDDoc doc)
{
  // Inserting or deleting pages moves the ranges in the document: the
  // entries read before are stale once the count differs.
  if (doc == pdDoc_ && (!doc || documentPageCount() == pageCount_))
    return;
  pdDoc_ = doc;
  createPageLabels();
}

void YSPageLabels::update()
{
  createPageLabels();
}

// Gives 0 without a document, and also when the engine call fails, because count is then never
// assigned.
int32_t YSPageLabels::documentPageCount() const
{
  int32_t count = 0;
  if (pdDoc_)
    CallInEngineFrame([&] { count = DDDocGetNumPages(pdDoc_); });
  return count;
}

// Rebuilds array_ in steps that rely on each other: collect the ranges, sort them, drop repeated
// starts, fill the front, then set the ends and expand to pages. array_ ends up either empty or
// exactly pageCount long.
void YSPageLabels::createPageLabels()
{
  array_.clear();
  pageCount_ = -1;
  if (!pdDoc_)
    return;
  const int32_t pageCount = documentPageCount();
  pageCount_ = pageCount;
  std::vector<YSPageLabelInfoPtr> ranges;
  // A missing or mistyped "PageLabels" or "Nums" leaves ranges empty, and so array_ too.
  CallInEngineFrame([&] {
    const DabObj labels = DabDictGet(DabDocGetRoot(pdDoc_), atom("PageLabels"));
    if (DabObjGetType(labels) != DAB_T_DICT)
      return;
    const DabObj nums = DabDictGet(labels, atom("Nums"));
    if (DabObjGetType(nums) != DAB_T_ARRAY)
      return;
    const int32_t length = DabArrayLength(nums);
    for (int32_t i = 0; i < length; i += 2)
      if (YSPageLabelInfoPtr range = readRange(nums, i, pageCount))
        ranges.push_back(std::move(range));
  });
  if (ranges.empty())
    return;
  // A file may list its ranges out of order or one page twice: each page
  // takes the range starting nearest before it, the first listed of equal
  // starts, so there is one entry per page whatever the file says.
  std::stable_sort(
      ranges.begin(), ranges.end(),
      [](const YSPageLabelInfoPtr& a, const YSPageLabelInfoPtr& b) { return a->from < b->from; });
  // std::unique compares neighbours only, so it needs the sort above; it keeps the first of each
  // run, which the stable sort left as the one listed first.
  ranges.erase(std::unique(ranges.begin(), ranges.end(),
                           [](const YSPageLabelInfoPtr& a, const YSPageLabelInfoPtr& b) {
                             return a->from == b->from;
                           }),
               ranges.end());
  if (ranges.front()->from > 0) {
    // Pages before the first range count as plain numbers.
    auto plain = std::make_shared<YSPageLabelInfo>();
    plain->style = atom("D");
    plain->from = 0;
    ranges.insert(ranges.begin(), std::move(plain));
  }
  array_.reserve(static_cast<std::size_t>(pageCount));
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    YSPageLabelInfo& range = *ranges[k];
    // A range ends just before the next one starts: with starts 0 and 4 in ten pages, the ranges
    // become 0 to 3 and 4 to 9, leaving no gap and no overlap.
    range.to = k + 1 < ranges.size() ? ranges[k + 1]->from - 1 : pageCount - 1;
    for (int32_t page = range.from; page <= range.to; ++page)
      array_.push_back(range.clone());
  }
}

YSPageLabelInfo* YSPageLabels::getPageLabelInfo(int32_t page) const
{
  if (page < 0 || static_cast<std::size_t>(page) >= array_.size())
    return nullptr;
  return array_[static_cast<std::size_t>(page)].get();
}

// The number is the distance into the range plus its start: page 6 in a range from 4 with start 1
// and style "r" gives 6 + 1 - 4 = 3, so "iii". Without an entry, or with logical numbers switched
// off, it is the 1-based page number; a negative page gives an empty text.
QString YSPageLabels::getLabelText(int32_t page) const
{
  if (page < 0)
    return {};
  const YSPageLabelInfo* range = getPageLabelInfo(page);
  if (range && logicalPageNumbers()) {
    // The start comes from the file: the sum saturates.
    const int64_t n =
        std::clamp<int64_t>(int64_t(page) + range->start - range->from, INT32_MIN, INT32_MAX);
    return range->prefix + GetLabelText(static_cast<int32_t>(n), range->style);
  }
  return QString::number(page + 1);
}

// Page 6 labelled "iii" gives "iii (7)". A label equal to the page number, or longer than 15
// characters, is dropped in favour of the number alone.
QString YSPageLabels::getLastPageLabelText(int32_t page) const
{
  const QString number = QString::number(page + 1);
  if (!getPageLabelInfo(page))
    return number;
  const QString label = getLabelText(page);
  if (label == number || label.size() > 15)
    return number;
  return QStringLiteral("%1 (%2)").arg(label).arg(page + 1);
}

// Tries three readings in order: the exact label, a roman numeral in another form, then a plain
// page number. Labels win over numbers: when four roman pages come before a range starting at 1,
// "1" names page 5. Of several pages with the same label the first is taken.
bool YSPageLabels::getPageNum(const QString& text, int32_t* pageNo) const
{
  if (!array_.empty()) {
    for (std::size_t page = 0; page < array_.size(); ++page) {
      if (getLabelText(static_cast<int32_t>(page)) == text) {
        if (pageNo)
          *pageNo = static_cast<int32_t>(page) + 1;
        return true;
      }
    }
    // A roman numeral typed in another form (IL for XLIX) names the same
    // page, so the irregular form still finds it.
    if (logicalPageNumbers()) {
      for (std::size_t page = 0; page < array_.size(); ++page) {
        const YSPageLabelInfo& range = *array_[page];
        const char* style = DUAtomGetString(range.style);
        if (!style || (qstrcmp(style, "r") != 0 && qstrcmp(style, "R") != 0) ||
            !text.startsWith(range.prefix))
          continue;
        // Only what follows the prefix is read as a numeral. RomeToDeci ignores case, so "XII"
        // also finds a page labelled "xii".
        const int32_t value = RomeToDeci(text.mid(range.prefix.size()));
        if (value > 0 && value == int64_t(page) + range.start - range.from) {
          if (pageNo)
            *pageNo = static_cast<int32_t>(page) + 1;
          return true;
        }
      }
    }
  }
  if (text.isEmpty())
    return false;
  // Digits only: toLongLong would also take a sign or surrounding spaces.
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  }
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  // Checked before the value is narrowed for pageNo; a number too long for qlonglong clears ok.
  if (!ok || value > INT32_MAX)
    return false;
  // The number is written out even when it names no page.
  if (pageNo)
    *pageNo = static_cast<int32_t>(value);
  const int32_t count = array_.empty() ? documentPageCount() : static_cast<int32_t>(array_.size());
  return value >= 1 && value <= count;
}

// pageNo may have been written even when this returns false, since getPageNum stores a number
// beyond the last page. The text typed replaces "%@" in the message.
bool YSPageLabels::checkPageNoWithTips(const QString& text, int32_t* pageNo) const
{
  if (getPageNum(text, pageNo))
    return true;
  AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("IDS_THUMBNAIL_PAGE_NO_ERR"))
                        .replace(QStringLiteral("%@"), text));
  return false;
}

bool YSPageLabels::isExistPageLabel() const
{
  return logicalPageNumbers() && !array_.empty();
}

// Overwrites the pages of range in array_, renumbers what follows, and returns the first entry of
// each run of equal entries. When array_ is empty, it is built here from range with plain decimal
// ranges around it.
std::vector<YSPageLabelInfoPtr> YSPageLabels::combinePageLabelToArray(const YSPageLabelInfo& range)
{
  std::vector<YSPageLabelInfoPtr> result;
  const int32_t count = static_cast<int32_t>(array_.size());
  if (count > 0) {
    for (int32_t page = std::max(range.from, 0); page <= range.to && page < count; ++page)
      array_[static_cast<std::size_t>(page)] = range.clone();
    if (range.to < count - 1) {
      const YSPageLabelInfo* before = getPageLabelInfo(range.from - 1);
      // A copy, because the loops below change the entries they compare with it; a pointer into
      // array_ would change along with the first one.
      const YSPageLabelInfoPtr after = array_[static_cast<std::size_t>(range.to) + 1]->clone();
      // The same range on both sides means that the new one splits it. The tail becomes a range of
      // its own that counts on from the front part: with start 1 from page 0 and pages 3 to 5
      // replaced, page 6 gets start 1 + 3 - 0 = 4, after 1, 2, 3.
      if (IsEqualLabel(after.get(), before)) {
        const int32_t start = saturated(int64_t(before->start) + range.from - before->from);
        for (int32_t page = range.to + 1; page < count; ++page) {
          YSPageLabelInfo& entry = *array_[static_cast<std::size_t>(page)];
          if (IsEqualLabel(&entry, after.get())) {
            entry.from = range.to + 1;
            entry.start = start;
          }
        }
      } else if (after->from != range.to + 1) {
        for (int32_t page = range.to + 1; page < count; ++page) {
          YSPageLabelInfo& entry = *array_[static_cast<std::size_t>(page)];
          if (IsEqualLabel(&entry, after.get()))
            entry.from = range.to + 1;
        }
      }
    }
    const YSPageLabelInfo* kept = array_.front().get();
    result.push_back(array_.front());
    for (const YSPageLabelInfoPtr& entry : array_) {
      if (!IsEqualLabel(entry.get(), kept)) {
        result.push_back(entry);
        kept = entry.get();
      }
    }
    return result;
  }
  YSPageLabelInfo fallback;
  fallback.style = atom("D");
  fallback.from = 0;
  fallback.to = range.from - 1;
  fallback.start = 1;
  if (range.from > 0) {
    result.push_back(fallback.clone());
    for (int32_t page = 0; page < range.from; ++page)
      array_.push_back(fallback.clone());
  }
  result.push_back(range.clone());
  for (int32_t page = range.from; page <= range.to; ++page)
    array_.push_back(range.clone());
  const int32_t pageCount = documentPageCount();
  if (range.to + 1 < pageCount) {
    fallback.from = range.to + 1;
    fallback.to = pageCount - 1;
    // As in a split, the tail counts on from the pages before range: those show 1 to range.from.
    fallback.start = range.from + 1;
    result.push_back(fallback.clone());
    for (int32_t page = fallback.from; page <= fallback.to; ++page)
      array_.push_back(fallback.clone());
  }
  return result;
}

// Entries at their default are left out, and readRange gives the same defaults back when they are
// absent. The result is a null object when the dictionary could not be created.
DabObj YSPageLabels::createPageInfoDict(const YSPageLabelInfo& range) const
{
  DabObj dict = DabNewNull();
  CallInEngineFrame([&] {
    dict = DabNewDict(pdDoc_, 0, 3);
    if (!range.prefix.isEmpty()) {
      const QByteArray bytes = pdfText(range.prefix);
      DabDictPut(dict, atom("P"),
                 DabNewString(pdDoc_, 0, bytes.constData(), static_cast<int32_t>(bytes.size())));
    }
    if (range.style != atom(""))
      DabDictPut(dict, atom("S"), DabNewName(pdDoc_, 0, range.style));
    if (range.start > 1)
      DabDictPut(dict, atom("St"), DabNewInteger(pdDoc_, 0, range.start));
  });
  return dict;
}

void YSPageLabels::updatePageLabels(const YSPageLabelInfo& range)
{
  if (!pdDoc_)
    return;
  const std::vector<YSPageLabelInfoPtr> ranges = combinePageLabelToArray(range);
  // The new tree is built whole and then put in place of the old one, so
  // an error midway leaves the old labels.
  CallInEngineFrame([&] {
    const DabObj labels = DabNewDict(pdDoc_, 0, 1);
    const DabObj nums = DabNewArray(pdDoc_, 0, static_cast<int32_t>(ranges.size() * 2));
    int32_t index = 0;
    for (const YSPageLabelInfoPtr& entry : ranges) {
      DabArrayPut(nums, index++, DabNewInteger(pdDoc_, 0, entry->from));
      const DabObj dict = createPageInfoDict(*entry);
      // createPageInfoDict runs in its own frame, so its failure shows up here only as a null
      // object. Raising again leaves the outer frame before the catalog is changed.
      if (DabObjGetType(dict) != DAB_T_DICT)
        DURaise(0);
      DabArrayPut(nums, index++, dict);
    }
    DabDictPut(labels, atom("Nums"), nums);
    DabDictPut(DabDocGetRoot(pdDoc_), atom("PageLabels"), labels);
  });
}

// Does nothing when there is no range before first, or when first already belongs to it. With
// pages 0 to 3 as i to iv, extending over 4 and 5 labels them v and vi, as from and start are kept
// and only the end moves.
void YSPageLabels::extendNumbering(int32_t first, int32_t last)
{
  if (first <= 0 || last < first)
    return;
  const YSPageLabelInfo* previous = getPageLabelInfo(first - 1);
  const YSPageLabelInfo* current = getPageLabelInfo(first);
  if (!previous || !current || IsEqualLabel(previous, current))
    return;
  // Copied by value, since the merge replaces the entries that previous and current point to.
  YSPageLabelInfo range = *previous;
  range.to = last;
  updatePageLabels(range);
}
