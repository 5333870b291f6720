// Runs engine calls inside one engine exception frame of the push/pop form.
#pragma once

#include <folvane/errors.h>

// Runs body inside a frame; answers false when the engine raised. The frame
// is popped on both paths before this returns.
template <class Body> bool CallInEngineFrame(Body&& body)
{
  DCExceptionFrame frame;
  DCPushExceptionFrame(&frame, RestorePlugInFrame);
  try {
    body();
  } catch (const folvane::EngineError&) {
    DCPopExceptionFrame();
    return false;
  }
  DCPopExceptionFrame();
  return true;
}
