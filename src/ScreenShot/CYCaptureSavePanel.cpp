/*
 * Sets up a Qt-drawn save dialog that adds "png" when the typed name has no suffix, and pins the
 * dialog above other windows.
 */
#include "ScreenShot/CYCaptureSavePanel.h"

CYCaptureSavePanel::CYCaptureSavePanel(QWidget* parent) : QFileDialog(parent)
{
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters({QStringLiteral("PNG (*.png)"), QStringLiteral("* (*)")});
  setDefaultSuffix(QStringLiteral("png"));
  selectFile(QStringLiteral("Capture"));
  setLevel(0);
}

void CYCaptureSavePanel::setLevel(int)
{
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
