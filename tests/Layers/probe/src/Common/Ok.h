/*
 * Declares probeOk, the Common function that both LayerProbe sources call.
 */
#pragma once

int probeOk();
