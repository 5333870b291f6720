/*
 * Turns the words of a page into link items and keeps track of the window of pages they belong to.
 * Words are first copied out of the engine with their attributes and rectangles, so the scan
 * itself works on plain data and joins neighbouring words into addresses. A separate check adds up
 * content sizes to tell whether a range of pages is small enough to scan. The window reports which
 * pages are new to it and drops the items of pages that leave.
 */
#include "PageView/YSWebLinks.h"

#include "Common/EngineFrame.h"
#include "Common/FixedRect.h"
#include "Common/NSStringUtil.h"
#include "Common/StringConv.h"
#include "PageView/YSAnnotDrawHelpers.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, 4> kLinkPrefixes = {"ftp://", "http://", "https://", "mailto:"};

const QString& emailChars()
{
  static const QString chars =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-@.");
  return chars;
}

const QString& stopChars()
{
  // The four code points are the full-width parentheses, comma and semicolon.
  static const QString chars =
      QStringLiteral(",;()[]{}<>") + QChar(0xFF08) + QChar(0xFF09) + QChar(0xFF0C) + QChar(0xFF1B);
  return chars;
}

bool isEmailChar(QChar c)
{
  return emailChars().contains(c);
}

// A word followed by a space, or the last of its line unless a soft hyphen
// carries it on.
bool endsRun(uint16_t attr)
{
  return (attr & DD_WORD_SPACE_AFTER) ||
         ((attr & DD_WORD_LAST_OF_LINE) && !(attr & DD_WORD_HAS_IGNORABLE));
}

// The text before the first stop character.
QString beforeStop(const QString& text)
{
  for (qsizetype i = 0; i < text.size(); ++i)
    if (stopChars().contains(text[i]))
      return text.left(i);
  return text;
}

QString emailPrefix(const QString& text)
{
  qsizetype n = 0;
  while (n < text.size() && isEmailChar(text[n]))
    ++n;
  return text.left(n);
}

void widen(_t_DUFixedRect* r, const YSLinkWord& word)
{
  if (!word.hasRect)
    return;
  _t_DUFixedRect add = word.rect;
  FixedRectUnion(r, r, &add);
}

// Words in front of an address broken after a hyphen at a line end: each
// ends in "-", is not followed by a space and holds only address
// characters.
QString mailPreString(const std::vector<YSLinkWord>& words, int32_t k, _t_DUFixedRect* r)
{
  QString pre;
  for (int32_t c = k; c >= 0; --c) {
    const YSLinkWord& w = words[size_t(c)];
    if ((w.attr & DD_WORD_SPACE_AFTER) || w.text.isEmpty() || !w.text.endsWith(QLatin1Char('-')) ||
        emailPrefix(w.text).size() != w.text.size())
      break;
    widen(r, w);
    pre.prepend(w.text);
  }
  return pre;
}

QString trimmed(QString k)
{
  k = k.trimmed();
  qsizetype from = 0, to = k.size();
  // Dots go from both ends only: ".a.org." becomes "a.org".
  while (from < to && k[from] == QLatin1Char('.'))
    ++from;
  while (to > from && k[to - 1] == QLatin1Char('.'))
    --to;
  return k.mid(from, to - from);
}

int64_t streamLength(DabObj stream)
{
  const DabObj length = DabDictGet(stream, DUAtomFromString("Length"));
  // A Length that is missing or not an integer counts as 0.
  return DabObjGetType(length) == DAB_T_INTEGER ? DabIntegerValue(length) : 0;
}

int64_t contentsLength(DabObj pageObj)
{
  const DabObj contents = DabDictGet(pageObj, DUAtomFromString("Contents"));
  switch (DabObjGetType(contents)) {
  case DAB_T_STREAM:
    return streamLength(contents);
  case DAB_T_ARRAY: {
    int64_t total = 0;
    for (int32_t i = 0, n = DabArrayLength(contents); i < n; ++i) {
      const DabObj part = DabArrayGet(contents, i);
      if (DabObjGetType(part) == DAB_T_STREAM)
        total += streamLength(part);
    }
    return total;
  }
  default:
    return 0;
  }
}

} // namespace

bool IsWebType(const QString& text, bool loose)
{
  for (const char* prefix : kLinkPrefixes)
    if (text.compare(QLatin1String(prefix), Qt::CaseInsensitive) == 0)
      return true;
  return loose && (text.contains(QLatin1Char('@')) ||
                   text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive));
}

std::vector<YSWebLinkItem> YSScanWebLinks(int32_t pageNum, const std::vector<YSLinkWord>& words)
{
  std::vector<YSWebLinkItem> found;
  const int32_t count = int32_t(words.size());
  QString accumulated;
  int32_t i = 0;
  while (i < count) {
    const YSLinkWord& word = words[size_t(i)];
    QString t = accumulated + word.text;
    if (!IsWebType(t, true)) {
      // Text split over several words is gathered until it matches or its run ends: "mail" and
      // "to:" without a space between are tested as "mailto:".
      accumulated = endsRun(word.attr) ? QString() : t;
      ++i;
      continue;
    }
    accumulated.clear();
    const bool email = t.contains(QLatin1Char('@'));
    // The engine splits words only at spaces, so the first word may carry
    // the brackets or punctuation around an address; what follows them is
    // no longer part of the link.
    qsizetype before = t.size();
    if (email) {
      if (t.startsWith(QLatin1Char('<')))
        t.remove(0, 1);
      before = t.size();
      while (!t.isEmpty() && stopChars().contains(t.back()))
        t.chop(1);
    } else {
      t = beforeStop(t);
    }
    const bool cut = t.size() < before;

    _t_DUFixedRect r = word.hasRect ? word.rect : _t_DUFixedRect{0, 0, 0, 0};
    QString k;
    if (email)
      k = QStringLiteral("mailto:") + mailPreString(words, i - 1, &r) + t;
    else if (t.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
      k = QStringLiteral("http://") + t;
    else
      k = t;

    // A link goes on over the words that follow without a space between.
    int32_t last = i;
    // The first word's own attributes decide whether there is any continuation at all.
    for (int32_t j = i + 1; !cut && !endsRun(word.attr) && j < count; ++j) {
      const YSLinkWord& next = words[size_t(j)];
      QString v = next.text;
      // A bare prefix begins another link, so it is left for the outer loop.
      if (IsWebType(v, false))
        break;
      bool hyphenContinued = false;
      QString s;
      if (email) {
        // Dropped before the comparison below, so the bracket does not count as leftover text.
        if (v.endsWith(QLatin1Char('>')))
          v.chop(1);
        s = emailPrefix(v);
      } else {
        // A word broken by a soft hyphen gets a real one and carries the link over the line end:
        // "foo" with a soft hyphen, then "bar", gives "foo-bar".
        if ((next.attr & DD_WORD_HAS_HYPHEN) && v.endsWith(QChar(0x00AD))) {
          v.back() = QLatin1Char('-');
          hyphenContinued = true;
        }
        s = beforeStop(v);
      }
      if (s.isEmpty())
        break;
      k += s;
      widen(&r, next);
      // Leftover text or the end of the run stops the link. The stopping word has already been
      // added to k and r, but last stays before it, so the outer loop looks at that word again.
      if (s.size() < v.size() || (!hyphenContinued && endsRun(next.attr)))
        break;
      last = j;
    }

    k = trimmed(k);
    bool accepted = true;
    if (email) {
      // The format check wants the bare address, without the scheme added above.
      const QString address =
          k.startsWith(QStringLiteral("mailto:")) ? k.mid(int(qstrlen("mailto:"))) : k;
      accepted = NSStringIsEmailFormat(address) != 0;
    }
    if (accepted) {
      found.push_back({pageNum, r, k});
      i = last + 1;
    } else {
      // After a rejected address only its first word is skipped, so the words tried as its
      // continuation get their own chance.
      ++i;
    }
  }
  return found;
}

std::vector<YSLinkWord> YSReadLinkWords(DDWordFinder finder, int32_t page)
{
  std::vector<YSLinkWord> words;
  if (!finder)
    return words;
  bool acquired = false;
  CallInEngineFrame([&] {
    DDWord* list = nullptr;
    int32_t count = 0;
    DDWordFinderAcquireVisibleWordList(finder, page, nullptr, &list, nullptr, nullptr, &count);
    // Set only after the acquire has returned, so the release below is paired with a list that was
    // really obtained.
    acquired = true;
    for (int32_t i = 0; i < count; ++i) {
      DDWord w = DDWordFinderGetNthWord(finder, i);
      if (!w)
        break;
      YSLinkWord word;
      word.text = NSStringFromPDWord(w);
      word.attr = DDWordGetAttr(w);
      for (int16_t q = 0, n = DDWordGetNumQuads(w); q < n; ++q) {
        _t_DUFixedQuad quad{};
        if (!DDWordGetNthQuad(w, q, &quad))
          continue;
        _t_DUFixedRect box{};
        FixedQuad2Rect(&box, &quad);
        // The first box is taken as it is, since a union with the unset rectangle would bring in
        // coordinates that are not the word's. Later boxes widen it, and a word without readable
        // quads keeps hasRect false.
        if (word.hasRect)
          FixedRectUnion(&word.rect, &word.rect, &box);
        else
          word.rect = box;
        word.hasRect = true;
      }
      words.push_back(std::move(word));
    }
  });
  if (acquired)
    CallInEngineFrame([&] { DDWordFinderReleaseWordList(finder, page); });
  return words;
}

bool IsContinueWebLinkUpdate(DDDoc doc, int32_t first, int32_t last)
{
  // An empty range has nothing to measure and passes.
  if (first > last)
    return true;
  int64_t total = 0;
  bool within = true;
  const bool ok = CallInEngineFrame([&] {
    for (int32_t p = first; within && p <= last; ++p) {
      DDPage page = DDDocAcquirePage(doc, p);
      const DabObj pageObj = DDPageGetDabObj(page);
      total += contentsLength(pageObj);
      // The forms are measured only while the page contents still fit; beyond the limit the answer
      // is already known.
      if (total <= kWebLinkScanLimit) {
        YSXObjectSize forms;
        CalcXObjectContentSize(pageObj, &forms);
        total += forms.size;
      }
      DDPageRelease(page);
      // Ends the loop through its condition, after the page has been released.
      within = total <= kWebLinkScanLimit;
    }
  });
  // A measurement that did not complete counts as too large.
  return ok && within;
}

// Moves the window and returns the pages that need scanning. Going from pages 3-6 to 5-8 drops the
// items of 3 and 4 and returns 7 and 8, with fresh false. Another document or a range without
// overlap empties everything and returns the whole new range with fresh true; an unchanged window
// returns nothing.
std::vector<int32_t> YSWebLinks::moveTo(DDDoc doc, int32_t first, int32_t last, bool* fresh)
{
  std::vector<int32_t> entered;
  *fresh = false;
  if (pdDoc_ == doc && pdDoc_) {
    if (firstPage_ == first && lastPage_ == last)
      return entered;
    if (lastPage_ >= first && last >= firstPage_) {
      // Must run before the bounds are changed below, because deletePage ignores pages outside the
      // current window.
      for (int32_t p = firstPage_; p < first; ++p)
        deletePage(p);
      for (int32_t p = last + 1; p <= lastPage_; ++p)
        deletePage(p);
      for (int32_t p = first; p < firstPage_; ++p)
        entered.push_back(p);
      for (int32_t p = lastPage_ + 1; p <= last; ++p)
        entered.push_back(p);
      firstPage_ = first;
      lastPage_ = last;
      return entered;
    }
  }
  clear(nullptr);
  pdDoc_ = doc;
  firstPage_ = first;
  lastPage_ = last;
  *fresh = true;
  for (int32_t p = first; p <= last; ++p)
    entered.push_back(p);
  return entered;
}

void YSWebLinks::deletePage(int32_t page)
{
  if (page < firstPage_ || page > lastPage_)
    return;
  // Goes from the back so that an erase does not shift entries still to be visited.
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i]->pageNum == page)
      items_.erase(items_.begin() + std::ptrdiff_t(i));
}

void YSWebLinks::clear(DDDoc doc)
{
  // A given document clears only its own window; null clears whatever is held, which moveTo relies
  // on.
  if (doc && doc != pdDoc_)
    return;
  pdDoc_ = nullptr;
  firstPage_ = lastPage_ = -1;
  items_.clear();
}
