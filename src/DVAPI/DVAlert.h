// Viewer alerts: modal messages with an icon, up to three buttons and, in
// the general form, a title and a "do not show again" check box. Each
// answers 1, 2 or 3 for the button pressed, 0 for anything else.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// Filled by the caller; the check box state is written back.
struct _t_DVAlertParams {
  uint64_t size;
  DVDoc parentDoc;    // not read
  DUText windowTitle; // null: the window's default title
  int32_t iconType;
  DUText message;
  DUBool beep; // only the low byte is read
  uint8_t pad40[6];
  DUBool button1Shown;
  uint8_t pad48[6];
  DUText button1Title;
  DUBool button2Shown;
  uint8_t pad64[6];
  DUText button2Title;
  DUBool button3Shown;
  uint8_t pad80[6];
  DUText button3Title;
  DUBool checkBoxShown;
  uint8_t pad96[6];
  DUText checkBoxTitle; // null: the text of "alert_message_checkbox"
  DUBool checkBoxState; // in: initial; out: final, when shown
  uint8_t pad112[6];
  int16_t buttonSet; // 0, 1 OK; 2 OK Cancel; 3 Yes No; 4 Yes No Cancel
};
static_assert(sizeof(_t_DVAlertParams) == 128);
static_assert(offsetof(_t_DVAlertParams, size) == 0);
static_assert(offsetof(_t_DVAlertParams, parentDoc) == 8);
static_assert(offsetof(_t_DVAlertParams, windowTitle) == 16);
static_assert(offsetof(_t_DVAlertParams, iconType) == 24);
static_assert(offsetof(_t_DVAlertParams, message) == 32);
static_assert(offsetof(_t_DVAlertParams, beep) == 40);
static_assert(offsetof(_t_DVAlertParams, button1Shown) == 48);
static_assert(offsetof(_t_DVAlertParams, button1Title) == 56);
static_assert(offsetof(_t_DVAlertParams, button2Shown) == 64);
static_assert(offsetof(_t_DVAlertParams, button2Title) == 72);
static_assert(offsetof(_t_DVAlertParams, button3Shown) == 80);
static_assert(offsetof(_t_DVAlertParams, button3Title) == 88);
static_assert(offsetof(_t_DVAlertParams, checkBoxShown) == 96);
static_assert(offsetof(_t_DVAlertParams, checkBoxTitle) == 104);
static_assert(offsetof(_t_DVAlertParams, checkBoxState) == 112);
static_assert(offsetof(_t_DVAlertParams, buttonSet) == 120);

// Strings may be null; UTF-8, or NUL-terminated UTF-16 in host order.
int16_t DVAlert(int32_t iconType, const char* message, const char* button1, const char* button2,
                const char* button3, DUBool beep);
int16_t DVAlertWithUnicode(int32_t iconType, const char16_t* message, const char16_t* button1,
                           const char16_t* button2, const char16_t* button3, DUBool beep);
void DVAlertNote(const char* message);
void DVAlertNoteWithUnicode(const char16_t* message);
// Yes/No; true for the first button.
DUBool DVAlertConfirm(const char* message);
// OK/Cancel; true for the first button.
DUBool DVAlertConfirmWithUnicode(const char16_t* message);
int16_t DVAlertWithParams(_t_DVAlertParams* params);
