/*
 * Runs a dialog through a replaceable runner, falling back to Qt's exec().
 */
#include "DVAPI/ModalRunner.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVWindow.h"

#include <QDialog>

namespace {

class ExecRunner final : public ModalRunner {
public:
  int run(QDialog& dialog) override { return dialog.exec(); }
};

ModalRunner* gInstalled = nullptr;

} // namespace

ModalRunner& ModalRunner::current()
{
  static ExecRunner product;
  return gInstalled ? *gInstalled : product;
}

ModalRunner* ModalRunner::install(ModalRunner* runner)
{
  // Null when none was installed, so handing the answer back to install() restores the earlier
  // state.
  ModalRunner* previous = gInstalled;
  gInstalled = runner;
  return previous;
}

int DVRunModalDialog(QDialog& dialog)
{
  DVWindowUpdateAppearance(DVWindowFromQWidget(&dialog));
  // Begin and end must stay paired around the blocking run.
  DVAppBeginModal(DVWindowFromQWidget(&dialog));
  const int result = ModalRunner::current().run(dialog);
  DVAppEndModal();
  return result;
}
