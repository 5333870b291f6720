/*
 * Builds the preference pages' captions and named buttons; keys and names are read as Latin-1.
 */
#include "CommandUI/YSPrefControls.h"

#include "Common/LocalizedString.h"

#include <QCheckBox>
#include <QRadioButton>

QString YSPrefText(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// The box has no parent yet; a layout or the caller must take ownership.
QCheckBox* YSPrefCheckBox(const char* key, const char* name)
{
  auto* box = new QCheckBox(YSPrefText(key));
  box->setObjectName(QLatin1String(name));
  return box;
}

QRadioButton* YSPrefRadio(const char* key, const char* name)
{
  auto* button = new QRadioButton(YSPrefText(key));
  button->setObjectName(QLatin1String(name));
  return button;
}
