// The hand tool ("Hand"): the default tool. It only sets the cursor and
// clears the focus annotation; the page view drags the pages itself while
// the hand is the active tool.
#pragma once

void RegisterHandTool();
