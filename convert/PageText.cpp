/*
 * Collects a document's words into one string and writes it to a file. DocumentText walks the
 * pages with a single word finder, and appendPage adds each page's words to the shared string,
 * reporting whether the last one runs on. WriteDocumentText then encodes the result.
 */
#include "PageText.h"

#include "ConvertImports.h"

#include <QFile>
#include <QStringEncoder>

#include <vector>

namespace {

constexpr char16_t kSoftHyphen = 0x00AD;

// Appends the page's visible words; answers whether its last word ended
// hyphenated, to be joined with what follows.
bool appendPage(DDWordFinder finder, int32_t page, QString& out)
{
  int32_t count = 0;
  gConv.DDWordFinderAcquireVisibleWordList(finder, page, nullptr, nullptr, nullptr, nullptr,
                                           &count);
  bool hyphenated = false;
  std::vector<char> bytes;
  try {
    for (int32_t i = 0; i < count; ++i) {
      DDWord word = gConv.DDWordFinderGetNthWord(finder, i);
      if (!word)
        break;
      const int32_t kept = gConv.DDWordGetLengthExcludeSoftHyphen(word);
      bytes.assign(size_t(kept) + 2, 0);
      gConv.DDWordGetStringExcludeSoftHyphen(word, bytes.data(), kept);
      // Units arrive high byte first: 0x00 0x41 becomes U+0041, "A".
      for (int32_t b = 0; b + 1 < kept; b += 2)
        out += QChar(char16_t((uint8_t(bytes[b]) << 8) | uint8_t(bytes[b + 1])));
      const uint16_t attr = gConv.DDWordGetAttr(word);
      // The engine keeps a soft hyphen only at a word's end. It turns into a visible hyphen with
      // no break after it, so "exam" and "ple" give "exam-ple".
      hyphenated = (attr & DD_WORD_HAS_HYPHEN) && !out.isEmpty() && out.back() == kSoftHyphen;
      if (hyphenated)
        out.back() = QLatin1Char('-');
      // Tested first, so a word with both bits gets a line break and no space.
      if (attr & DD_WORD_LAST_OF_LINE) {
        if (!hyphenated)
          out += QLatin1Char('\n');
      } else if (attr & DD_WORD_SPACE_AFTER) {
        out += QLatin1Char(' ');
      }
    }
  } catch (...) {
    // Lists are counted per page, so this one is given back before DocumentText's handler sees the
    // exception.
    gConv.DDWordFinderReleaseWordList(finder, page);
    throw;
  }
  gConv.DDWordFinderReleaseWordList(finder, page);
  return hyphenated;
}

} // namespace

QString DocumentText(DDDoc doc)
{
  QString text;
  DDWordFinder finder = nullptr;
  try {
    finder = gConv.DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
    const int32_t count = gConv.DDDocGetNumPages(doc);
    for (int32_t page = 0; page < count; ++page) {
      const bool joined = appendPage(finder, page, text);
      // Pages meet at a line break unless a word runs across them.
      if (!joined && !text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    }
  } catch (...) {
    // Drops the pages already gathered, so callers never get partial text.
    text.clear();
  }
  // Reached on both paths; finder is still null if its creation raised, which the call accepts.
  gConv.DDWordFinderDestroy(finder);
  return text;
}

bool WriteDocumentText(DDDoc doc, const QString& target, bool unicode)
{
  const QString text = DocumentText(doc);
  QFile file(target);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  QByteArray bytes;
  if (unicode) {
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    bytes = encoder.encode(text);
  } else {
    bytes = text.toUtf8();
  }
  // Flushing here brings out write errors that the destructor's close could not report.
  return file.write(bytes) == bytes.size() && file.flush();
}
