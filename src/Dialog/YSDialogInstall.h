// Puts the dialogs behind the viewer layer: the alert window behind every
// viewer alert, the progress window behind the progress monitor, the open
// and save panels behind the open and save dialogs and the security dialogs
// behind the standard security requests. Called once at
// start-up, before any of them is shown.
#pragma once

void InitDialogs();
