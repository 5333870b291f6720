// A second reading of a document that has no changes in memory: the same
// file opened again in a MuPDF context of the copy's own. A thread that
// reads many pages through it neither waits for nor holds the document
// lock that drawing needs, and its MuPDF calls take no locks at all.
#pragma once

#include "core/Secret.h"
#include "dd/DocRecord.h"
#include "dd/HeldAnnots.h"
#include "text/WordList.h"

#include <cstdio>
#include <memory>
#include <utility>

struct fz_context;
struct pdf_document;
struct pdf_page;

namespace folvane::text {

class ReadingCopy {
public:
  ~ReadingCopy();
  ReadingCopy(const ReadingCopy&) = delete;
  ReadingCopy& operator=(const ReadingCopy&) = delete;

  // True while the document in memory is the one its file holds. The caller
  // holds the document lock.
  static bool fileHoldsDocument(const _t_DDDocRec& doc);

  // A copy of the document as its file holds it, or null when it has
  // changes in memory or its file cannot be read again. The caller holds
  // the document lock; the file is parsed only after it is released.
  struct Pending {
    ~Pending();
    int fd = -1; // the document's file, opened again
    core::Secret password;
    uint64_t edits = 0;
  };
  static std::unique_ptr<Pending> prepare(_t_DDDocRec& doc);
  static std::unique_ptr<ReadingCopy> open(std::unique_ptr<Pending> pending);

  // True while the document is as it was when the copy was made. The caller
  // holds the document lock.
  bool current(const _t_DDDocRec& doc) const;

  // A page of the copy, held until the value goes. Not thread-safe, like
  // the copy: one caller at a time.
  class Page {
  public:
    Page(fz_context* ctx, pdf_page* page, int objNum) : ctx_(ctx), page_(page), objNum_(objNum) {}
    ~Page();
    Page(Page&& other) noexcept
        : ctx_(other.ctx_), page_(std::exchange(other.page_, nullptr)), objNum_(other.objNum_)
    {}
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    Page& operator=(Page&&) = delete;
    // The page dictionary's object number, the same as in the document.
    int objNum() const { return objNum_; }
    // The page's word list, built as the document's cache builds it (with
    // positions or without, see buildWordList). Raises the mapped code on
    // MuPDF errors.
    std::shared_ptr<const WordList> wordList(DDDoc doc, bool visibleOnly, bool positions) const;

  private:
    fz_context* ctx_;
    pdf_page* page_;
    int objNum_;
  };
  // Raises 0x40000002 for a number out of range, the mapped code on MuPDF
  // errors.
  Page loadPage(int number);

private:
  ReadingCopy() = default;
  fz_context* ctx_ = nullptr;
  pdf_document* pdf_ = nullptr;
  FILE* fp_ = nullptr;       // read by pdf_; closed after it
  dd::HeldAnnotsTable held_; // of pdf_, read without their annotations as the document is
  uint64_t edits_ = 0;
  int loads_ = 0;
  bool pageTree_ = false; // the page tree is loaded (and dropped at the end)
};

} // namespace folvane::text
