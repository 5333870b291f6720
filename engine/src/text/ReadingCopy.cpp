#include "text/ReadingCopy.h"

#include "core/MuTry.h"
#include "dd/DocModel.h"
#include "dd/DocRecord.h"
#include "dd/FileOpen.h"
#include "text/PageText.h"
#include "text/WordBuilder.h"

#include <folvane/dd.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace folvane::text {
namespace {

// Fonts and parsed objects of the pages read; images are not decoded for text.
constexpr size_t kStoreBytes = 64u << 20;
constexpr int kLoadsBeforeTree = 64;

void quiet(void*, const char*) {}

// Whether MuPDF holds page number of pdf open already (a load shares it).
bool isOpen(pdf_document* pdf, int number)
{
  for (fz_page* page = pdf->super.open; page; page = page->next)
    if (page->chapter == 0 && page->number == number)
      return true;
  return false;
}

} // namespace

ReadingCopy::Pending::~Pending()
{
  if (fd >= 0)
    ::close(fd);
}

bool ReadingCopy::fileHoldsDocument(const _t_DDDocRec& doc)
{
  const auto& m = *doc.model;
  return m.fp && !m.path.empty() && !(doc.flags & DD_DOC_MODIFIED) && doc.edits == doc.editsAtRead;
}

std::unique_ptr<ReadingCopy::Pending> ReadingCopy::prepare(_t_DDDocRec& doc)
{
  if (!fileHoldsDocument(doc))
    return nullptr;
  const auto& m = *doc.model;
  // The bytes the document reads, even when its path names another file now.
  const std::string self = "/proc/self/fd/" + std::to_string(::fileno(m.fp));
  auto pending = std::make_unique<Pending>();
  pending->fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
  if (pending->fd < 0)
    return nullptr;
  pending->password = m.password;
  pending->edits = doc.edits;
  return pending;
}

std::unique_ptr<ReadingCopy> ReadingCopy::open(std::unique_ptr<Pending> pending)
{
  if (!pending)
    return nullptr;
  std::unique_ptr<ReadingCopy> copy(new ReadingCopy);
  copy->ctx_ = fz_new_context(nullptr, nullptr, kStoreBytes);
  if (!copy->ctx_)
    return nullptr;
  fz_set_error_callback(copy->ctx_, quiet, nullptr);
  fz_set_warning_callback(copy->ctx_, quiet, nullptr);
  copy->fp_ = ::fdopen(pending->fd, "rb");
  if (!copy->fp_)
    return nullptr;
  pending->fd = -1;
  copy->edits_ = pending->edits;
  FILE* fp = copy->fp_;
  const char* password = pending->password.c_str();
  pdf_document* pdf = nullptr;
  fz_stream* stm = nullptr;
  int granted = 1;
  const DUErrorCode code = core::muCatch(copy->ctx_, [&](fz_context* c) {
    stm = fz_open_file_ptr_no_close(c, fp);
    pdf = pdf_open_document_with_stream(c, stm);
    if (pdf->crypt) {
      granted = pdf_authenticate_password(c, pdf, password);
      if (!granted)
        granted = pdf_authenticate_password(c, pdf, "");
    }
  });
  fz_drop_stream(copy->ctx_, stm);
  copy->pdf_ = pdf;
  if (code || !granted)
    return nullptr;
  copy->held_.holdAside(copy->ctx_, pdf, ::fileno(fp));
  dd::readLayersWithinDepth(copy->ctx_, pdf);
  return copy;
}

ReadingCopy::~ReadingCopy()
{
  if (ctx_) {
    held_.clear(ctx_);
    if (pageTree_)
      pdf_drop_page_tree(ctx_, pdf_);
    pdf_drop_document(ctx_, pdf_);
    fz_drop_context(ctx_);
  }
  if (fp_)
    std::fclose(fp_);
}

bool ReadingCopy::current(const _t_DDDocRec& doc) const
{
  return doc.edits == edits_ && fileHoldsDocument(doc);
}

ReadingCopy::Page ReadingCopy::loadPage(int number)
{
  pdf_page* page = nullptr;
  int objNum = 0;
  int count = 0;
  pdf_document* pdf = pdf_;
  // Past the first few pages, the whole tree is read once so that pages are
  // found by number without a walk each; the first pages come sooner.
  if (++loads_ == kLoadsBeforeTree)
    pageTree_ = core::muCatch(ctx_, [&](fz_context* c) { pdf_load_page_tree(c, pdf); }) == 0;
  core::muTry(ctx_, [&](fz_context* c) {
    count = pdf_count_pages(c, pdf);
    if (number < 0 || number >= count)
      return;
    const bool fresh = !isOpen(pdf, number);
    bool annotsLeftOut = false;
    page = dd::loadPdfPage(c, pdf, number, annotsLeftOut);
    // MuPDF 1.21 takes a page read anew from the loaded tree with a
    // reference that the page never gives back: given back here, or the
    // page object outlives the copy.
    if (fresh && pdf->fwd_page_map)
      pdf_drop_obj(c, page->obj);
    // A page found through the loaded tree is the object itself, not a
    // reference to it; it knows the number it was read from.
    objNum = pdf_to_num(c, page->obj);
    if (objNum == 0)
      objNum = pdf_obj_parent_num(c, page->obj);
  });
  if (!page)
    DURaise(DU_ERR_BAD_PARAMETER);
  return Page(ctx_, page, objNum);
}

ReadingCopy::Page::~Page()
{
  if (page_)
    fz_drop_page(ctx_, &page_->super);
}

std::shared_ptr<const WordList> ReadingCopy::Page::wordList(DDDoc doc, bool visibleOnly,
                                                            bool positions) const
{
  return buildWordList(extractPageText(ctx_, page_, visibleOnly), doc, objNum_, positions);
}

} // namespace folvane::text
