// The "Doc" properties that read or change how the document is shown: its
// page view (layout, zoom, page, mouse, page area) and its frame window.
#pragma once

#include "JavaScript/ESHFT.h"

#include <cstdint>

namespace JSDocView {

DUBool GetHidden(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetInnerAppWindowRect(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetInnerDocWindowRect(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetLayout(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool SetLayout(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetMouseX(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetMouseY(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetOuterAppWindowRect(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetOuterDocWindowRect(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetPageNum(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool SetPageNum(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetPageWindowRect(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetZoom(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool SetZoom(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool GetZoomType(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool SetZoomType(ESContext cx, ESObject object, int64_t id, ESValue* value);

// A page coordinate rounded half up to a whole unit: 10.5 gives 11, -10.5
// gives -10.
int32_t RoundFixed(DUFixed f);

} // namespace JSDocView
