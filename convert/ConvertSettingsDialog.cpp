/*
 * Runs a modal form built on the stack, filled from the caller's settings, and writes the choice
 * back only after OK. Labels pass through text, which looks up each key's localized string.
 * Cancelling or closing the window leaves settings as they came.
 */
#include "ConvertSettingsDialog.h"

#include "Common/LocalizedString.h"
#include "ConvertHandlers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

} // namespace

bool RunConvertSettingsDialog(PageImageSettings& settings)
{
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("convertImageSettings"));
  dialog.setWindowTitle(text("convert_settings_title"));
  auto* form = new QFormLayout(&dialog);
  auto* resolution = new QSpinBox(&dialog);
  resolution->setObjectName(QStringLiteral("resolution"));
  // Has to precede setValue: a new spin box spans 0 to 99 and would clamp 150 to 99.
  resolution->setRange(kConvertMinResolution, kConvertMaxResolution);
  resolution->setSuffix(text("convert_settings_dpi_suffix"));
  resolution->setValue(settings.dpi);
  form->addRow(text("convert_settings_resolution"), resolution);
  auto* colour = new QComboBox(&dialog);
  colour->setObjectName(QStringLiteral("colour"));
  // Item order carries meaning: index 0 is RGB and 1 is gray, both when preselecting and when
  // reading back.
  colour->addItem(text("convert_settings_rgb"));
  colour->addItem(text("convert_settings_gray"));
  colour->setCurrentIndex(settings.gray ? 1 : 0);
  form->addRow(text("convert_settings_colour"), colour);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // A window manager cuts a title wider than the window, and its own
  // buttons share the title bar.
  const QFontMetrics metrics(dialog.font());
  // Computed after the last row so that sizeHint covers them all. A 200-pixel title in a font 16
  // pixels high asks for 200 + 8 * 16 = 328.
  dialog.setMinimumWidth(
      std::max(dialog.sizeHint().width(),
               metrics.horizontalAdvance(dialog.windowTitle()) + 8 * metrics.height()));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  settings.dpi = resolution->value();
  settings.gray = colour->currentIndex() == 1;
  return true;
}
