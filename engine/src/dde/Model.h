// The content element model: contents (lists of elements) and elements,
// both counted engine objects. Elements name their XObjects by object
// number, so they stay usable across re-binds and after their content goes.
#pragma once

#include "dd/DocRecord.h"

#include <folvane/types.h>

#include <mupdf/fitz.h>

#include <string>
#include <vector>

struct _t_DDEObjectRec {
  static constexpr uint32_t kMagic = 0x44444531; // "DDE1"
  uint32_t magic = kMagic;
  int refCount = 1;
  int holders = 0; // references held by contents (callers cannot give those back)
  int32_t type = 0;
  fz_matrix matrix = fz_identity; // own space into the holding content's space
  fz_rect marks = fz_empty_rect;  // text, paths, shadings: bounds in the holding space
  bool parsed = true;             // read from a content stream (matrix is fixed)
  _t_DDDocRec* doc = nullptr;     // the document of the XObject
  int xobjNum = 0;                // image or form XObject; 0 for inline images
  _t_DDEImageAttrs imageAttrs{};
  fz_rect formBBox = fz_empty_rect;
  fz_matrix formMatrix = fz_identity;
  _t_DDEContentRec* nested = nullptr; // forms (parsed lazily), containers, groups; owned
  std::string tag;                    // marked-content tag
};

struct _t_DDEContentRec {
  static constexpr uint32_t kMagic = 0x44444543; // "DDEC"
  uint32_t magic = kMagic;
  _t_DDDocRec* doc = nullptr;
  std::vector<_t_DDEObjectRec*> elems; // one reference each
  std::vector<_t_DDEObjectRec*> added; // added since acquisition (also in elems)
  int pageObjNum = 0;                  // a page's content
  int formNum = 0;                     // a form's content
  bool parsed = false;
};

namespace folvane::dde {

// Live-pointer checks (a stale pointer raises 0x40000002).
_t_DDEObjectRec& checkedObject(DDEObject o);
_t_DDEContentRec& checkedContent(DDEContent c);

_t_DDEObjectRec* newObject(int32_t type);
_t_DDEContentRec* newContent(_t_DDDocRec* doc);
// Gives one reference back; frees the element at zero.
void releaseObject(_t_DDEObjectRec* o);
// Frees a content and gives back the references it holds.
void destroyContent(_t_DDEContentRec* c);

// Parses the content of a page or a form into c (the caller holds the
// document lock). Raises on damaged content.
void parsePage(_t_DDEContentRec& c, _t_DDPageRec& page);
void parseForm(_t_DDEContentRec& c);
// The nested content of a form element, parsed on first use.
_t_DDEContentRec* formContent(_t_DDEObjectRec& form);

// The content of the page held by a caller, or null (the caller holds the
// document lock).
_t_DDEContentRec* heldContent(_t_DDDocRec& doc, int pageObjNum);

// The element's bounds in the holding content's space.
fz_rect elementBounds(const _t_DDEObjectRec& e);

} // namespace folvane::dde
