#include "EScriptStreamText.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int64_t kBlock = 64 * 1024;
// Strings at least this large ask for huge pages: filling one otherwise
// takes a page fault every 4 KiB.
constexpr size_t kHugeFrom = size_t(4) << 20;
const char kBom[] = "\xEF\xBB\xBF";

void adviseHugePages(QString& text)
{
#ifdef MADV_HUGEPAGE
  const size_t bytes = size_t(text.capacity()) * sizeof(QChar);
  if (bytes < kHugeFrom)
    return;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t start = (reinterpret_cast<uintptr_t>(text.data()) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(text.data()) + bytes) & ~(page - 1);
  if (end > start)
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)text;
#endif
}

// Room for `units` more after `used`: each byte decodes to at most one unit.
void reserveUnits(QString& text, qsizetype used, qsizetype units, int64_t limit)
{
  if (text.size() - used >= units)
    return;
  const qsizetype doubled = std::max<qsizetype>(used + units, 2 * text.size());
  text.resize(qsizetype(std::min<int64_t>(doubled, std::max<int64_t>(limit, used + units))));
  adviseHugePages(text);
}

// The length of the part of bytes that ends on a whole UTF-8 sequence.
size_t wholeSequences(const char* bytes, size_t length)
{
  // Step back over at most three continuation bytes to the last lead byte.
  size_t i = length;
  for (int back = 0; back < 4 && i > 0; ++back) {
    const auto c = static_cast<unsigned char>(bytes[--i]);
    if ((c & 0xC0) == 0x80)
      continue;
    const size_t need = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    return length - i >= need ? length : i;
  }
  // Continuation bytes only: malformed, left for the end to refuse.
  return length;
}

// One string decoded from UTF-8 blocks by the engine's reading rules: zero
// bytes at the end and one leading byte order mark go; malformed bytes or a
// further mark leave it to the engine's text route.
class Utf8Text {
public:
  Utf8Text(int64_t limit, int64_t sizeHint) : limit_(limit)
  {
    if (sizeHint > 0) {
      text_.resize(qsizetype(std::min(limit, sizeHint)));
      adviseHugePages(text_);
    }
  }

  // Decodes the bytes up to their last whole sequence, or all of them when
  // last; answers how many it took (the rest wait for the next block), or
  // -1 when they are malformed.
  qsizetype add(const char* bytes, size_t length, bool last)
  {
    size_t take = last ? length : wholeSequences(bytes, length);
    size_t from = 0;
    if (first_ && (length >= 3 || last)) {
      first_ = false;
      if (length >= 3 && std::memcmp(bytes, kBom, 3) == 0)
        from = take >= 3 ? 3 : 0;
    } else if (first_) {
      take = 0; // too few bytes to tell a mark yet
    }
    const QByteArrayView chunk(bytes + from, qsizetype(take - from));
    reserveUnits(text_, used_, chunk.size(), limit_);
    QChar* const start = text_.data();
    // Plain ASCII, the usual large value, widens without UTF-8 decoding (the
    // decoder reads byte by byte).
    unsigned char high = 0;
    for (const char c : chunk)
      high |= static_cast<unsigned char>(c);
    if (high < 0x80) {
      std::transform(chunk.begin(), chunk.end(), start + used_,
                     [](char c) { return QChar(static_cast<unsigned char>(c)); });
      used_ += chunk.size();
    } else if (chunk.isValidUtf8()) {
      used_ = decoder_.appendToBuffer(start + used_, chunk) - start;
    } else {
      return -1;
    }
    return qsizetype(take);
  }

  std::optional<QString> finish()
  {
    while (used_ > 0 && text_.at(used_ - 1).unicode() == 0)
      --used_;
    // A further mark is the engine's text route's to read.
    if (used_ > 0 && text_.at(0).unicode() == 0xFEFF)
      return std::nullopt;
    text_.resize(used_);
    // A hint far above what came leaves no large unused tail.
    if (text_.capacity() - used_ > kBlock)
      text_.squeeze();
    return std::move(text_);
  }

private:
  // Each block is decoded on its own, ending on a whole sequence.
  QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom};
  QString text_;
  qsizetype used_ = 0;
  int64_t limit_;
  bool first_ = true;
};

} // namespace

std::optional<QString> EScriptReadUtf8(int64_t limit, int64_t sizeHint, ESReadProc read,
                                       void* client)
{
  if (!read || limit < 0)
    return std::nullopt;
  Utf8Text text(limit, sizeHint);
  std::array<char, kBlock + 4> buffer;
  size_t carried = 0;
  int64_t total = 0;
  for (bool end = limit == 0; !end;) {
    const int64_t want = std::min(kBlock, limit - total);
    const int64_t got = read(client, buffer.data() + carried, want);
    if (got < 0 || got > want)
      return std::nullopt;
    total += got;
    end = got < want || total >= limit;
    const size_t held = carried + size_t(got);
    const qsizetype taken = text.add(buffer.data(), held, end);
    if (taken < 0)
      return std::nullopt;
    carried = held - size_t(taken);
    std::memmove(buffer.data(), buffer.data() + taken, carried);
  }
  return text.finish();
}

std::optional<QString> EScriptDecodeUtf8(QByteArrayView bytes)
{
  Utf8Text text(bytes.size(), bytes.size());
  if (text.add(bytes.data(), size_t(bytes.size()), true) < 0)
    return std::nullopt;
  return text.finish();
}
