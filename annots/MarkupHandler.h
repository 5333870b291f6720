// The handlers of the markup annotations documents carry (notes, text
// markup, shapes, ink, stamps, attachments): hit test, the comment tooltip
// through the viewer, a click selects through the annotation selection
// server, a double click opens the pop-up note or closes an open one, a
// right click shows the note's menu, Escape closes the selected note's
// pop-up and Delete removes the selected one with an undo step. Drawing
// stays the engine's.
#pragma once

void RegisterMarkupHandlers();
void UnregisterMarkupHandlers();

// Whether the subtype is one these handlers serve.
bool IsMarkupSubtype(const char* subtype);
