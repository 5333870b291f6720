#include "bookmark/Outline.h"

#include "action/HandOut.h"
#include "bookmark/CountMemo.h"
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

// The children of an item, what they add to its /Count (1 plus the count
// of each open child) and whether the chain is sound as CountMemo means it.
struct Chain {
  int total = 0;
  bool sound = false;
  std::vector<int> children;
};

// Every edit recounts the parent unless its chain is known sound, so the
// chain is read in one frame on MuPDF's own objects; a direct dictionary in
// it goes through childrenOf, which makes it an object of its own as the
// other walks do.
Chain chainOf(_t_DDDocRec& doc, int num)
{
  pdf_obj* obj = item(doc, num);
  std::unordered_set<int> seen{num};
  Chain chain;
  bool direct = false;
  muTry(threadContext(), [&](fz_context* c) {
    auto numOf = [&](pdf_obj* link) { return pdf_is_indirect(c, link) ? pdf_to_num(c, link) : 0; };
    bool sound = true;
    int prev = 0;
    for (pdf_obj* link = pdf_dict_get(c, obj, PDF_NAME(First)); link;
         link = pdf_dict_get(c, link, PDF_NAME(Next))) {
      if (!pdf_is_indirect(c, link)) {
        direct = pdf_is_dict(c, link);
        return;
      }
      if (!pdf_is_dict(c, link) || !seen.insert(pdf_to_num(c, link)).second)
        return;
      const int count = pdf_dict_get_int(c, link, PDF_NAME(Count));
      chain.total += 1 + (count > 0 ? count : 0);
      pdf_obj* back = pdf_dict_get(c, link, PDF_NAME(Prev));
      sound = sound && numOf(pdf_dict_get(c, link, PDF_NAME(Parent))) == num &&
              (prev ? numOf(back) == prev : !back || pdf_is_null(c, back));
      prev = pdf_to_num(c, link);
      chain.children.push_back(prev);
    }
    pdf_obj* last = pdf_dict_get(c, obj, PDF_NAME(Last));
    chain.sound = sound && (prev ? numOf(last) == prev : !last || pdf_is_null(c, last));
  });
  if (!direct)
    return chain;
  chain = {};
  for (const int child : childrenOf(doc, num)) {
    const int count = countOf(doc, child);
    chain.total += 1 + (count > 0 ? count : 0);
  }
  return chain;
}

void setCount(_t_DDDocRec& doc, int num, int total, bool open)
{
  pdf_obj* obj = item(doc, num);
  muTry(threadContext(), [&](fz_context* c) {
    if (total == 0)
      pdf_dict_del(c, obj, PDF_NAME(Count));
    else
      pdf_dict_put_int(c, obj, PDF_NAME(Count), open ? total : -total);
  });
}

// What num adds to its parent's /Count.
int weightOf(_t_DDDocRec& doc, int num)
{
  const int count = countOf(doc, num);
  return 1 + (count > 0 ? count : 0);
}

// After a sound chain of num gained (delta > 0) or lost what an item adds:
// /Count of num and of its ancestors moves by delta up to the first closed
// one; the first ancestor not known sound is recounted from its children,
// with all above it, as an edit of an unknown chain would be.
void addToCounts(_t_DDDocRec& doc, CountMemo& memo, int num, int delta)
{
  const int root = rootNum(doc);
  std::unordered_set<int> seen;
  while (num && seen.insert(num).second) {
    const int count = countOf(doc, num);
    const bool open = num == root || count > 0;
    const int total = (count < 0 ? -count : count) + delta;
    if (!memo.sound(num) || total < 0) {
      recount(doc, num, open);
      return;
    }
    if (delta != 0)
      setCount(doc, num, total, open);
    if (!open)
      delta = 0; // a closed item adds 1 to its parent, whatever it holds
    const int up = memo.parentOf(num);
    if (!up) {
      const int parent = linkNum(doc, num, PDF_NAME(Parent));
      if (parent)
        recount(doc, parent, countOf(doc, parent) > 0);
      return;
    }
    num = up;
  }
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
  pdf_obj* o = obj;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* resolved = pdf_resolve_indirect_chain(c, o);
    dict = pdf_is_dict(c, resolved) ? resolved : nullptr;
  });
  if (!dict || dab::kindOf(h) != dab::kIndirect)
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

int linkNum(_t_DDDocRec& doc, int num, pdf_obj* key)
{
  return linkNumIn(doc, item(doc, num), key);
}

int linkNumIn(_t_DDDocRec& doc, pdf_obj* obj, pdf_obj* key)
{
  int target = 0;
  bool direct = false;
  muTry(threadContext(), [&](fz_context* c) {
    pdf_obj* link = pdf_dict_get(c, obj, key);
    if (pdf_is_indirect(c, link))
      target = pdf_is_dict(c, link) ? pdf_to_num(c, link) : 0;
    else
      direct = pdf_is_dict(c, link);
  });
  if (!direct)
    return target;
  // A direct dictionary becomes an object of its own, so it has a number.
  const DabObj h = action::handOutKey(doc, obj, pdf_to_name(threadContext(), key));
  return dab::kindOf(h) == dab::kIndirect ? static_cast<int>(h.a) : 0;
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
  for (int child = linkNum(doc, num, PDF_NAME(First)); child && seen.insert(child).second;
       child = linkNum(doc, child, PDF_NAME(Next)))
    children.push_back(child);
  return children;
}

void recount(_t_DDDocRec& doc, int num, bool openNum)
{
  CountMemo& memo = countMemo(doc);
  memo.begin();
  const int root = rootNum(doc);
  std::unordered_set<int> seen;
  bool first = true;
  while (num && seen.insert(num).second) {
    const Chain chain = chainOf(doc, num);
    if (chain.sound)
      memo.learn(num, chain.children);
    else
      memo.unlearn(num);
    const bool open = num == root || (first ? openNum : countOf(doc, num) > 0);
    setCount(doc, num, chain.total, open);
    first = false;
    num = linkNum(doc, num, PDF_NAME(Parent));
  }
}

void unlinkItem(_t_DDDocRec& doc, int num)
{
  CountMemo& memo = countMemo(doc);
  memo.begin();
  const int parent = linkNum(doc, num, PDF_NAME(Parent));
  // In a sound chain the neighbours are num's own and its weight is all
  // the parent's count loses.
  const bool follow = parent && memo.sound(parent) && memo.parentOf(num) == parent;
  const int prev = linkNum(doc, num, PDF_NAME(Prev));
  const int next = linkNum(doc, num, PDF_NAME(Next));
  // Neighbours are only rewritten where they really point at num.
  if (prev && linkNum(doc, prev, PDF_NAME(Next)) == num)
    putLink(doc, prev, PDF_NAME(Next), next);
  if (next && linkNum(doc, next, PDF_NAME(Prev)) == num)
    putLink(doc, next, PDF_NAME(Prev), prev);
  if (parent && linkNum(doc, parent, PDF_NAME(First)) == num)
    putLink(doc, parent, PDF_NAME(First), next);
  if (parent && linkNum(doc, parent, PDF_NAME(Last)) == num)
    putLink(doc, parent, PDF_NAME(Last), prev);
  putLink(doc, num, PDF_NAME(Parent), 0);
  putLink(doc, num, PDF_NAME(Prev), 0);
  putLink(doc, num, PDF_NAME(Next), 0);
  memo.left(num);
  if (follow)
    addToCounts(doc, memo, parent, -weightOf(doc, num));
  else if (parent)
    recount(doc, parent, countOf(doc, parent) > 0);
  dd::markModified(doc);
  memo.keep();
}

void linkItem(_t_DDDocRec& doc, int num, int parent, int prev, int next)
{
  CountMemo& memo = countMemo(doc);
  memo.begin();
  memo.left(num);
  // prev and next must be neighbours in the parent's sound chain.
  const bool follow =
      memo.sound(parent) &&
      (prev ? memo.parentOf(prev) == parent && linkNum(doc, prev, PDF_NAME(Next)) == next
            : linkNum(doc, parent, PDF_NAME(First)) == next) &&
      (next ? memo.parentOf(next) == parent && linkNum(doc, next, PDF_NAME(Prev)) == prev
            : linkNum(doc, parent, PDF_NAME(Last)) == prev);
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
  if (follow) {
    memo.joined(num, parent);
    addToCounts(doc, memo, parent, weightOf(doc, num));
  } else {
    recount(doc, parent, countOf(doc, parent) > 0);
  }
  dd::markModified(doc);
  memo.keep();
}

void requireNotAncestor(_t_DDDocRec& doc, int item, int node)
{
  std::unordered_set<int> seen;
  for (int n = node; n; n = linkNum(doc, n, PDF_NAME(Parent))) {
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
      if (linkNum(doc, child, PDF_NAME(Parent)) == out[i] && seen.insert(child).second)
        out.push_back(child);
  return out;
}

} // namespace folvane::bookmark
