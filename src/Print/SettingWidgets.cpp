/*
 * Builds labels, boxes, buttons and lists from text keys, naming each for lookup, and ties check
 * boxes to fields of the print record. The widgets are created without a parent, so the caller
 * must place them in a layout or parent.
 */
#include "Print/SettingWidgets.h"

#include "Common/LocalizedString.h"
#include "Print/PrintDataDelegate.h"
#include "Print/PrintInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace SettingWidgets {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

QString title(const char* key)
{
  return localized(key).replace(u'&', QLatin1String("&&"));
}

QLabel* label(const char* key, const char* name)
{
  return named(new QLabel(localized(key)), name);
}

QCheckBox* checkBox(const char* key, const char* name)
{
  return named(new QCheckBox(title(key)), name);
}

QRadioButton* radio(const char* key, const char* name)
{
  return named(new QRadioButton(title(key)), name);
}

QGroupBox* box(const char* key, const char* name)
{
  return named(new QGroupBox(title(key)), name);
}

QComboBox* popUp(std::initializer_list<const char*> keys, const char* name)
{
  auto* list = named(new QComboBox, name);
  for (const char* key : keys)
    list->addItem(localized(key));
  return list;
}

void bindChecks(PrintInfo* data, std::initializer_list<CheckField> checks,
                PrintDataDelegate* delegate, QObject* page)
{
  // The signal comes from clicks, not from setChecked, so filling the dialog does not write back.
  // The connection ends with its box; data, delegate and page are kept as plain pointers and must
  // live as long as it can fire.
  for (const auto& [box, field] : checks)
    QObject::connect(box, &QCheckBox::clicked, box, [data, field = field, delegate, page](bool on) {
      data->*field = on;
      if (delegate)
        delegate->OnPrintDataChanged(page);
    });
}

} // namespace SettingWidgets
