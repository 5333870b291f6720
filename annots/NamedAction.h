// The viewer handler of "Named" actions: the standard page names move the
// page view of the action's document; the other names a document may use
// run the viewer command of that meaning where the frame has one. Any
// other name does nothing.
#pragma once

void RegisterNamedActionHandler();
