/*
 * Assembles the action dialogs: rows and the button row go into a stack, the stack fills the
 * dialog, and the run step then measures the stack, so every row has to be in place before that
 * step. The file chooser stands apart from this and turns the viewer's array of path names into
 * strings before handing the memory back.
 */
#include "BuildinAction/YSActionDialogParts.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include <folvane/du.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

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

void YSActionDialogStack(QWidget* dialog, QWidget* stack, std::initializer_list<QLayout*> rows,
                         KeyboardNavigationButton* cancel, KeyboardNavigationButton* ok)
{
  auto* layout = new QVBoxLayout(stack);
  layout->setSpacing(15);
  layout->setContentsMargins(15, 15, 15, 15);
  // Each row becomes a child of the stack's layout here, so a caller must not pass one that
  // already sits in another layout.
  for (QLayout* row : rows)
    layout->addLayout(row);
  layout->addLayout(YSActionDialogButtonRow(cancel, ok));
  auto* content = new QVBoxLayout(dialog);
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(stack);
}

int YSRunActionDialog(QDialog& dialog, QWidget* stack)
{
  stack->adjustSize();
  dialog.adjustSize();
  // A stack hint of 400 by 200 gives a dialog of 430 by 230, whatever adjustSize chose; centring
  // comes afterwards so that it works with the final size.
  dialog.resize(stack->sizeHint() + QSize(30, 30));
  YSCenterWindow(&dialog);
  return DVRunModalDialog(dialog);
}

QStringList YSChooseFilesToOpen(const _t_DVOpenSaveDialogParams* params)
{
  DUPathName* chosen = nullptr;
  uint16_t count = 0;
  DUFileSys fileSys = nullptr;
  QStringList paths;
  if (HFT_AVAppOpenDialog(params, &fileSys, &chosen, &count, nullptr) && chosen) {
    for (uint16_t i = 0; i < count; ++i)
      paths.append(NSStringFromASPath(fileSys, chosen[i]));
  }
  // Releasing is kept out of the success branch, so an array left behind by a refused call is
  // freed too; the paths go before the array that holds them.
  for (uint16_t i = 0; chosen && i < count; ++i)
    DUFileSysReleasePath(fileSys, chosen[i]);
  if (chosen)
    DUfree(chosen);
  return paths;
}
