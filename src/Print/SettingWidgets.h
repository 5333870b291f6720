// The print dialog's controls made from text keys and named for lookup.
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class PrintDataDelegate;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QObject;
class QRadioButton;
class QWidget;
struct PrintInfo;

namespace SettingWidgets {

QString localized(const char* key);
// A button or box title shows "&" as written, not as a shortcut mark.
QString title(const char* key);

template <class W> W* named(W* widget, const char* name)
{
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* label(const char* key, const char* name);
QCheckBox* checkBox(const char* key, const char* name);
QRadioButton* radio(const char* key, const char* name);
QGroupBox* box(const char* key, const char* name);
QComboBox* popUp(std::initializer_list<const char*> keys, const char* name);

// Each box writes its record field when clicked, then tells the delegate
// (when there is one) that page changed the record.
using CheckField = std::pair<QCheckBox*, bool PrintInfo::*>;
void bindChecks(PrintInfo* data, std::initializer_list<CheckField> checks,
                PrintDataDelegate* delegate, QObject* page);

} // namespace SettingWidgets
