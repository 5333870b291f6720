#include "BuildinSelection/YSTextCopyHelper.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVPendingClipboard.h"

#include <folvane/dd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t kSoftHyphen = 0x00AD;

YSTextCopyHelper::PrimarySelectionProc gPrimarySelection = nullptr;

// UTF-16BE bytes [from, to) of a word, skipping the characters marked to
// be left out when skipMarked is set.
void appendUnits(QString& out, const char* bytes, const uint8_t* types, int32_t from, int32_t to,
                 bool skipMarked)
{
  if (to - from < 2)
    return;
  // Written in place: the text of a page runs to thousands of characters.
  const qsizetype start = out.size();
  out.resize(start + (to - from) / 2);
  QChar* begin = out.data();
  QChar* at = begin + start;
  for (int32_t b = from; b + 1 < to; b += 2) {
    if (skipMarked && types && (types[b] & DD_CHAR_TYPE_IGNORE))
      continue;
    *at++ = QChar(char16_t((uint8_t(bytes[b]) << 8) | uint8_t(bytes[b + 1])));
  }
  out.truncate(at - begin);
}

} // namespace

YSTextCopyHelper::~YSTextCopyHelper()
{
  text_.clear();
}

void YSTextCopyHelper::setStrText(const QString& text)
{
  text_ = text;
  endsHyphenated_ = false;
}

void YSTextCopyHelper::retrieve(DDWordFinder finder, DDTextSelect sel)
{
  if (!finder || !sel)
    return;
  int32_t page = -1;
  bool acquired = false;
  // A length, not a copy: a copy shared with text_ would make every page's
  // append copy all the text gathered so far.
  const qsizetype before = text_.size();
  const bool hyphenatedBefore = endsHyphenated_;
  const bool ok = CallInEngineFrame([&] {
    page = DDTextSelectGetPage(sel);
    int32_t count = 0;
    DDWordFinderAcquireVisibleWordList(finder, page, nullptr, nullptr, nullptr, nullptr, &count);
    acquired = true;
    AppendText(finder, sel, count);
    AppendRTF(finder, sel, count);
  });
  if (acquired)
    CallInEngineFrame([&] { DDWordFinderReleaseWordList(finder, page); });
  if (!ok) {
    text_.truncate(before);
    endsHyphenated_ = hyphenatedBefore;
  }
}

void YSTextCopyHelper::AppendText(DDWordFinder finder, DDTextSelect sel, int32_t count)
{
  QString page;
  bool hyphenated = false;
  std::vector<char> bytes;
  std::vector<uint8_t> types;
  const int32_t ranges = DDTextSelectGetRangeCount(sel);
  for (int32_t r = 0; r < ranges; ++r) {
    _t_DDTextRange range{};
    DDTextSelectGetRange(sel, r, &range);
    const int32_t last = std::min(range.end, count);
    if (range.start > last || range.start == count)
      continue;
    for (int32_t i = std::max(range.start, 0); i <= last && i < count; ++i) {
      DDWord word = DDWordFinderGetNthWord(finder, i);
      if (!word)
        break;
      // Offsets count bytes of the word's UTF-16BE text.
      const int32_t length = 2 * DDWordGetLength(word);
      const int32_t from = i == range.start ? std::clamp(range.ofsStart, 0, length) & ~1 : 0;
      const int32_t to = i == last ? std::clamp(range.ofsEnd, 0, length) & ~1 : length;
      if (from >= to)
        continue;
      const uint16_t attr = DDWordGetAttr(word);
      bool wordHyphenated = false;
      if (from == 0 && to == length) {
        const int32_t kept = DDWordGetLengthExcludeSoftHyphen(word);
        bytes.resize(size_t(kept) + 2);
        DDWordGetStringExcludeSoftHyphen(word, bytes.data(), kept);
        const qsizetype start = page.size();
        appendUnits(page, bytes.data(), nullptr, 0, kept, false);
        if ((attr & DD_WORD_HAS_HYPHEN) && page.size() > start &&
            page.back() == QChar(kSoftHyphen)) {
          page.back() = QLatin1Char('-');
          wordHyphenated = true;
        }
      } else {
        bytes.resize(size_t(length) + 2);
        DDWordGetString(word, bytes.data(), length);
        const bool skipMarked = attr & DD_WORD_HAS_IGNORABLE;
        if (skipMarked) {
          types.resize(size_t(length) + 2);
          DDWordGetCharacterTypes(word, types.data(), length);
        }
        appendUnits(page, bytes.data(), skipMarked ? types.data() : nullptr, from, to, skipMarked);
      }
      hyphenated = wordHyphenated;
      if (to != length || (r == ranges - 1 && i == last))
        continue;
      if (attr & DD_WORD_LAST_OF_LINE) {
        if (!wordHyphenated)
          page += QStringLiteral("\r\n");
      } else if (attr & DD_WORD_SPACE_AFTER) {
        page += QLatin1Char(' ');
      }
    }
  }
  if (page.isEmpty())
    return;
  // Pages meet at a line break, so the last word of one page and the first
  // of the next stay apart; a word hyphenated across them joins.
  if (!text_.isEmpty() && !endsHyphenated_ && !text_.endsWith(QStringLiteral("\r\n")))
    text_ += QStringLiteral("\r\n");
  text_ += page;
  endsHyphenated_ = hyphenated && page.endsWith(QLatin1Char('-'));
}

void YSTextCopyHelper::finish()
{
  finishText();
  finishRTF();
}

void YSTextCopyHelper::copyToPasteboard() const
{
  // A copy command builds the clipboard's contents first and hands them
  // over whole once the copy succeeded.
  if (QMimeData* pending = DVPendingClipboard()) {
    pending->setText(text_);
    return;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard)
    return;
  clipboard->clear();
  auto* data = new QMimeData;
  data->setText(text_);
  clipboard->setMimeData(data);
}

void YSTextCopyHelper::copyToPrimarySelection() const
{
  if (text_.isEmpty())
    return;
  if (gPrimarySelection) {
    gPrimarySelection(text_);
    return;
  }
  if (QClipboard* clipboard = QGuiApplication::clipboard();
      clipboard && clipboard->supportsSelection())
    clipboard->setText(text_, QClipboard::Selection);
}

void YSTextCopyHelper::setPrimarySelectionProc(PrimarySelectionProc proc)
{
  gPrimarySelection = proc;
}

bool YSTextCopyHelper::hasPrimarySelection()
{
  if (gPrimarySelection)
    return true;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard && clipboard->supportsSelection();
}
