/*
 * Serialises objects, streams and cross-reference sections as PDF syntax into a buffered writer
 * that tracks the file offset. Dictionaries are printed to text first, and stream bodies are
 * loaded raw and sometimes deflated before anything reaches the output. Callers record the
 * writer's offset for each object in rows, and one of the two cross-reference writers turns those
 * rows into the closing section. That writer comes last, since it ends the file with %%EOF and
 * flushes the buffer.
 */
#include "dd/PdfOut.h"

#include "core/MuTry.h"
#include "dd/SaveTemp.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace folvane::dd {
namespace {

using core::muCatch;
using core::muTry;

// Streams shorter than this stay as they are: deflate would not pay.
constexpr size_t kDeflateFrom = 64;

std::string deflatedBytes(fz_context* ctx, const unsigned char* data, size_t len)
{
  // The bound covers the worst case, so one call suffices; outLen goes in as capacity and comes
  // back as the size written.
  std::string out(fz_deflate_bound(ctx, len), '\0');
  size_t outLen = out.size();
  muTry(ctx, [&](fz_context* c) {
    fz_deflate(c, reinterpret_cast<unsigned char*>(out.data()), &outLen, data, len,
               FZ_DEFLATE_DEFAULT);
  });
  out.resize(outLen);
  return out;
}

// Bytes needed to hold a value: 0 and 255 take 1, 256 takes 2, 65536 takes 3. Stopping at 8 also
// keeps the shift below the width of the type.
int bytesFor(int64_t value)
{
  int n = 1;
  while (n < 8 && (value >> (8 * n)) != 0)
    ++n;
  return n;
}

// Runs of consecutive numbers (ascending rows): run(first, count), then
// row(r) for each of its rows.
template <class Run, class Row> void eachRun(const std::vector<XrefRow>& rows, Run run, Row row)
{
  // Rows 3, 4, 7 give run(3, 2) and then run(7, 1). The inner loop advances i, and a repeated
  // number starts a new run.
  for (size_t i = 0; i < rows.size();) {
    size_t j = i + 1;
    while (j < rows.size() && rows[j].num == rows[j - 1].num + 1)
      ++j;
    run(rows[i].num, j - i);
    for (; i < j; ++i)
      row(rows[i]);
  }
}

} // namespace

void PdfOut::put(const char* data, size_t len)
{
  buf_.append(data, len);
  // Counts bytes accepted, not bytes flushed, so an offset read while data is still buffered is
  // already the final file position.
  offset_ += static_cast<int64_t>(len);
  if (buf_.size() >= (size_t(1) << 20))
    flush();
}

void PdfOut::flush()
{
  writeAll(fd_, buf_.data(), buf_.size());
  buf_.clear();
}

// A failed load raises nothing; obj_ is simply not assigned.
LoadedObject::LoadedObject(fz_context* ctx, pdf_document* pdf, int num) : ctx_(ctx)
{
  pdf_obj* obj = nullptr;
  if (muCatch(ctx, [&](fz_context* c) { obj = pdf_load_object(c, pdf, num); }) == 0)
    obj_ = obj;
}

// The head holds pairs of object number and offset, each offset counted from /First. Objects 5 and
// 9 with bodies "<<>>" and "[1]" give "5 0 9 5 " and /First 8. Needs a body for each number.
std::string objectStreamText(fz_context* ctx, int num, const std::vector<int>& nums,
                             const std::vector<std::string>& bodies)
{
  std::string head;
  std::string joined;
  for (size_t i = 0; i < nums.size(); ++i) {
    head += std::to_string(nums[i]) + " " + std::to_string(joined.size()) + " ";
    joined += bodies[i];
    // Keeps neighbouring bodies such as 1 and 2 from being read as one token.
    joined += '\n';
  }
  const std::string body = deflated(ctx, head + joined);
  return std::to_string(num) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(nums.size()) +
         "/First " + std::to_string(head.size()) + "/Filter/FlateDecode/Length " +
         std::to_string(body.size()) + ">>\nstream\n" + body + "\nendstream\nendobj\n";
}

std::string printedObject(fz_context* ctx, pdf_obj* obj)
{
  fz_buffer* buf = nullptr;
  fz_output* out = nullptr;
  // Caught here rather than raised at once, so that the output and buffer are dropped before the
  // error goes on to the caller.
  const DUErrorCode code = muCatch(ctx, [&](fz_context* c) {
    buf = fz_new_buffer(c, 64);
    out = fz_new_output_with_buffer(c, buf);
    pdf_print_obj(c, out, obj, 1, 0);
    fz_close_output(c, out);
  });
  fz_drop_output(ctx, out);
  std::string text;
  if (code == 0) {
    unsigned char* data = nullptr;
    const size_t len = fz_buffer_storage(ctx, buf, &data);
    text.assign(reinterpret_cast<char*>(data), len);
  }
  fz_drop_buffer(ctx, buf);
  if (code)
    DURaise(code);
  return text;
}

std::string deflated(fz_context* ctx, const std::string& s)
{
  return deflatedBytes(ctx, reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

void writePlainObject(fz_context* ctx, PdfOut& out, int num, int gen, pdf_obj* obj)
{
  out.put(std::to_string(num) + " " + std::to_string(gen) + " obj\n" + printedObject(ctx, obj) +
          "\nendobj\n");
}

PreparedStream::PreparedStream(fz_context* ctx, pdf_document* pdf, int num, pdf_obj* dict)
    : ctx_(ctx)
{
  fz_buffer* raw = nullptr;
  pdf_obj* copy = nullptr;
  bool plain = false;
  if (muCatch(ctx, [&](fz_context* c) {
        raw = pdf_load_raw_stream_number(c, pdf, num);
        // The edits below go to a copy, leaving the document's own dictionary as it was.
        copy = pdf_copy_dict(c, dict);
        // Metadata stays readable to tools that look for it in the file.
        plain = !pdf_dict_get(c, copy, PDF_NAME(Filter)) &&
                !pdf_name_eq(c, pdf_dict_get(c, copy, PDF_NAME(Type)), PDF_NAME(Metadata));
      }) != 0) {
    fz_drop_buffer(ctx, raw);
    pdf_drop_obj(ctx, copy);
    return;
  }
  // Frees both if deflating or editing throws: the destructor does not run for an object whose
  // constructor failed.
  struct Drop {
    fz_context* ctx;
    fz_buffer* raw;
    pdf_obj* copy;
    ~Drop()
    {
      pdf_drop_obj(ctx, copy);
      fz_drop_buffer(ctx, raw);
    }
  } drop{ctx, raw, copy};
  unsigned char* data = nullptr;
  const size_t len = fz_buffer_storage(ctx, raw, &data);
  const bool deflate = plain && len >= kDeflateFrom;
  body_ = deflate ? deflatedBytes(ctx, data, len) : std::string(reinterpret_cast<char*>(data), len);
  const int64_t bodyLen = static_cast<int64_t>(body_.size());
  muTry(ctx, [&](fz_context* c) {
    if (deflate) {
      pdf_dict_put(c, copy, PDF_NAME(Filter), PDF_NAME(FlateDecode));
      // Without a filter these parameters had no effect; left in, they would apply to the new
      // Flate filter.
      pdf_dict_del(c, copy, PDF_NAME(DecodeParms));
    }
    pdf_dict_put_int(c, copy, PDF_NAME(Length), bodyLen);
  });
  dict_ = copy;
  // dict_ now owns the copy, so the guard must not drop it too.
  drop.copy = nullptr;
}

PreparedStream::PreparedStream(PreparedStream&& other) noexcept
    : ctx_(other.ctx_), dict_(other.dict_), body_(std::move(other.body_))
{
  // Leaves one owner, so the dictionary is dropped once.
  other.dict_ = nullptr;
}

PreparedStream::~PreparedStream()
{
  pdf_drop_obj(ctx_, dict_);
}

// Returns false before writing a byte if the stream cannot be loaded, so the offset is unchanged
// and the caller may do something else with the number.
bool writeStreamObject(fz_context* ctx, pdf_document* pdf, PdfOut& out, int num, int gen,
                       pdf_obj* dict)
{
  PreparedStream s(ctx, pdf, num, dict);
  if (!s.ok())
    return false;
  out.put(std::to_string(num) + " " + std::to_string(gen) + " obj\n" +
          printedObject(ctx, s.dict()) + "\nstream\n");
  out.put(s.body());
  out.put(std::string("\nendstream\nendobj\n"));
  return true;
}

// Rows must ascend and xrefNum must exceed them all, because its own row is appended last and
// /Size is xrefNum + 1. The trailer text is spliced into the stream dictionary as it stands.
void writeXrefStream(fz_context* ctx, PdfOut& out, std::vector<XrefRow> rows, int xrefNum,
                     const std::string& trailer)
{
  // Taken before anything is written: both the stream's own row and startxref need it.
  const int64_t xrefOffset = out.offset();
  rows.push_back({xrefNum, 1, xrefOffset, 0});
  int64_t widest = 0;
  for (const XrefRow& r : rows)
    widest = std::max(widest, r.field2);
  // One width serves all rows: a largest value of 70000 needs 3 bytes, making each row 1 + 3 + 2 =
  // 6 bytes, high byte first.
  const int w2 = bytesFor(widest);
  std::string data;
  std::string index;
  data.reserve(rows.size() * static_cast<size_t>(3 + w2));
  eachRun(
      rows,
      [&](int first, size_t count) {
        index += std::to_string(first) + " " + std::to_string(count) + " ";
      },
      [&](const XrefRow& r) {
        data += static_cast<char>(r.type);
        for (int b = w2 - 1; b >= 0; --b)
          data += static_cast<char>((r.field2 >> (8 * b)) & 0xFF);
        data += static_cast<char>((r.field3 >> 8) & 0xFF);
        data += static_cast<char>(r.field3 & 0xFF);
      });
  const std::string body = deflated(ctx, data);
  out.put(std::to_string(xrefNum) + " 0 obj\n<</Type/XRef/Size " + std::to_string(xrefNum + 1) +
          "/Index[" + index + "]/W[1 " + std::to_string(w2) + " 2]" + trailer +
          "/Filter/FlateDecode/Length " + std::to_string(body.size()) + ">>\nstream\n");
  out.put(body);
  out.put("\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n");
  out.flush();
}

// The classic form, with no row for itself. A type other than 1 is written as free, so objects
// inside object streams need the stream form instead.
void writeXrefTable(PdfOut& out, const std::vector<XrefRow>& rows, int size,
                    const std::string& trailer)
{
  const int64_t at = out.offset();
  std::string text = "xref\n";
  eachRun(
      rows,
      [&](int first, size_t count) {
        text += std::to_string(first) + " " + std::to_string(count) + "\n";
      },
      [&](const XrefRow& r) {
        char line[32];
        // Entries must be exactly 20 bytes, since readers seek by index; the space before the
        // newline is part of that. Offset 1234, generation 0 gives "0000001234 00000 n".
        std::snprintf(line, sizeof line, "%010lld %05d %c \n", static_cast<long long>(r.field2),
                      r.field3, r.type == 1 ? 'n' : 'f');
        text += line;
      });
  text += "trailer\n<</Size " + std::to_string(size) + trailer + ">>\nstartxref\n" +
          std::to_string(at) + "\n%%EOF\n";
  out.put(text);
  out.flush();
}

// Keeps an existing /ID if it is a pair of strings. Otherwise hashes time, seed and process id,
// and uses the digest for both halves. The result is a dictionary entry ready for the trailer
// text.
std::string identifierEntry(fz_context* ctx, pdf_document* pdf, int64_t seed)
{
  pdf_obj* id = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(ID));
  if (pdf_is_array(ctx, id) && pdf_array_len(ctx, id) == 2 &&
      pdf_is_string(ctx, pdf_array_get(ctx, id, 0)) &&
      pdf_is_string(ctx, pdf_array_get(ctx, id, 1)))
    return "/ID" + printedObject(ctx, id);
  fz_md5 md5;
  fz_md5_init(&md5);
  const int64_t parts[3] = {static_cast<int64_t>(::time(nullptr)), seed, ::getpid()};
  fz_md5_update(&md5, reinterpret_cast<const unsigned char*>(parts), sizeof parts);
  unsigned char digest[16];
  fz_md5_final(&md5, digest);
  static const char hex[] = "0123456789abcdef";
  std::string h;
  for (const unsigned char b : digest) {
    h += hex[b >> 4];
    h += hex[b & 15];
  }
  return "/ID[<" + h + "><" + h + ">]";
}

} // namespace folvane::dd
