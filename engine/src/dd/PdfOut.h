// Writing PDF objects to a file for our own savers: buffered output that
// counts offsets, object text, streams with a direct length, and the
// cross-reference stream that ends a file or a revision.
#pragma once

#include <mupdf/pdf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace folvane::dd {

class PdfOut {
public:
  // Writes to fd from offset `at` on (the bytes before are there already).
  PdfOut(int fd, int64_t at) : fd_(fd), offset_(at) {}
  void put(const char* data, size_t len);
  void put(const std::string& s) { put(s.data(), s.size()); }
  void flush();
  int64_t offset() const { return offset_; }

private:
  int fd_;
  std::string buf_;
  int64_t offset_ = 0;
};

struct XrefRow {
  int num = 0;
  uint8_t type = 0; // 0 free, 1 at an offset, 2 in an object stream
  int64_t field2 = 0;
  int field3 = 0;
};

// Object num's value, held while the owner lives; null when it cannot be
// read (written as absent).
class LoadedObject {
public:
  LoadedObject(fz_context* ctx, pdf_document* pdf, int num);
  ~LoadedObject() { pdf_drop_obj(ctx_, obj_); }
  LoadedObject(const LoadedObject&) = delete;
  LoadedObject& operator=(const LoadedObject&) = delete;
  pdf_obj* get() const { return obj_; }

private:
  fz_context* ctx_;
  pdf_obj* obj_ = nullptr;
};
// Compressed object stream num holding the texts `bodies` of objects nums,
// as "num 0 obj ... endobj".
std::string objectStreamText(fz_context* ctx, int num, const std::vector<int>& nums,
                             const std::vector<std::string>& bodies);
// The text of a direct object (references as "n g R"); raises.
std::string printedObject(fz_context* ctx, pdf_obj* obj);
std::string deflated(fz_context* ctx, const std::string& s);
// Object num (value obj, not a stream) as "num gen obj ... endobj".
void writePlainObject(fz_context* ctx, PdfOut& out, int num, int gen, pdf_obj* obj);
// A stream object as it is written: a copy of its dictionary with a direct
// /Length, and its bytes; an unfiltered one worth it is deflated (metadata
// stays readable). ok() is false when its bytes cannot be read.
class PreparedStream {
public:
  PreparedStream(fz_context* ctx, pdf_document* pdf, int num, pdf_obj* dict);
  ~PreparedStream();
  PreparedStream(PreparedStream&& other) noexcept;
  PreparedStream(const PreparedStream&) = delete;
  PreparedStream& operator=(const PreparedStream&) = delete;
  PreparedStream& operator=(PreparedStream&&) = delete;
  bool ok() const { return dict_ != nullptr; }
  pdf_obj* dict() const { return dict_; }
  std::string& body() { return body_; }

private:
  fz_context* ctx_;
  pdf_obj* dict_ = nullptr;
  std::string body_;
};

// Stream object num as PreparedStream makes it. False when its bytes cannot
// be read.
bool writeStreamObject(fz_context* ctx, pdf_document* pdf, PdfOut& out, int num, int gen,
                       pdf_obj* dict);
// The cross-reference stream as object xrefNum, listing rows (ascending
// numbers) and itself; `trailer` holds the further entries ("/Root 1 0 R
// ..."); then startxref and %%EOF.
void writeXrefStream(fz_context* ctx, PdfOut& out, std::vector<XrefRow> rows, int xrefNum,
                     const std::string& trailer);
// The same as a cross-reference table (rows at offsets or free only) and
// a trailer of /Size size and `trailer`.
void writeXrefTable(PdfOut& out, const std::vector<XrefRow>& rows, int size,
                    const std::string& trailer);
// "/ID [...]": the document's identifier, or a new one when it has none.
std::string identifierEntry(fz_context* ctx, pdf_document* pdf, int64_t seed);

} // namespace folvane::dd
