// The loupe tool ("Loupe"): a press on a page shows the spot magnified in
// the loupe window, and a drag moves the spot.
#pragma once

void RegisterLoupeTool();
