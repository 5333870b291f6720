// A page drawn whole into a small image, as previews and member thumbnails
// show it.
#pragma once

#include <folvane/types.h>

#include <QImage>

#include <cstdint>

// A packed RGBA render record of width x height pixels, antialiased, as the
// page previews draw.
_t_RipDeviceInfo YSPreviewDeviceInfo(int32_t width, int32_t height);

// The page's media box, turned by its own rotation plus viewRotate, fitted
// into maxWidth x maxHeight pixels (premultiplied RGBA, white ground); a
// flat box counts as 0.01 points and the image is at least 1 x 1 pixel.
// Null on an engine error.
QImage DrawPageImage(DDDoc doc, int32_t page, int16_t viewRotate, int32_t maxWidth,
                     int32_t maxHeight);
