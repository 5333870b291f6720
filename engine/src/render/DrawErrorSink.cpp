#include "render/DrawErrorSink.h"

#include <mupdf/fitz.h>

#include <cstring>

namespace folvane::render {
namespace {

void warningHook(void* user, const char* message)
{
  // Decoders warn and pad when image data is broken; other warnings are
  // not reported to callers. Two renders that decode one image at the same
  // time make the store warn of the second copy: the image is sound.
  // MuPDF folds a repeated warning into "... repeated N times...".
  auto* sink = static_cast<DrawErrorSink*>(user);
  if (message && std::strncmp(message, "... repeated ", 13) != 0)
    sink->lastWarningIgnored = std::strncmp(message, "found duplicate ", 16) == 0;
  if (sink->lastWarningIgnored)
    return;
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
