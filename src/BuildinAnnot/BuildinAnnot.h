// Start-up of the note pop-ups: the Popup handler, the procedures the
// layers below reach the note windows through, and the change observer
// that keeps open notes in step with their documents.
#pragma once

void InitBuildinAnnot();
