// The "Image" selection server: one image of a page's content, or a
// rectangular part of it, drawn, scrolled to and copied as a bitmap.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

class QImage;

// Allocated with DUmalloc by the select tool and freed by the server.
struct ImageSelData {
  _t_DUFixedRect rect;     // page space: the image box or its dragged part
  _t_DUFixedMatrix matrix; // element's space to page space
  int32_t page;
  DDEElement element; // borrowed from the page's content
};
static_assert(sizeof(ImageSelData) == 56);
static_assert(offsetof(ImageSelData, matrix) == 16);
static_assert(offsetof(ImageSelData, page) == 40);
static_assert(offsetof(ImageSelData, element) == 48);

// Images this size or more on both sides are neither hit nor copied.
inline constexpr int32_t kImageMaxSide = 2835;
// A copy's bitmap holds at most this many pixels, so a long strip does not
// allocate without bound.
inline constexpr int64_t kImageCopyMaxPixels = int64_t(kImageMaxSide - 1) * (kImageMaxSide - 1);

// Whether a copy of a w x h bitmap is refused.
bool ImageCopyRefused(int64_t w, int64_t h);

void RegisterImageSelServer();

// The TIFF form goes with the plain image, so that programs that take
// either find one; inside a document copy it joins the pending set.
void putImageOnClipboard(const QImage& image);

// While on, a page view about to go clears its document's selection; tag
// keeps each server's registration apart.
void ListenForPageViewDestroy(bool on, void* tag);
// Shows rect (page space) of page in view, scrolled into sight.
void ScrollToPageRect(DVPageView view, int32_t page, const _t_DUFixedRect& rect);

// The page's rotation, 0 when the engine raises.
int16_t GetPageRotate(DVDoc doc, int32_t page);
