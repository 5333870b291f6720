// Read aloud's commands: the context-menu items, the hidden "ReadPage" and
// "ReadDoc" commands of the File menu and the six tool buttons, over the
// application's reader.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>
#include <folvane/types.h>

class YReadOutLoudHost;

// The host over the viewer: the active document, its views and the engine.
YReadOutLoudHost* YSNewReadOutLoudAppHost();
// Makes the application's reader on first use with the Qt synthesizer, and
// forwards document events to it.
void InstallReadOutLoud();

void InitReadOutLoudActMenus(_t_DVMenu menu);
void InitReadOutLoudToolButtons();
void AddReadOutLoudMenuItem(_t_DVMenu menu);
void AddStopReadOutLoudMenuItem(_t_DVMenu menu);

// The rules of the buttons and items, for the menus and tests.
bool ReadOutLoudFrameActive();
bool ReadOutLoudHere();
bool ReadOutLoudReadingHere();
