// The engine's annotation handler records for the markup subtypes; only the
// anchor point is served.
#include "annot/AnnotCore.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <string_view>

using namespace folvane;
using namespace folvane::annot;
using folvane::core::muTry;

namespace {

// Used as a template argument, so each kind yields its own plain function that a record can hold
// as a function pointer.
enum class Anchor { RectTopLeft, FirstQuad, LineStart };

// Top-left of /Rect; the first quad's top-left for text markup; the start
// of /L for lines.
template <Anchor kind>
void anchorPoint(const _t_DDAnnotHandler*, DDAnnot annot, _t_DUFixedPoint* out)
{
  if (!out)
    DURaise(DU_ERR_BAD_PARAMETER);
  AnnotAccess a(annot);
  float x = 0, y = 0;
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) {
    if (kind == Anchor::FirstQuad) {
      pdf_obj* q = pdf_dict_get(c, obj, PDF_NAME(QuadPoints));
      // One quad is eight numbers, and its first pair is used as the anchor. A missing or shorter
      // array falls through to /Rect.
      if (pdf_array_len(c, q) >= 8) {
        x = pdf_array_get_real(c, q, 0);
        y = pdf_array_get_real(c, q, 1);
        return;
      }
    } else if (kind == Anchor::LineStart) {
      pdf_obj* l = pdf_dict_get(c, obj, PDF_NAME(L));
      if (pdf_array_len(c, l) >= 2) {
        x = pdf_array_get_real(c, l, 0);
        y = pdf_array_get_real(c, l, 1);
        // Leaves only the lambda; the conversion to fixed point below still runs.
        return;
      }
    }
    // pdf_to_rect orders the corners, so y1 is the top even when /Rect is stored the other way
    // round: [100 200 50 150] gives (50, 200).
    const fz_rect r = pdf_to_rect(c, pdf_dict_get(c, obj, PDF_NAME(Rect)));
    x = r.x0;
    y = r.y1;
  });
  *out = _t_DUFixedPoint{FloatToDUFixed(x), FloatToDUFixed(y)};
}

// Fills in the record's own size and the anchor callback, and leaves the member between them
// empty.
constexpr _t_DDAnnotHandler record(void (*anchor)(const _t_DDAnnotHandler*, DDAnnot,
                                                  _t_DUFixedPoint*))
{
  return _t_DDAnnotHandler{sizeof(_t_DDAnnotHandler), {}, anchor};
}

// The records stay at namespace scope because DDGetAnnotHandlerByName hands out their addresses.
const _t_DDAnnotHandler kRectRecord = record(&anchorPoint<Anchor::RectTopLeft>);
const _t_DDAnnotHandler kQuadRecord = record(&anchorPoint<Anchor::FirstQuad>);
const _t_DDAnnotHandler kLineRecord = record(&anchorPoint<Anchor::LineStart>);

struct Entry {
  std::string_view subtype;
  const _t_DDAnnotHandler* record;
};
// Polygon, PolyLine and Ink use the rectangle although they have points of their own. A subtype
// left out of this table has no handler.
const Entry kEntries[] = {
    {"Text", &kRectRecord},     {"FreeText", &kRectRecord},  {"Line", &kLineRecord},
    {"Square", &kRectRecord},   {"Circle", &kRectRecord},    {"Polygon", &kRectRecord},
    {"PolyLine", &kRectRecord}, {"Highlight", &kQuadRecord}, {"Underline", &kQuadRecord},
    {"Squiggly", &kQuadRecord}, {"StrikeOut", &kQuadRecord}, {"Stamp", &kRectRecord},
    {"Caret", &kRectRecord},    {"Ink", &kRectRecord},       {"FileAttachment", &kRectRecord},
    {"Sound", &kRectRecord}};

} // namespace

extern "C" {

// Borrowed for the life of the process; null for Link, Widget, Popup and
// unknown subtypes.
const _t_DDAnnotHandler* DDGetAnnotHandlerByName(DUAtom subtype)
{
  bool found = false;
  const std::string_view name = du::atomString(subtype, &found);
  if (!found)
    return nullptr;
  // The comparison is exact, so a name that differs only in case finds nothing.
  const auto it = std::find_if(std::begin(kEntries), std::end(kEntries),
                               [name](const Entry& e) { return e.subtype == name; });
  return it == std::end(kEntries) ? nullptr : it->record;
}

} // extern "C"
