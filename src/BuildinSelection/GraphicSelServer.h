// The "Bitmap" selection server: an area of one page, dragged out with the
// snapshot tool, outlined, scrolled to and copied as a picture of
// everything drawn there.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QImage>

#include <cstdint>

void RegisterGraphicSelServer();

// The area rect (page space) of page as view draws it, at ratio pixels per
// device unit, held to the render limits by scaling down; null when empty
// or when the engine raises.
QImage RenderPageArea(DVPageView view, int32_t page, const _t_DUFixedRect& rect, double ratio);

// Pixels per device unit of the page view's window.
double PageViewPixelRatio(DVPageView view);
