// A page recorded as a MuPDF display list, shared between the cache and the
// renders that use it (a render keeps it after the cache lets it go).
#pragma once

#include <folvane/types.h>

#include <mupdf/fitz.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

struct pdf_page;

namespace folvane::render {

struct DrawErrorSink;

// What a list records, from the draw flags.
struct ListKind {
  bool content = true;
  bool annots = false;  // comments and other non-widget annotations
  bool widgets = false; // form fields
  bool print = false;   // usage "Print" instead of "View"
  bool layerUsage = true;
  int annotNum = 0; // > 0: only the annotation or field of this object
  bool operator==(const ListKind&) const = default;
};

ListKind listKindFor(int32_t drawFlags);

class PageList {
public:
  PageList(fz_display_list* list, fz_matrix pageCtm, size_t bytes);
  ~PageList();
  PageList(const PageList&) = delete;
  PageList& operator=(const PageList&) = delete;

  fz_display_list* list() const { return list_; }
  // User space to the MuPDF page space the list was recorded in.
  fz_matrix pageCtm() const { return pageCtm_; }
  size_t bytes() const { return bytes_; }

  // Drawing errors known for this list: substituted fonts found when it was
  // recorded, images that failed in any render of it so far.
  void setSubstitutedFonts(std::vector<DUAtom> fonts);
  void setImageNames(std::unordered_map<const fz_image*, DUAtom> names);
  void noteFailedImages(const DrawErrorSink& sink);
  // The recording was cut at its bound of work: the list holds what was
  // drawn before.
  void setCut(bool cut) { cut_ = cut; }
  bool cut() const { return cut_; }
  std::vector<_t_DDDrawError> knownErrors() const;

private:
  fz_display_list* list_;
  fz_matrix pageCtm_;
  size_t bytes_;
  bool cut_ = false;
  std::vector<DUAtom> fonts_;
  std::unordered_map<const fz_image*, DUAtom> imageNames_;
  mutable std::mutex mutex_; // guards failedImages_ (renders run on several threads)
  std::vector<DUAtom> failedImages_;
};

// Records the page (the caller holds the document lock); raises on errors.
std::shared_ptr<PageList> recordPage(fz_context* ctx, pdf_page* page, const ListKind& kind);

} // namespace folvane::render
