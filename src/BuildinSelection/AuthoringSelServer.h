// The "Authoring" selection server: annotations and form fields selected
// as objects, as a chain of nodes one per page. The objects' handlers do
// the work; the server adds permissions, locks, undo groups, the copy
// buffer and where a paste lands, the panels and the arrange bar.
#pragma once

void RegisterAuthoringSelServer();
