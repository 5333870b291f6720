#include "names/NameTreeWalk.h"

#include "core/Limits.h"
#include "core/MuTry.h"
#include "names/LeafOrder.h"

#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <unordered_set>

namespace folvane::names {

namespace {

template <class Work> void mu(fz_context* ctx, Work&& work)
{
  core::muTry(ctx, static_cast<Work&&>(work), core::MuPhase::Parsing);
}

struct NodeView {
  pdf_obj* node = nullptr;
  pdf_obj* names = nullptr; // /Names when an array
  pdf_obj* kids = nullptr;  // /Kids when an array
  int num = 0;              // object number, 0 for a direct node
};

// Only strings are keys; the bytes stay owned by the object.
bool keyBytes(fz_context* c, pdf_obj* obj, std::string_view* out)
{
  if (!pdf_is_string(c, obj))
    return false;
  *out = std::string_view(pdf_to_str_buf(c, obj), pdf_to_str_len(c, obj));
  return true;
}

bool readNode(fz_context* ctx, pdf_obj* ref, NodeView* v)
{
  bool ok = false;
  mu(ctx, [&](fz_context* c) {
    if (!pdf_is_dict(c, ref))
      return;
    ok = true;
    v->node = ref;
    v->num = pdf_is_indirect(c, ref) ? pdf_to_num(c, ref) : 0;
    pdf_obj* names = pdf_dict_get(c, ref, PDF_NAME(Names));
    pdf_obj* kids = pdf_dict_get(c, ref, PDF_NAME(Kids));
    v->names = pdf_is_array(c, names) ? names : nullptr;
    v->kids = pdf_is_array(c, kids) ? kids : nullptr;
  });
  return ok;
}

int arrayLen(fz_context* ctx, pdf_obj* array)
{
  int n = 0;
  mu(ctx, [&](fz_context* c) { n = pdf_array_len(c, array); });
  return n;
}

pdf_obj* arrayGet(fz_context* ctx, pdf_obj* array, int i)
{
  pdf_obj* obj = nullptr;
  mu(ctx, [&](fz_context* c) { obj = pdf_array_get(c, array, i); });
  return obj;
}

// The /Limits of a node; false when missing or malformed.
bool limitsOf(fz_context* ctx, pdf_obj* node, std::string_view* lo, std::string_view* hi)
{
  bool ok = false;
  mu(ctx, [&](fz_context* c) {
    pdf_obj* limits = pdf_dict_get(c, node, PDF_NAME(Limits));
    ok = pdf_is_array(c, limits) && pdf_array_len(c, limits) >= 2 &&
         keyBytes(c, pdf_array_get(c, limits, 0), lo) &&
         keyBytes(c, pdf_array_get(c, limits, 1), hi);
  });
  return ok;
}

// Where key is in a leaf's /Names, or where it would go.
struct LeafSpot {
  int found = -1;   // index of the key (even), -1 when absent
  int insertAt = 0; // index before the first pair whose key sorts after key
};

// A sorted leaf is bisected; any other is scanned in full, so unsorted
// leaves of other writers still answer.
LeafSpot spotInLeaf(fz_context* ctx, pdf_obj* names, std::string_view key, LeafOrder* order)
{
  LeafSpot spot;
  const bool sorted = order && order->sorted(ctx, names);
  mu(ctx, [&](fz_context* c) {
    const int n = pdf_array_len(c, names);
    spot.insertAt = n - n % 2;
    if (sorted) {
      auto keyAt = [&](int pair) {
        pdf_obj* k = pdf_array_get(c, names, 2 * pair);
        return std::string_view(pdf_to_str_buf(c, k), pdf_to_str_len(c, k));
      };
      // The first pair not before key, then the first after it.
      int lo = 0, hi = n / 2;
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (keyAt(mid) < key)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo < n / 2 && keyAt(lo) == key)
        spot.found = 2 * lo;
      for (hi = n / 2; lo < hi;) {
        const int mid = lo + (hi - lo) / 2;
        if (keyAt(mid) > key)
          hi = mid;
        else
          lo = mid + 1;
      }
      spot.insertAt = 2 * lo;
      return;
    }
    bool after = false;
    for (int i = 0; i + 1 < n; i += 2) {
      std::string_view k;
      if (!keyBytes(c, pdf_array_get(c, names, i), &k))
        continue;
      if (k == key && spot.found < 0)
        spot.found = i;
      if (k > key && !after) {
        spot.insertAt = i;
        after = true;
      }
      if (spot.found >= 0 && after)
        break;
    }
  });
  return spot;
}

struct Frame {
  pdf_obj* node;
  int depth;
  int parent; // index in the frame list, -1 for the root
};

// Depth-first walk over the nodes in tree order; visit(frameIndex, view)
// answers false to stop. Kids outside the key range are skipped when a key
// is given.
template <class Visit>
void walk(fz_context* ctx, pdf_obj* root, const std::string_view* key, std::vector<Frame>& frames,
          Visit&& visit)
{
  std::vector<int> stack;
  std::unordered_set<int> seen;
  frames.push_back({root, 0, -1});
  stack.push_back(0);
  while (!stack.empty()) {
    const int fi = stack.back();
    stack.pop_back();
    const Frame f = frames[fi];
    if (f.depth > core::kMaxStructureDepth)
      DURaise(DU_ERR_DAMAGED);
    NodeView v;
    if (!readNode(ctx, f.node, &v))
      continue;
    if (v.num > 0 && !seen.insert(v.num).second)
      continue; // a cycle or a shared node: walk it once
    if (!visit(fi, v))
      return;
    if (v.names || !v.kids)
      continue;
    for (int i = arrayLen(ctx, v.kids) - 1; i >= 0; --i) {
      pdf_obj* kid = arrayGet(ctx, v.kids, i);
      std::string_view lo, hi;
      if (key && limitsOf(ctx, kid, &lo, &hi) && (*key < lo || *key > hi))
        continue;
      frames.push_back({kid, f.depth + 1, fi});
      stack.push_back(static_cast<int>(frames.size()) - 1);
    }
  }
}

std::vector<pdf_obj*> pathTo(const std::vector<Frame>& frames, int fi)
{
  std::vector<pdf_obj*> path;
  for (int i = fi; i >= 0; i = frames[i].parent)
    path.push_back(frames[i].node);
  std::reverse(path.begin(), path.end());
  return path;
}

// Sets a node's /Limits from its pairs or its kids' limits (removes them
// when it holds nothing).
void updateLimits(fz_context* ctx, pdf_document* doc, pdf_obj* node, LeafOrder* order)
{
  NodeView v;
  if (!readNode(ctx, node, &v))
    return;
  std::string_view lo, hi;
  bool any = false;
  auto take = [&](std::string_view a, std::string_view b) {
    if (!any || a < lo)
      lo = a;
    if (!any || b > hi)
      hi = b;
    any = true;
  };
  if (v.names && order && order->sorted(ctx, v.names)) {
    const int n = arrayLen(ctx, v.names);
    if (n >= 2)
      mu(ctx, [&](fz_context* c) {
        keyBytes(c, pdf_array_get(c, v.names, 0), &lo);
        keyBytes(c, pdf_array_get(c, v.names, n - n % 2 - 2), &hi);
        any = true;
      });
  } else if (v.names) {
    const int n = arrayLen(ctx, v.names);
    for (int i = 0; i + 1 < n; i += 2) {
      std::string_view k;
      bool ok = false;
      mu(ctx, [&](fz_context* c) { ok = keyBytes(c, pdf_array_get(c, v.names, i), &k); });
      if (ok)
        take(k, k);
    }
  } else if (v.kids) {
    const int n = arrayLen(ctx, v.kids);
    for (int i = 0; i < n; ++i) {
      std::string_view a, b;
      if (limitsOf(ctx, arrayGet(ctx, v.kids, i), &a, &b))
        take(a, b);
    }
  }
  mu(ctx, [&](fz_context* c) {
    if (!any) {
      pdf_dict_del(c, node, PDF_NAME(Limits));
      return;
    }
    pdf_obj* limits = pdf_new_array(c, doc, 2);
    fz_try(c)
    {
      pdf_array_push_drop(c, limits, pdf_new_string(c, lo.data(), lo.size()));
      pdf_array_push_drop(c, limits, pdf_new_string(c, hi.data(), hi.size()));
      pdf_dict_put(c, node, PDF_NAME(Limits), limits);
    }
    fz_always(c) pdf_drop_obj(c, limits);
    fz_catch(c) fz_rethrow(c);
  });
}

// Limits of every node below the root on the path, the deepest first (the
// root of a tree carries none).
void updatePathLimits(fz_context* ctx, pdf_document* doc, const std::vector<pdf_obj*>& path,
                      LeafOrder* order)
{
  for (size_t i = path.size(); i-- > 1;)
    updateLimits(ctx, doc, path[i], order);
}

// The leaf a new key goes into: the kid whose range covers it, else the
// nearest one. A node with neither pairs nor kids becomes a leaf.
std::vector<pdf_obj*> leafPathFor(fz_context* ctx, pdf_obj* root, std::string_view key)
{
  std::vector<pdf_obj*> path;
  std::unordered_set<int> seen;
  pdf_obj* node = root;
  for (int depth = 0;; ++depth) {
    if (depth > core::kMaxStructureDepth)
      DURaise(DU_ERR_DAMAGED);
    NodeView v;
    if (!readNode(ctx, node, &v))
      DURaise(DU_ERR_DAMAGED);
    if (v.num > 0 && !seen.insert(v.num).second)
      DURaise(DU_ERR_DAMAGED);
    path.push_back(node);
    if (v.names || !v.kids)
      return path;
    pdf_obj* chosen = nullptr;
    const int n = arrayLen(ctx, v.kids);
    for (int i = 0; i < n; ++i) {
      pdf_obj* kid = arrayGet(ctx, v.kids, i);
      NodeView k;
      if (!readNode(ctx, kid, &k))
        continue;
      chosen = kid;
      std::string_view lo, hi;
      if (limitsOf(ctx, kid, &lo, &hi) && key <= hi)
        break;
    }
    if (!chosen)
      DURaise(DU_ERR_DAMAGED); // only broken kids: no leaf can take the key
    node = chosen;
  }
}

} // namespace

bool isTree(fz_context* ctx, pdf_obj* root)
{
  if (!root)
    return false;
  int yes = 0;
  if (core::muCatch(ctx, [&](fz_context* c) { yes = pdf_is_dict(c, root); }) != 0)
    return false;
  return yes != 0;
}

bool find(fz_context* ctx, pdf_obj* root, std::string_view key, Location* out, LeafOrder* order)
{
  std::vector<Frame> frames;
  bool found = false;
  walk(ctx, root, &key, frames, [&](int fi, const NodeView& v) {
    if (!v.names)
      return true;
    const int index = spotInLeaf(ctx, v.names, key, order).found;
    if (index < 0)
      return true;
    out->path = pathTo(frames, fi);
    out->names = v.names;
    out->index = index;
    found = true;
    return false;
  });
  return found;
}

std::vector<std::pair<pdf_obj*, pdf_obj*>> pairs(fz_context* ctx, pdf_obj* root)
{
  std::vector<std::pair<pdf_obj*, pdf_obj*>> out;
  std::vector<Frame> frames;
  walk(ctx, root, nullptr, frames, [&](int, const NodeView& v) {
    if (!v.names)
      return true;
    const int n = arrayLen(ctx, v.names);
    for (int i = 0; i + 1 < n; i += 2) {
      pdf_obj* key = nullptr;
      pdf_obj* value = nullptr;
      mu(ctx, [&](fz_context* c) {
        key = pdf_array_get(c, v.names, i);
        value = pdf_array_get(c, v.names, i + 1);
        if (!pdf_is_string(c, key))
          key = nullptr;
      });
      if (key)
        out.emplace_back(key, value);
    }
    return true;
  });
  return out;
}

void put(fz_context* ctx, pdf_document* doc, pdf_obj* root, std::string_view key, pdf_obj* value,
         LeafOrder* order)
{
  Location loc;
  if (find(ctx, root, key, &loc, order)) {
    mu(ctx, [&](fz_context* c) { pdf_array_put(c, loc.names, loc.index + 1, value); });
    return;
  }
  std::vector<pdf_obj*> path = leafPathFor(ctx, root, key);
  pdf_obj* leaf = path.back();
  NodeView v;
  readNode(ctx, leaf, &v);
  pdf_obj* names = v.names;
  if (!names) {
    mu(ctx, [&](fz_context* c) {
      pdf_dict_del(c, leaf, PDF_NAME(Kids));
      names = pdf_dict_put_array(c, leaf, PDF_NAME(Names), 2);
    });
  }
  const int at = spotInLeaf(ctx, names, key, order).insertAt;
  mu(ctx, [&](fz_context* c) {
    pdf_obj* keyObj = pdf_new_string(c, key.data(), key.size());
    fz_try(c)
    {
      pdf_array_insert(c, names, value ? value : PDF_NULL, at);
      pdf_array_insert(c, names, keyObj, at);
    }
    fz_always(c) pdf_drop_obj(c, keyObj);
    fz_catch(c) fz_rethrow(c);
  });
  updatePathLimits(ctx, doc, path, order);
}

bool remove(fz_context* ctx, pdf_obj* root, std::string_view key, LeafOrder* order)
{
  Location loc;
  if (!find(ctx, root, key, &loc, order))
    return false;
  mu(ctx, [&](fz_context* c) {
    pdf_array_delete(c, loc.names, loc.index + 1);
    pdf_array_delete(c, loc.names, loc.index);
  });
  pdf_document* doc = nullptr;
  mu(ctx, [&](fz_context* c) { doc = pdf_get_bound_document(c, root); });
  updatePathLimits(ctx, doc, loc.path, order);
  return true;
}

} // namespace folvane::names
