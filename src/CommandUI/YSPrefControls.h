// Controls the built-in preference pages make the same way: localized
// captions and named check boxes and radio buttons.
#pragma once

class QCheckBox;
class QRadioButton;
class QString;

QString YSPrefText(const char* key);
QCheckBox* YSPrefCheckBox(const char* key, const char* name);
QRadioButton* YSPrefRadio(const char* key, const char* name);
