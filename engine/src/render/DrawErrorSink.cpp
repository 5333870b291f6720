#include "render/DrawErrorSink.h"

#include <mupdf/fitz.h>

namespace folvane::render {
namespace {

void warningHook(void* user, const char* /*message*/)
{
  // Decoders warn and pad when image data is broken; other warnings are
  // not reported to callers.
  auto* sink = static_cast<DrawErrorSink*>(user);
  if (sink->current)
    sink->noteImage(sink->current);
}

} // namespace

void DrawErrorSink::noteImage(fz_image* image)
{
  for (int i = 0; i < imageCount; ++i)
    if (images[i] == image)
      return;
  if (imageCount < kMaxImages)
    images[imageCount++] = image;
}

WarningScope::WarningScope(fz_context* ctx, DrawErrorSink& sink) : ctx_(ctx)
{
  // Repeated messages are held back by MuPDF until a flush; flush so that
  // the first warning of this render reaches the hook.
  fz_flush_warnings(ctx_);
  oldCallback_ = fz_warning_callback(ctx_, &oldUser_);
  fz_set_warning_callback(ctx_, warningHook, &sink);
}

WarningScope::~WarningScope()
{
  fz_flush_warnings(ctx_);
  fz_set_warning_callback(ctx_, oldCallback_, oldUser_);
}

} // namespace folvane::render
