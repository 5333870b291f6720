// Images of the dialogs: the bundle's alert images, with the style's
// standard icons when the bundle has none.
#pragma once

#include <cstdint>

class QPixmap;

// 1 "alert_stop", 2 "alert_warning", 3 "alert_note", 4 "alert_question";
// any other kind the application's icon (null when it has none).
QPixmap YSAlertIconPixmap(uint64_t kind, int size);
// The caution image of prompts.
QPixmap YSCautionIconPixmap(int size);
