#include "dd/CompactWrite.h"

#include "core/ErrorMap.h"
#include "core/MuTry.h"
#include "dd/SaveTemp.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace folvane::dd {
namespace {

using core::muCatch;
using core::muTry;

constexpr int kPerObjectStream = 200;
// Streams shorter than this stay as they are: deflate would not pay.
constexpr size_t kDeflateFrom = 64;

// Buffered writes to the file, counting the offset.
class Out {
public:
  explicit Out(int fd) : fd_(fd) {}
  void put(const char* data, size_t len)
  {
    buf_.append(data, len);
    offset_ += static_cast<int64_t>(len);
    if (buf_.size() >= (size_t(1) << 20))
      flush();
  }
  void put(const std::string& s) { put(s.data(), s.size()); }
  void flush()
  {
    writeAll(fd_, buf_.data(), buf_.size());
    buf_.clear();
  }
  int64_t offset() const { return offset_; }

private:
  int fd_;
  std::string buf_;
  int64_t offset_ = 0;
};

// The text of a direct object (references as "n g R").
std::string printed(fz_context* ctx, pdf_obj* obj)
{
  fz_buffer* buf = nullptr;
  fz_output* out = nullptr;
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

std::string deflated(fz_context* ctx, const unsigned char* data, size_t len)
{
  std::string out(fz_deflate_bound(ctx, len), '\0');
  size_t outLen = out.size();
  muTry(ctx, [&](fz_context* c) {
    fz_deflate(c, reinterpret_cast<unsigned char*>(out.data()), &outLen, data, len,
               FZ_DEFLATE_DEFAULT);
  });
  out.resize(outLen);
  return out;
}

std::string deflated(fz_context* ctx, const std::string& s)
{
  return deflated(ctx, reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// The object's value, or null when it cannot be read (written as absent).
pdf_obj* loaded(fz_context* ctx, pdf_document* pdf, int num)
{
  pdf_obj* obj = nullptr;
  if (muCatch(ctx, [&](fz_context* c) { obj = pdf_load_object(c, pdf, num); }) != 0)
    return nullptr;
  return obj;
}

// Every object reachable from the trailer's /Root and /Info: an explicit
// stack of object numbers, and one of the direct containers inside each;
// an object is taken once, so cycles end.
std::vector<char> reachable(fz_context* ctx, pdf_document* pdf, int len)
{
  std::vector<char> mark(static_cast<size_t>(len), 0);
  std::vector<int> pending;
  std::vector<pdf_obj*> inside;
  auto visit = [&](pdf_obj* v) {
    if (pdf_is_indirect(ctx, v)) {
      const int num = pdf_to_num(ctx, v);
      if (num > 0 && num < len && !mark[static_cast<size_t>(num)]) {
        mark[static_cast<size_t>(num)] = 1;
        pending.push_back(num);
      }
    } else if (pdf_is_dict(ctx, v) || pdf_is_array(ctx, v)) {
      inside.push_back(v);
    }
  };
  auto walkInside = [&] {
    while (!inside.empty()) {
      pdf_obj* o = inside.back();
      inside.pop_back();
      if (pdf_is_dict(ctx, o)) {
        const int n = pdf_dict_len(ctx, o);
        for (int i = 0; i < n; ++i)
          visit(pdf_dict_get_val(ctx, o, i));
      } else {
        const int n = pdf_array_len(ctx, o);
        for (int i = 0; i < n; ++i)
          visit(pdf_array_get(ctx, o, i));
      }
    }
  };
  pdf_obj* trailer = pdf_trailer(ctx, pdf);
  visit(pdf_dict_get(ctx, trailer, PDF_NAME(Root)));
  visit(pdf_dict_get(ctx, trailer, PDF_NAME(Info)));
  walkInside();
  while (!pending.empty()) {
    const int num = pending.back();
    pending.pop_back();
    pdf_obj* obj = loaded(ctx, pdf, num);
    if (!obj)
      continue;
    visit(obj);
    try {
      walkInside();
    } catch (...) {
      pdf_drop_obj(ctx, obj);
      throw;
    }
    pdf_drop_obj(ctx, obj);
  }
  return mark;
}

struct Entry {
  uint8_t type = 0; // 0 free, 1 at an offset, 2 in an object stream
  int64_t field2 = 0;
  int field3 = 0;
};

// The stream of object num with a direct /Length; an unfiltered one worth
// it is deflated. False when its bytes cannot be read.
bool writeStream(fz_context* ctx, pdf_document* pdf, Out& out, int num, int gen, pdf_obj* dict)
{
  fz_buffer* raw = nullptr;
  pdf_obj* copy = nullptr;
  bool plain = false;
  if (muCatch(ctx, [&](fz_context* c) {
        raw = pdf_load_raw_stream_number(c, pdf, num);
        copy = pdf_copy_dict(c, dict);
        // Metadata stays readable to tools that look for it in the file.
        plain = !pdf_dict_get(c, copy, PDF_NAME(Filter)) &&
                !pdf_name_eq(c, pdf_dict_get(c, copy, PDF_NAME(Type)), PDF_NAME(Metadata));
      }) != 0) {
    fz_drop_buffer(ctx, raw);
    pdf_drop_obj(ctx, copy);
    return false;
  }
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
  std::string body;
  const bool deflate = plain && len >= kDeflateFrom;
  if (deflate)
    body = deflated(ctx, data, len);
  else
    body.assign(reinterpret_cast<char*>(data), len);
  const int64_t bodyLen = static_cast<int64_t>(body.size());
  muTry(ctx, [&](fz_context* c) {
    if (deflate) {
      pdf_dict_put(c, copy, PDF_NAME(Filter), PDF_NAME(FlateDecode));
      pdf_dict_del(c, copy, PDF_NAME(DecodeParms));
    }
    pdf_dict_put_int(c, copy, PDF_NAME(Length), bodyLen);
  });
  out.put(std::to_string(num) + " " + std::to_string(gen) + " obj\n" + printed(ctx, copy) +
          "\nstream\n");
  out.put(body);
  out.put(std::string("\nendstream\nendobj\n"));
  return true;
}

void writeObjectStream(fz_context* ctx, Out& out, int num, const std::vector<int>& nums,
                       const std::vector<std::string>& bodies, std::vector<Entry>& xref)
{
  std::string head;
  std::string joined;
  for (size_t i = 0; i < nums.size(); ++i) {
    head += std::to_string(nums[i]) + " " + std::to_string(joined.size()) + " ";
    joined += bodies[i];
    joined += '\n';
    xref[static_cast<size_t>(nums[i])] = {2, num, static_cast<int>(i)};
  }
  const std::string body = deflated(ctx, head + joined);
  xref[static_cast<size_t>(num)] = {1, out.offset(), 0};
  out.put(std::to_string(num) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(nums.size()) +
          "/First " + std::to_string(head.size()) + "/Filter/FlateDecode/Length " +
          std::to_string(body.size()) + ">>\nstream\n");
  out.put(body);
  out.put(std::string("\nendstream\nendobj\n"));
}

int bytesFor(int64_t value)
{
  int n = 1;
  while (n < 8 && (value >> (8 * n)) != 0)
    ++n;
  return n;
}

// The document's file identifier, or a new one when it has none.
std::string identifier(fz_context* ctx, pdf_document* pdf, int64_t size)
{
  pdf_obj* id = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(ID));
  if (pdf_is_array(ctx, id) && pdf_array_len(ctx, id) == 2 &&
      pdf_is_string(ctx, pdf_array_get(ctx, id, 0)) &&
      pdf_is_string(ctx, pdf_array_get(ctx, id, 1)))
    return printed(ctx, id);
  fz_md5 md5;
  fz_md5_init(&md5);
  const int64_t seed[3] = {static_cast<int64_t>(::time(nullptr)), size, ::getpid()};
  fz_md5_update(&md5, reinterpret_cast<const unsigned char*>(seed), sizeof seed);
  unsigned char digest[16];
  fz_md5_final(&md5, digest);
  static const char hex[] = "0123456789abcdef";
  std::string h;
  for (const unsigned char b : digest) {
    h += hex[b >> 4];
    h += hex[b & 15];
  }
  return "[<" + h + "><" + h + ">]";
}

} // namespace

void writeCompact(fz_context* ctx, pdf_document* pdf, int fd)
{
  int len = 0;
  muTry(ctx, [&](fz_context* c) { len = pdf_xref_len(c, pdf); });
  const std::vector<char> mark = reachable(ctx, pdf, len);
  Out out(fd);
  const int version = std::max(pdf_version(ctx, pdf), 15);
  out.put("%PDF-" + std::to_string(version / 10) + "." + std::to_string(version % 10) +
          "\n%\xE2\xE3\xCF\xD3\n");

  std::vector<Entry> xref(static_cast<size_t>(len));
  std::vector<int> packNums;
  std::vector<std::string> packBodies;
  int next = len;
  auto flushPack = [&] {
    if (packNums.empty())
      return;
    xref.resize(static_cast<size_t>(next) + 1);
    writeObjectStream(ctx, out, next, packNums, packBodies, xref);
    ++next;
    packNums.clear();
    packBodies.clear();
  };
  for (int num = 1; num < len; ++num) {
    if (!mark[static_cast<size_t>(num)])
      continue;
    pdf_obj* obj = loaded(ctx, pdf, num);
    struct Drop {
      fz_context* ctx;
      pdf_obj* obj;
      ~Drop() { pdf_drop_obj(ctx, obj); }
    } drop{ctx, obj};
    int gen = 0;
    int isStream = 0;
    if (!obj ||
        muCatch(ctx,
                [&](fz_context* c) {
                  if (pdf_is_null(c, obj))
                    return;
                  pdf_xref_entry* e = pdf_get_xref_entry_no_null(c, pdf, num);
                  gen = e && e->type != 'o' ? e->gen : 0;
                  isStream = pdf_obj_num_is_stream(c, pdf, num) ? 1 : 2;
                }) != 0 ||
        isStream == 0)
      continue;
    if (isStream == 1) {
      const int64_t at = out.offset();
      if (writeStream(ctx, pdf, out, num, gen, obj))
        xref[static_cast<size_t>(num)] = {1, at, gen};
    } else if (gen != 0) {
      xref[static_cast<size_t>(num)] = {1, out.offset(), gen};
      out.put(std::to_string(num) + " " + std::to_string(gen) + " obj\n" + printed(ctx, obj) +
              "\nendobj\n");
    } else {
      packNums.push_back(num);
      packBodies.push_back(printed(ctx, obj));
      if (static_cast<int>(packNums.size()) == kPerObjectStream)
        flushPack();
    }
  }
  flushPack();

  // The cross-reference stream, with the trailer's entries.
  const int xrefNum = next;
  xref.resize(static_cast<size_t>(xrefNum) + 1);
  const int64_t xrefOffset = out.offset();
  xref[static_cast<size_t>(xrefNum)] = {1, xrefOffset, 0};
  int64_t widest = 0;
  for (const Entry& e : xref)
    widest = std::max(widest, e.field2);
  const int w2 = bytesFor(widest);
  std::string rows;
  rows.reserve(xref.size() * static_cast<size_t>(3 + w2));
  for (size_t i = 0; i < xref.size(); ++i) {
    const Entry& e = xref[i];
    const int field3 = i == 0 ? 65535 : e.field3;
    rows += static_cast<char>(e.type);
    for (int b = w2 - 1; b >= 0; --b)
      rows += static_cast<char>((e.field2 >> (8 * b)) & 0xFF);
    rows += static_cast<char>((field3 >> 8) & 0xFF);
    rows += static_cast<char>(field3 & 0xFF);
  }
  const std::string body = deflated(ctx, rows);
  pdf_obj* trailer = pdf_trailer(ctx, pdf);
  std::string dict = "<</Type/XRef/Size " + std::to_string(xref.size()) + "/W[1 " +
                     std::to_string(w2) + " 2]/Root " +
                     printed(ctx, pdf_dict_get(ctx, trailer, PDF_NAME(Root)));
  pdf_obj* info = pdf_dict_get(ctx, trailer, PDF_NAME(Info));
  const int infoNum = pdf_to_num(ctx, info);
  if (pdf_is_dict(ctx, info) &&
      (!pdf_is_indirect(ctx, info) || (infoNum > 0 && infoNum < len && xref[size_t(infoNum)].type)))
    dict += "/Info " + printed(ctx, info);
  dict += "/ID" + identifier(ctx, pdf, xrefOffset);
  dict += "/Filter/FlateDecode/Length " + std::to_string(body.size()) + ">>";
  out.put(std::to_string(xrefNum) + " 0 obj\n" + dict + "\nstream\n");
  out.put(body);
  out.put("\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n");
  out.flush();
}

} // namespace folvane::dd
