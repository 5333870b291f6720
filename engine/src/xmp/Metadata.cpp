// The document's XMP packet: the catalog's /Metadata stream as text.
#include "core/MuTry.h"
#include "dd/DocModel.h"
#include "du/Text.h"
#include "notify/Registry.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <string>

using namespace folvane;
using folvane::core::muTry;

namespace {

// The decoded bytes of /Metadata; false when there is no such stream.
bool storedPacket(_t_DDDocRec& doc, std::string* bytes)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  fz_buffer* buf = nullptr;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* meta = pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/Metadata");
    if (pdf_is_stream(c, meta))
      buf = pdf_load_stream(c, meta);
  });
  if (!buf)
    return false;
  unsigned char* data = nullptr;
  const size_t len = fz_buffer_storage(ctx, buf, &data);
  try {
    bytes->assign(reinterpret_cast<const char*>(data), len);
  } catch (...) {
    fz_drop_buffer(ctx, buf);
    throw;
  }
  fz_drop_buffer(ctx, buf);
  return true;
}

// Packets are UTF-8; UTF-16 ones are recognised by their byte-order mark or
// by a zero byte beside the leading "<".
std::u16string decodePacket(const std::string& bytes)
{
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (n >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0 && b[1] != 0)))
    return du::decodeUnicode(b, n, 0);
  if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] != 0 && b[1] == 0))) {
    std::string be(bytes.size() - bytes.size() % 2, '\0');
    for (size_t i = 0; i + 1 < n; i += 2) {
      be[i] = bytes[i + 1];
      be[i + 1] = bytes[i];
    }
    return du::decodeUnicode(be.data(), be.size(), 0);
  }
  std::string_view utf8(bytes);
  if (utf8.size() >= 3 && utf8.substr(0, 3) == "\xEF\xBB\xBF")
    utf8.remove_prefix(3);
  return du::decodeUtf8(utf8);
}

// Stores the packet unfiltered, in place or as a new /Metadata stream.
void writePacket(_t_DDDocRec& doc, const std::string& utf8)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  const std::string* packet = &utf8;
  muTry(ctx, [&](fz_context* c) {
    fz_buffer* buf = fz_new_buffer_from_copied_data(
        c, reinterpret_cast<const unsigned char*>(packet->data()), packet->size());
    pdf_obj* dict = nullptr;
    pdf_obj* ref = nullptr;
    fz_var(dict);
    fz_var(ref);
    fz_try(c)
    {
      pdf_obj* root = pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Root));
      pdf_obj* meta = pdf_dict_get(c, root, PDF_NAME(Metadata));
      if (pdf_is_stream(c, meta)) {
        pdf_dict_del(c, meta, PDF_NAME(Filter));
        pdf_dict_del(c, meta, PDF_NAME(DecodeParms));
        pdf_update_stream(c, pdf, meta, buf, 0);
      } else {
        dict = pdf_new_dict(c, pdf, 2);
        pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(Metadata));
        pdf_dict_put(c, dict, PDF_NAME(Subtype), PDF_NAME(XML));
        ref = pdf_add_stream(c, pdf, buf, dict, 0);
        pdf_dict_put(c, root, PDF_NAME(Metadata), ref);
      }
    }
    fz_always(c)
    {
      pdf_drop_obj(c, ref);
      pdf_drop_obj(c, dict);
      fz_drop_buffer(c, buf);
    }
    fz_catch(c) fz_rethrow(c);
  });
}

} // namespace

extern "C" {

// Owned: release with DUTextDestroy. Empty when there is no /Metadata.
DUText DDDocGetXAPMetadata(DDDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  std::string bytes;
  if (!storedPacket(rec, &bytes))
    return du::newText(std::u16string());
  return du::newText(decodePacket(bytes));
}

// Posts 126 with an engine-owned copy of the packet. A packet equal to the
// stored bytes changes nothing and posts nothing.
void DDDocSetXAPMetadata(DDDoc doc, DUText packet)
{
  if (!packet)
    return;
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  const std::string utf8 = du::textToUtf8(packet);
  std::string stored;
  if (storedPacket(rec, &stored) && stored == utf8)
    return;
  writePacket(rec, utf8);
  dd::markModified(rec);
  DUText copy = du::newText(du::textRecord(packet)->units);
  notify::post<NTF_DDDocXAPMetadataDidChangeProc>(NTF_DDDocXAPMetadataDidChange, doc, copy);
  DUTextDestroy(copy);
}

} // extern "C"
