// The image under a point of a page, and whether a document's image
// selection or content holds an image worth copying or saving. Only image
// XObjects under the size limit count; inline images never do.
#pragma once

#include "Common/EngineFrame.h"

#include <folvane/dd.h>
#include <folvane/dde.h>
#include <folvane/hft.h>
#include <folvane/notify.h>
#include <folvane/types.h>

#include <concepts>

struct ImageSelData;

// The image element under the device point of the page view's working
// page, and the matrix from the space it lives in to page space. The outs
// may be null; the caller sets the matrix to identity first.
DUBool GetSelectImage(DVPageView view, int32_t x, int32_t y, DDEElement* element,
                      _t_DUFixedMatrix* matrix);
// The same over one content, with a point of that content's space; the
// out matrix then maps the image's space to that content's space.
DUBool GetSelectImageFromContent(DDEContent content, const _t_DUFixedPoint& point,
                                 DDEElement* element, _t_DUFixedMatrix* matrix);

// The selection data when the document reports an "Image" selection.
ImageSelData* AVDocGetImageSelection(DVDoc doc);
// Whether the device point of the active page view lies in the document's
// image selection, edges included.
DUBool IsOnImageSelection(DVDoc doc, int32_t x, int32_t y);

// An image XObject under the size limit.
bool IsCopyableImage(DDEElement element);
// Whether the content, or content nested in it, holds a copyable image.
bool IsContentHasCopyedImage(DDEContent content);
// Page by page; a page the engine fails on is skipped.
bool HasImageToSave(DVDoc doc);

// Runs body with the page's content held; false when the engine raised
// (the content is given back either way).
template <std::invocable<DDEContent> Body> bool WithPageContent(DDPage page, Body&& body)
{
  DDEContent content = nullptr;
  if (!page || !CallInEngineFrame([&] { content = DDPageAcquireDDEContent(page, gExtensionID); }))
    return false;
  const bool done = CallInEngineFrame([&] { body(content); });
  CallInEngineFrame([&] { DDPageReleaseDDEContent(page, gExtensionID); });
  return done;
}

template <std::invocable<DDEContent> Body>
bool WithPageContent(DDDoc doc, int32_t pageNum, Body&& body)
{
  DDPage page = nullptr;
  if (!doc || !CallInEngineFrame([&] { page = DDDocAcquirePage(doc, pageNum); }))
    return false;
  const bool done = WithPageContent(page, body);
  CallInEngineFrame([&] { DDPageRelease(page); });
  return done;
}
