// What the action dialogs share: push buttons with localised titles, the
// row that puts Cancel and OK at its trailing end, the content stack, and
// running a properties dialog counted as a modal window.
#pragma once

#include "DVAPI/DVApp.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QStringList>

#include <cstdint>
#include <initializer_list>

class KeyboardNavigationButton;
class QDialog;
class QHBoxLayout;
class QLayout;
class QWidget;
struct _t_DVOpenSaveDialogParams;

// An empty key leaves the title to the caller.
KeyboardNavigationButton* YSActionDialogButton(const char* titleKey, const char* objectName);
QHBoxLayout* YSActionDialogButtonRow(KeyboardNavigationButton* cancel,
                                     KeyboardNavigationButton* ok);
// Lays the rows and then the Cancel/OK row into stack (15-point spacing and
// insets), and stack over the whole dialog.
void YSActionDialogStack(QWidget* dialog, QWidget* stack, std::initializer_list<QLayout*> rows,
                         KeyboardNavigationButton* cancel, KeyboardNavigationButton* ok);
// The paths the viewer's open dialog answered, in its order; empty when
// cancelled.
QStringList YSChooseFilesToOpen(const _t_DVOpenSaveDialogParams* params);
// Sizes the dialog to its stack plus 30 points each way, centres it and
// runs it modally.
int YSRunActionDialog(QDialog& dialog, QWidget* stack);

// A properties procedure over a dialog with runModal(doc, actions, count):
// 1 only when the dialog answered 1.
template <class Dialog>
int16_t YSRunActionPropertiesDialog(DVDoc doc, DDAction* actions, int32_t count)
{
  if (count <= 0)
    return 0;
  Dialog dialog;
  DVAppBeginModal(nullptr);
  const int64_t answer = dialog.runModal(doc, actions, static_cast<uint32_t>(count));
  DVAppEndModal();
  return answer == 1 ? 1 : 0;
}
