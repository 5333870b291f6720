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

} // namespace

std::optional<QString> EScriptReadUtf8(int64_t limit, int64_t sizeHint, ESReadProc read,
                                       void* client)
{
  if (!read || limit < 0)
    return std::nullopt;
  QString text;
  qsizetype used = 0;
  if (sizeHint > 0) {
    text.resize(qsizetype(std::min(limit, sizeHint)));
    adviseHugePages(text);
  }
  // Every block is decoded on its own, ending on a whole sequence; the few
  // bytes of a cut one wait for the next block.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  std::array<char, kBlock + 4> buffer;
  size_t carried = 0;
  int64_t total = 0;
  bool first = true;
  for (bool end = limit == 0; !end;) {
    const int64_t want = std::min(kBlock, limit - total);
    const int64_t got = read(client, buffer.data() + carried, want);
    if (got < 0 || got > want)
      return std::nullopt;
    total += got;
    end = got < want || total >= limit;
    const size_t held = carried + size_t(got);
    size_t take = end ? held : wholeSequences(buffer.data(), held);
    size_t from = 0;
    if (first && (held >= 3 || end)) {
      first = false;
      if (held >= 3 && std::memcmp(buffer.data(), kBom, 3) == 0)
        from = take >= 3 ? 3 : 0;
    } else if (first) {
      take = 0; // too few bytes to tell a mark yet
    }
    const QByteArrayView chunk(buffer.data() + from, qsizetype(take - from));
    if (!chunk.isValidUtf8())
      return std::nullopt;
    reserveUnits(text, used, chunk.size(), limit);
    QChar* const start = text.data();
    used = decoder.appendToBuffer(start + used, chunk) - start;
    carried = held - take;
    std::memmove(buffer.data(), buffer.data() + take, carried);
  }
  while (used > 0 && text.at(used - 1).unicode() == 0)
    --used;
  // A further mark is the engine's text route's to read.
  if (used > 0 && text.at(0).unicode() == 0xFEFF)
    return std::nullopt;
  text.resize(used);
  // A hint far above what came leaves no large unused tail.
  if (text.capacity() - used > kBlock)
    text.squeeze();
  return text;
}
