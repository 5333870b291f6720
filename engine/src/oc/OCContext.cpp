// Optional content: the document's one context, its groups and their view
// states. States live in MuPDF's layer list, whose index is the position in
// /OCProperties /OCGs; changing them drops what was drawn or read with the
// old states.
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "notify/Registry.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace folvane;
using folvane::core::muTry;

namespace {

std::mutex gLiveMutex;
std::unordered_set<const void*> gLive; // contexts whose document is open

} // namespace

// The context is the document's cache entry, so it lives exactly as long as
// the document.
struct _t_DDOCContextRec final : folvane::dd::DocCache {
  explicit _t_DDOCContextRec(_t_DDDocRec& d) : doc(&d)
  {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    gLive.insert(this);
  }
  ~_t_DDOCContextRec() override
  {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    gLive.erase(this);
  }
  void pageChanged(int) override {}
  void documentChanged() override {}
  _t_DDDocRec* doc;
};

namespace {

_t_DDOCContextRec& checkedContext(DDOCContext ctx)
{
  {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    if (!ctx || !gLive.count(ctx))
      DURaise(DU_ERR_BAD_PARAMETER);
  }
  dd::checkedDoc(ctx->doc);
  return *ctx;
}

// The object numbers of /OCProperties /OCGs in order (0 for entries that
// are not indirect).
std::vector<int> groupNumbers(_t_DDDocRec& doc)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_obj* ocgs = nullptr;
  int n = 0;
  muTry(ctx, [&](fz_context* c) {
    ocgs = pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/OCProperties/OCGs");
    n = pdf_is_array(c, ocgs) ? pdf_array_len(c, ocgs) : 0;
  });
  std::vector<int> nums(static_cast<size_t>(n), 0);
  int* out = nums.data();
  muTry(ctx, [&](fz_context* c) {
    for (int i = 0; i < n; ++i) {
      pdf_obj* g = pdf_array_get(c, ocgs, i);
      out[i] = pdf_is_indirect(c, g) ? pdf_to_num(c, g) : 0;
    }
  });
  return nums;
}

// Layer index by object number, so that a call over many groups stays
// linear.
using LayerIndex = std::unordered_map<int, int>;

LayerIndex indexOfLayers(const std::vector<int>& nums)
{
  LayerIndex index;
  index.reserve(nums.size());
  for (size_t i = 0; i < nums.size(); ++i)
    index.emplace(nums[i], static_cast<int>(i)); // the first of repeated entries
  return index;
}

// The layer index of a group handle; raises 0x40000002 when it is not in /OCGs.
int layerIndex(_t_DDDocRec& doc, const LayerIndex& index, DabObj group)
{
  if (dab::kindOf(group) != dab::kIndirect || dab::docOfHandle(group) != &doc)
    DURaise(DU_ERR_BAD_PARAMETER);
  const auto it = index.find(static_cast<int>(group.a));
  if (it == index.end() || it->first == 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  return it->second;
}

// A null-object-ended list as a new DUmalloc array, or null when empty.
DabObj* handOut(const std::vector<DabObj>& groups)
{
  if (groups.empty())
    return nullptr;
  auto* out = static_cast<DabObj*>(DUmalloc((groups.size() + 1) * sizeof(DabObj)));
  if (!out)
    DURaise(DU_ERR_NO_MEMORY);
  for (size_t i = 0; i < groups.size(); ++i)
    out[i] = groups[i];
  out[groups.size()] = dab::nullHandle();
  return out;
}

// Adds the groups an /OC entry names (a group, or a membership dictionary's
// /OCGs), each once.
void addGroups(fz_context* ctx, pdf_obj* oc, std::vector<int>& nums)
{
  if (!oc)
    return;
  std::vector<pdf_obj*> candidates;
  pdf_obj* members = nullptr;
  int n = 0;
  bool isGroup = false;
  muTry(ctx, [&](fz_context* c) {
    if (pdf_name_eq(c, pdf_dict_get(c, oc, PDF_NAME(Type)), PDF_NAME(OCG))) {
      isGroup = true;
      return;
    }
    members = pdf_dict_get(c, oc, PDF_NAME(OCGs));
    n = pdf_is_array(c, members) ? pdf_array_len(c, members) : pdf_is_dict(c, members) ? 1 : 0;
  });
  if (isGroup) {
    candidates.push_back(oc);
  } else {
    for (int i = 0; i < n; ++i) {
      pdf_obj* g = nullptr;
      muTry(ctx, [&](fz_context* c) {
        g = pdf_is_array(c, members) ? pdf_array_get(c, members, i) : members;
      });
      candidates.push_back(g);
    }
  }
  for (pdf_obj* g : candidates) {
    int num = 0;
    muTry(ctx, [&](fz_context* c) { num = pdf_is_indirect(c, g) ? pdf_to_num(c, g) : 0; });
    if (num > 0 && std::find(nums.begin(), nums.end(), num) == nums.end())
      nums.push_back(num);
  }
}

// The values of a dictionary (borrowed), in entry order.
std::vector<pdf_obj*> dictValues(fz_context* ctx, pdf_obj* dict)
{
  int n = 0;
  muTry(ctx, [&](fz_context* c) { n = pdf_is_dict(c, dict) ? pdf_dict_len(c, dict) : 0; });
  std::vector<pdf_obj*> values(static_cast<size_t>(n), nullptr);
  pdf_obj** out = values.data();
  muTry(ctx, [&](fz_context* c) {
    for (int i = 0; i < n; ++i)
      out[i] = pdf_dict_get_val(c, dict, i);
  });
  return values;
}

} // namespace

extern "C" {

// Borrowed while the document is open.
DDOCContext DDDocGetOCContext(DDDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  return &dd::cacheOf<_t_DDOCContextRec>(rec, dd::CacheTag::OptionalContent);
}

DDDoc DDOCContextGetDDDoc(DDOCContext ctx)
{
  return checkedContext(ctx).doc;
}

int32_t DDDocGetNumOCGs(DDDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  return static_cast<int32_t>(groupNumbers(rec).size());
}

// Owned: free with DUfree; null-object ended; null when there are none.
DabObj* DDDocGetOCGs(DDDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  std::vector<DabObj> groups;
  for (int num : groupNumbers(rec))
    if (num > 0)
      groups.push_back(dab::indirectHandle(rec, num));
  return handOut(groups);
}

// Owned: free with DUfree. Groups of /Resources /Properties, then the /OC of
// the page's XObjects and annotations, each once.
DabObj* DDPageGetOCGs(DDPage page)
{
  _t_DDPageRec& pg = dd::checkedPage(page);
  _t_DDDocRec& rec = *pg.doc;
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_obj* pageObj = dd::pageObject(pg);
  pdf_obj* properties = nullptr;
  pdf_obj* xobjects = nullptr;
  pdf_obj* annots = nullptr;
  int annotCount = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* res = pdf_dict_get_inheritable(c, pageObj, PDF_NAME(Resources));
    properties = pdf_dict_get(c, res, PDF_NAME(Properties));
    xobjects = pdf_dict_get(c, res, PDF_NAME(XObject));
    annots = pdf_dict_get(c, pageObj, PDF_NAME(Annots));
    annotCount = pdf_is_array(c, annots) ? pdf_array_len(c, annots) : 0;
  });
  std::vector<int> nums;
  for (pdf_obj* p : dictValues(ctx, properties))
    addGroups(ctx, p, nums);
  auto addOC = [&](pdf_obj* holder) {
    pdf_obj* oc = nullptr;
    muTry(ctx, [&](fz_context* c) {
      oc = pdf_dict_get(c, holder, PDF_NAME(OC));
      if (!pdf_is_dict(c, oc))
        oc = nullptr;
    });
    addGroups(ctx, oc, nums);
  };
  for (pdf_obj* x : dictValues(ctx, xobjects))
    addOC(x);
  for (int i = 0; i < annotCount; ++i) {
    pdf_obj* a = nullptr;
    muTry(ctx, [&](fz_context* c) { a = pdf_array_get(c, annots, i); });
    addOC(a);
  }
  std::vector<DabObj> groups;
  for (int num : nums)
    groups.push_back(dab::indirectHandle(rec, num));
  return handOut(groups);
}

void DDOCContextGetOCGStates(DDOCContext ctx, const DabObj* groups, DUBool* statesOut)
{
  _t_DDOCContextRec& oc = checkedContext(ctx);
  if (!groups || !statesOut)
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& rec = *oc.doc;
  dd::DocLock lock = dd::lockDoc(rec);
  const LayerIndex index = indexOfLayers(groupNumbers(rec));
  fz_context* c0 = core::threadContext();
  pdf_document* pdf = rec.pdf;
  int count = 0;
  muTry(c0, [&](fz_context* c) { count = pdf_count_layers(c, pdf); });
  for (size_t i = 0; !dab::isNullHandle(groups[i]); ++i) {
    const int layer = layerIndex(rec, index, groups[i]);
    // A file without a usable default configuration has no layer list:
    // every group shows.
    int on = 1;
    if (layer < count)
      muTry(c0, [&](fz_context* c) { on = pdf_layer_is_enabled(c, pdf, layer); });
    statesOut[i] = on ? 1 : 0;
  }
}

// View state only: no modification. Drops lists drawn or read with the old
// states and posts 108 once.
void DDOCContextSetOCGStates(DDOCContext ctx, const DabObj* groups, const DUBool* states)
{
  _t_DDOCContextRec& oc = checkedContext(ctx);
  if (!groups || !states)
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& rec = *oc.doc;
  dd::DocLock lock = dd::lockDoc(rec);
  const LayerIndex index = indexOfLayers(groupNumbers(rec));
  std::vector<int> layers;
  for (size_t i = 0; !dab::isNullHandle(groups[i]); ++i)
    layers.push_back(layerIndex(rec, index, groups[i])); // check all before changing any
  fz_context* c0 = core::threadContext();
  pdf_document* pdf = rec.pdf;
  int count = 0;
  muTry(c0, [&](fz_context* c) { count = pdf_count_layers(c, pdf); });
  for (size_t i = 0; i < layers.size(); ++i) {
    const int layer = layers[i];
    const int on = states[i] ? 1 : 0;
    if (layer < count)
      muTry(c0, [&](fz_context* c) { pdf_enable_layer(c, pdf, layer, on); });
  }
  dd::documentChanged(rec);
  notify::post<NTF_DDOCContextDidChangeProc>(NTF_DDOCContextDidChange, ctx);
}

// No /OC: visible.
DUBool DDOCContextXObjectIsVisible(DDOCContext ctx, DabObj obj)
{
  _t_DDOCContextRec& oc = checkedContext(ctx);
  _t_DDDocRec& rec = *oc.doc;
  dd::DocLock lock = dd::lockDoc(rec);
  if (dab::isNullHandle(obj))
    return 1;
  if (dab::docOfHandle(obj) != &rec)
    DURaise(DU_ERR_BAD_PARAMETER);
  pdf_obj* o = dab::objOf(rec, obj);
  fz_context* c0 = core::threadContext();
  pdf_document* pdf = rec.pdf;
  int hidden = 0;
  muTry(c0, [&](fz_context* c) {
    pdf_obj* ocObj = pdf_dict_get(c, o, PDF_NAME(OC));
    if (ocObj)
      hidden = pdf_is_ocg_hidden(c, pdf, nullptr, "View", ocObj);
  });
  return hidden ? 0 : 1;
}

} // extern "C"
