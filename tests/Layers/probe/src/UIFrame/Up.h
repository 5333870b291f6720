/*
 * Declares probeUp, which Upward.cpp in LayerProbe adds to probeOk.
 */
#pragma once

int probeUp();
