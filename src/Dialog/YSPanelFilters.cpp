/*
 * Translates parts of a dialog record into settings of a QFileDialog. The helpers keep no state of
 * their own; a null record gives an empty result, and an empty extension list means that all files
 * are shown.
 */
#include "Dialog/YSPanelFilters.h"

#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include <cstring>

QStringList YSFilterExtensions(const _t_DVFileFilterRec* filter)
{
  QStringList extensions;
  if (!filter || !filter->fileDescs)
    return extensions;
  for (uint16_t i = 0; i < filter->numFileDescs; ++i) {
    // The extension is a fixed-size array, so the length stops at its size even when no terminator
    // fits.
    const char* text = filter->fileDescs[i].extension;
    const QString extension = QString::fromUtf8(
        text, static_cast<qsizetype>(strnlen(text, sizeof filter->fileDescs[i].extension)));
    if (!extension.isEmpty())
      extensions << extension;
  }
  return extensions;
}

QString YSFilterPattern(const QStringList& extensions)
{
  QStringList parts;
  for (const QString& extension : extensions)
    parts << QStringLiteral("*.") + extension;
  return parts.join(QLatin1Char(','));
}

void YSApplyAllowedTypes(QFileDialog* panel, const QStringList& extensions)
{
  if (!panel)
    return;
  QStringList patterns;
  for (const QString& extension : extensions)
    patterns << QStringLiteral("*.") + extension;
  // Qt separates the patterns of a name filter by spaces, unlike the commas made for display: png
  // and jpg give "*.png *.jpg".
  panel->setNameFilter(patterns.isEmpty() ? QStringLiteral("*") : patterns.join(QLatin1Char(' ')));
}

QString YSPanelInitialFolder(const _t_DVOpenSaveDialogParams* params)
{
  if (!params || !params->initialPath)
    return QString();
  const QString path = NSStringFromASPath(nullptr, params->initialPath);
  // A path that names a file or no longer exists counts as no folder.
  return QFileInfo(path).isDir() ? path : QString();
}

void YSApplyInitialFileName(QFileDialog* panel, const _t_DVOpenSaveDialogParams* params)
{
  panel->selectFile(QString());
  if (params && params->initialFileName)
    panel->selectFile(NSStringFromASText(params->initialFileName));
}

void YSInstallAccessoryView(QFileDialog* panel, QWidget* view)
{
  // These are object names inside Qt's own dialog; a widget that is not found is passed over.
  if (auto* typeCombo = panel->findChild<QWidget*>(QStringLiteral("fileTypeCombo")))
    typeCombo->hide();
  if (auto* typeLabel = panel->findChild<QWidget*>(QStringLiteral("fileTypeLabel")))
    typeLabel->hide();
  // rowCount() is the first row after the existing ones, so the view lands below them and spans
  // the full width. The layout makes it a child of the panel.
  if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
    grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
}
