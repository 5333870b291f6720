/* Page content elements: a read model of a page's content
 * stream (hit test, counting, copy and export of images) plus a writer that
 * appends elements. Contents and elements are reference-counted engine
 * objects. An element's matrix maps its own space into the space of the
 * content holding it (page user space, or form space inside a form). */
#ifndef FOLVANE_DDE_H
#define FOLVANE_DDE_H

#include "types.h"

/* Element types (DDEObjectGetType); engine's choice for all but 0, 3, 4, 12. */
enum {
  DDE_GROUP = 0, /* nested content; accepted when added, not produced by the parser */
  DDE_TEXT = 1, /* opaque run with a bounding box */
  DDE_PATH = 2, /* opaque run with a bounding box */
  DDE_IMAGE = 3,
  DDE_FORM = 4,
  DDE_SHADING = 5,
  DDE_CONTAINER = 12 /* marked content */
};

/* DDEContentAddElem positions */
#define DDE_BEFORE_FIRST (-1)
#define DDE_AFTER_LAST (-2)

/* _t_DDEImageAttrs.flags */
#define DDE_IMAGE_IS_XOBJECT 1u
#define DDE_IMAGE_IS_MASK 2u

FOLVANE_BEGIN_DECLS

/* Owned (counted per page): release with DDPageReleaseDDEContent. Cached
 * per page until its content changes. */
FOLVANE_API DDEContent DDPageAcquireDDEContent(DDPage page, DUExtension owner);
/* Gives one count back; answers 0. */
FOLVANE_API int32_t DDPageReleaseDDEContent(DDPage page, DUExtension owner);
/* Writes elements added since acquisition as new appended content streams
 * (original streams never rewritten); removing parsed elements is not
 * supported (0x40030028). Posts 34 and 50. */
FOLVANE_API void DDPageSetDDEContent(DDPage page, DUExtension owner);
FOLVANE_API int32_t DDEContentGetNumElems(DDEContent c);
/* Borrowed while the content is held. */
FOLVANE_API DDEElement DDEContentGetElem(DDEContent c, int32_t index);
/* Adds e after position `after` (-2 = at the end, -1 = first); the content
 * takes a reference (the caller keeps its own). */
FOLVANE_API void DDEContentAddElem(DDEContent c, int32_t after, DDEElement e);
/* DDE_* type. */
FOLVANE_API int32_t DDEObjectGetType(DDEObject o);
FOLVANE_API void DDEElementGetMatrix(DDEElement e, _t_DUFixedMatrix* m);
/* Only on copies and added elements; a parsed element raises 0x40030028. */
FOLVANE_API void DDEElementSetMatrix(DDEElement e, const _t_DUFixedMatrix* m);
/* In the holding content's space. */
FOLVANE_API void DDEElementGetBBox(DDEElement e, _t_DUFixedRect* r);
/* p (holding content's space) lies inside the element's transformed quad. */
FOLVANE_API DUBool DDEElementIsAtPoint(DDEElement e, const _t_DUFixedPoint* p);
/* Owned: release with DDERelease. An independent copy that can be given a
 * matrix and added to a content of another document. */
FOLVANE_API DDEElement DDEElementCopy(DDEElement e, int32_t flags);
/* Nested contents: borrowed while the holder is held. */
FOLVANE_API DDEContent DDEFormGetContent(DDEForm f);
/* Borrowed. The form XObject (for its /Matrix). */
FOLVANE_API DabObj DDEFormGetDabObj(DDEForm f);
FOLVANE_API DDEContent DDEContainerGetContent(DDEContainer c);
FOLVANE_API DDEContent DDEGroupGetContent(DDEElement g);
/* Reads the image dictionary without decoding; size = sizeof(_t_DDEImageAttrs). */
FOLVANE_API void DDEImageGetAttrs(DDEImage img, _t_DDEImageAttrs* attrs, int32_t size);
/* Borrowed. The image XObject; the null object for an inline image. */
FOLVANE_API DabObj DDEImageGetDabObj(DDEImage img);
/* Reference counts; the last release frees a copy or an added element. */
FOLVANE_API void DDEAcquire(DDEObject o);
FOLVANE_API void DDERelease(DDEObject o);
/* Writes the content as a new content stream and resources dictionary in
 * doc (objects of doc, borrowed like any object value). */
FOLVANE_API void DDEContentToDabObj(DDEContent c, uint32_t flags, const void* attrs, int32_t attrsSize, DabDoc doc, const void* filters, DabObj* contentsOut, DabObj* resourcesOut);
/* Not provided: raise 0x40000003 (nothing relies on them). Arguments:
 * (font, document). */
FOLVANE_API void DDEFontCreateWidthsNow(DDEObject font, DabDoc doc);
FOLVANE_API void DDEFontGetWidthsNow(DDEObject font, DabDoc doc);
FOLVANE_API void DDEFontCreateToUnicodeNow(DDEObject font, DabDoc doc);
FOLVANE_API void DDEFontEmbedNow(DDEObject font, DabDoc doc);

FOLVANE_END_DECLS

#endif
