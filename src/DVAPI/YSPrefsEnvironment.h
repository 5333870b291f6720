// What the settings objects ask of their surroundings: the application
// language and the main screen's resolution. Both can be replaced, so the
// settings can be tested under any language and screen.
#pragma once

// Writes the three-letter language code and a NUL into code.
using YSLanguageProc = void (*)(char code[4]);
// Dots per inch of the main screen.
using YSScreenDpiProc = double (*)();

// Null restores the built-in procedure.
void YSPrefsSetLanguageProc(YSLanguageProc proc);
void YSPrefsSetScreenDpiProc(YSScreenDpiProc proc);

void YSPrefsGetLanguage(char code[4]);
double YSPrefsGetScreenDpi();
