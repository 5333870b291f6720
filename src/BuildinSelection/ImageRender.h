// Renders a page, or one content element alone on a page of its own, into
// a bitmap of a given size: the image copy and the image files share it.
#pragma once

#include <folvane/types.h>

#include <QImage>

#include <cstdint>

// The bitmap size of a w x h render held to 16,384 pixels a side and
// 64 M pixels, keeping the proportions.
void FitImageRenderSize(int64_t w, int64_t h, int32_t* outW, int32_t* outH);

// Maps the crop box, turned by rotation (0, 90, 180 or 270), into the
// w x h area at (x, y) with y pointing down, scaled uniformly by the smaller
// fit ratio and centred.
void GetTransfMatrix(_t_DUFixedMatrix* matrix, int32_t x, int32_t y, int32_t w, int32_t h,
                     int16_t rotation, const _t_DUFixedRect* crop);

// The page with its rotation and crop box fitted into a white w x h
// premultiplied RGBA bitmap; null when the engine raises or the size is
// empty.
QImage SavePageToBmp(DDPage page, int32_t w, int32_t h);

// A copy of the element with the given matrix, alone on a temporary page
// of width x height points turned by rotation, rendered at w x h; null on
// any failure.
QImage RenderElementAlone(DDEElement element, const _t_DUFixedMatrix& matrix, DUFixed width,
                          DUFixed height, int16_t rotation, int32_t w, int32_t h);
