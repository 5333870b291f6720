/*
 * Shows the stored automatic-check setting as a check box and writes it back when SavePref runs;
 * toggling the box alone stores nothing.
 */
#include "Update/Update/PrefView.h"

#include "Update/Update/Updater.h"
#include "Update/UpdateUtil/UpdateUtility.h"

#include <QCheckBox>
#include <QVBoxLayout>

PrefView::PrefView()
{
  setObjectName(QStringLiteral("PrefView"));
  auto* layout = new QVBoxLayout(this);
  chkEnableAutoUpdate =
      new QCheckBox(UpdateUtility::LoadString(QStringLiteral("IDS_UPDATE_PREF_ENABLEAUTOCHECK")));
  chkEnableAutoUpdate->setObjectName(QStringLiteral("chkEnableAutoUpdate"));
  // A stored value other than 0 shows as checked, and saving it checked turns it into 1.
  chkEnableAutoUpdate->setChecked(updatePrefInt() != 0);
  layout->addWidget(chkEnableAutoUpdate);
  layout->addStretch();
}

PrefView* PrefView::create()
{
  return new PrefView;
}

void PrefView::SavePref()
{
  setUpdatePrefInt(chkEnableAutoUpdate->isChecked() ? 1 : 0);
}
