// The handler of "Link" annotations: hit test on the rectangle or the
// QuadPoints, the pointing hand and a tooltip saying where the link goes,
// the /H highlight while the button is down, and following the link on a
// click or on Return and Space when it has the keyboard focus.
#pragma once

void RegisterLinkHandler();
void UnregisterLinkHandler();
