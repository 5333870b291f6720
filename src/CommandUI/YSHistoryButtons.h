// The mouse's Back and Forward buttons, pressed anywhere over a frame
// window, run that window's View > Previous View and Next View.
#pragma once

class QObject;

// Once per application; later calls do nothing.
void YSInstallHistoryButtons(QObject* application);
