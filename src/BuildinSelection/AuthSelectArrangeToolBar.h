// The arrange buttons of authoring selections on the application tool bar,
// and the rule that shows the document view's arrange bar.
#pragma once

#include <folvane/types.h>

// Appends the fourteen buttons, group by group.
void InitAuthSelectArrangeToolBar();
// Hides the active document's bar for show 0; shows it only under the
// select tool, for an authoring selection, outside full screen. Nothing
// without an active document or for one shown outside the application.
void ShowAuthSelectArrangeToolBar(DUBool show, DUBool select);
