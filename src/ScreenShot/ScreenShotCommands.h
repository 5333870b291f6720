// The screen capture command: a tool button whose menu starts the capture
// and switches hiding the document window while capturing, and the
// hand-off of a finished capture to the annotation services.
#pragma once

#include <folvane/types.h>

class QString;

// Appends the button to the application tool bar.
void AddScreenShotButton();
// Whether the platform's grabber can capture (X11), so the command is
// offered.
bool ScreenShotAvailable();

DUBool ScreenShotEnabled(void* clientData);
// Freezes the screen and opens the capture panel over it; with no picture
// a note says so and no panel opens.
void ScreenShotExecute(void* clientData);
DUBool ScreenHideMarked(void* clientData);
void ScreenHideExecute(void* clientData);
bool IsScreenHideWindows();
void OnSetScreenHideWindows();

// Converts the PNG to PDF and gives its path to entry 9 of "RARA:Annot"
// version 1; the PNG and its private folder go afterwards.
void HandOffCapture(const QString& pngPath);
