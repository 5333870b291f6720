#include "BuildinAction/YSActionDialogParts.h"

#include "Common/LocalizedString.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include <QHBoxLayout>

KeyboardNavigationButton* YSActionDialogButton(const char* titleKey, const char* objectName)
{
  auto* button = new KeyboardNavigationButton;
  if (titleKey && *titleKey)
    button->setText(LocalizedString::Lookup(QLatin1String(titleKey)));
  button->setObjectName(QLatin1String(objectName));
  return button;
}

QHBoxLayout* YSActionDialogButtonRow(KeyboardNavigationButton* cancel, KeyboardNavigationButton* ok)
{
  auto* row = new QHBoxLayout;
  row->setSpacing(15);
  row->addStretch(1);
  row->addWidget(cancel);
  row->addWidget(ok);
  return row;
}
