#include "bookmark/Outline.h"

#include "action/HandOut.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"

#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <unordered_set>

namespace folvane::bookmark {

using action::castHandle;
using core::muTry;
using core::threadContext;

namespace {

pdf_obj* item(_t_DDDocRec& doc, int num)
{
  return dab::refFor(doc, num);
}

// item[key] = number (0 removes the key).
void putLink(_t_DDDocRec& doc, int num, pdf_obj* key, int target)
{
  pdf_obj* obj = item(doc, num);
  pdf_document* pdf = doc.pdf;
  muTry(threadContext(), [&](fz_context* c) {
    if (target)
      pdf_dict_put_drop(c, obj, key, pdf_new_indirect(c, pdf, target, 0));
    else
      pdf_dict_del(c, obj, key);
  });
}

// Sum over the children of 1 plus the count of each open child. Every edit
// recounts the parent, so the chain is read in one frame on MuPDF's own
// objects; a direct dictionary in it goes through childrenOf, which makes
// it an object of its own as the other walks do.
int childrenTotal(_t_DDDocRec& doc, int num)
{
  pdf_obj* obj = item(doc, num);
  std::unordered_set<int> seen{num};
  int total = 0;
  bool direct = false;
  muTry(threadContext(), [&](fz_context* c) {
    for (pdf_obj* link = pdf_dict_get(c, obj, PDF_NAME(First)); link;
         link = pdf_dict_get(c, link, PDF_NAME(Next))) {
      if (!pdf_is_indirect(c, link)) {
        direct = pdf_is_dict(c, link);
        return;
      }
      if (!pdf_is_dict(c, link) || !seen.insert(pdf_to_num(c, link)).second)
        return;
      const int count = pdf_dict_get_int(c, link, PDF_NAME(Count));
      total += 1 + (count > 0 ? count : 0);
    }
  });
  if (!direct)
    return total;
  total = 0;
  for (const int child : childrenOf(doc, num)) {
    const int count = countOf(doc, child);
    total += 1 + (count > 0 ? count : 0);
  }
  return total;
}

} // namespace

ItemAccess::ItemAccess(DDBookmark b)
{
  const DabObj h = castHandle<DabObj>(b);
  if (dab::isNullHandle(h))
    DURaise(DU_ERR_BAD_PARAMETER);
  ctx = threadContext();
  doc = dab::docOfHandle(h);
  lock = dd::lockDoc(*doc);
  obj = dab::objOf(*doc, h);
  int isDict = 0;
  pdf_obj* o = obj;
  muTry(ctx, [&](fz_context* c) { isDict = pdf_is_dict(c, o); });
  if (!isDict || dab::kindOf(h) != dab::kIndirect)
    DURaise(DU_ERR_BAD_PARAMETER);
  num = static_cast<int>(h.a);
}

DDBookmark itemHandle(_t_DDDocRec& doc, int num)
{
  return castHandle<DDBookmark>(num > 0 ? dab::indirectHandle(doc, num) : dab::nullHandle());
}

int rootNum(_t_DDDocRec& doc)
{
  pdf_document* pdf = doc.pdf;
  int num = 0;
  muTry(threadContext(), [&](fz_context* c) {
    pdf_obj* outlines = pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/Outlines");
    if (pdf_is_indirect(c, outlines) && pdf_is_dict(c, outlines))
      num = pdf_to_num(c, outlines);
  });
  return num;
}

int linkNum(_t_DDDocRec& doc, int num, const char* key)
{
  const DabObj h = action::handOutKey(doc, item(doc, num), key);
  if (dab::kindOf(h) != dab::kIndirect)
    return 0;
  pdf_obj* target = item(doc, static_cast<int>(h.a));
  int isDict = 0;
  muTry(threadContext(), [&](fz_context* c) { isDict = pdf_is_dict(c, target); });
  return isDict ? static_cast<int>(h.a) : 0;
}

int countOf(_t_DDDocRec& doc, int num)
{
  pdf_obj* obj = item(doc, num);
  int count = 0;
  muTry(threadContext(), [&](fz_context* c) { count = pdf_dict_get_int(c, obj, PDF_NAME(Count)); });
  return count;
}

std::vector<int> childrenOf(_t_DDDocRec& doc, int num)
{
  std::vector<int> children;
  std::unordered_set<int> seen{num};
  for (int child = linkNum(doc, num, "First"); child && seen.insert(child).second;
       child = linkNum(doc, child, "Next"))
    children.push_back(child);
  return children;
}

void recount(_t_DDDocRec& doc, int num, bool openNum)
{
  const int root = rootNum(doc);
  std::unordered_set<int> seen;
  bool first = true;
  while (num && seen.insert(num).second) {
    const int total = childrenTotal(doc, num);
    const bool open = num == root || (first ? openNum : countOf(doc, num) > 0);
    pdf_obj* obj = item(doc, num);
    muTry(threadContext(), [&](fz_context* c) {
      if (total == 0)
        pdf_dict_del(c, obj, PDF_NAME(Count));
      else
        pdf_dict_put_int(c, obj, PDF_NAME(Count), open ? total : -total);
    });
    first = false;
    num = linkNum(doc, num, "Parent");
  }
}

void unlinkItem(_t_DDDocRec& doc, int num)
{
  const int parent = linkNum(doc, num, "Parent");
  const int prev = linkNum(doc, num, "Prev");
  const int next = linkNum(doc, num, "Next");
  // Neighbours are only rewritten where they really point at num.
  if (prev && linkNum(doc, prev, "Next") == num)
    putLink(doc, prev, PDF_NAME(Next), next);
  if (next && linkNum(doc, next, "Prev") == num)
    putLink(doc, next, PDF_NAME(Prev), prev);
  if (parent && linkNum(doc, parent, "First") == num)
    putLink(doc, parent, PDF_NAME(First), next);
  if (parent && linkNum(doc, parent, "Last") == num)
    putLink(doc, parent, PDF_NAME(Last), prev);
  putLink(doc, num, PDF_NAME(Parent), 0);
  putLink(doc, num, PDF_NAME(Prev), 0);
  putLink(doc, num, PDF_NAME(Next), 0);
  if (parent)
    recount(doc, parent, countOf(doc, parent) > 0);
}

void linkItem(_t_DDDocRec& doc, int num, int parent, int prev, int next)
{
  putLink(doc, num, PDF_NAME(Parent), parent);
  putLink(doc, num, PDF_NAME(Prev), prev);
  putLink(doc, num, PDF_NAME(Next), next);
  if (prev)
    putLink(doc, prev, PDF_NAME(Next), num);
  else
    putLink(doc, parent, PDF_NAME(First), num);
  if (next)
    putLink(doc, next, PDF_NAME(Prev), num);
  else
    putLink(doc, parent, PDF_NAME(Last), num);
  recount(doc, parent, countOf(doc, parent) > 0);
}

void requireNotAncestor(_t_DDDocRec& doc, int item, int node)
{
  std::unordered_set<int> seen;
  for (int n = node; n; n = linkNum(doc, n, "Parent")) {
    if (n == item || !seen.insert(n).second)
      DURaise(DU_ERR_BAD_PARAMETER);
  }
}

std::vector<int> subtreeOf(_t_DDDocRec& doc, int num)
{
  std::vector<int> out{num};
  std::unordered_set<int> seen{num};
  for (size_t i = 0; i < out.size(); ++i)
    for (const int child : childrenOf(doc, out[i]))
      if (linkNum(doc, child, "Parent") == out[i] && seen.insert(child).second)
        out.push_back(child);
  return out;
}

} // namespace folvane::bookmark
