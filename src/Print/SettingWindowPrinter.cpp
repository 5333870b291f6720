// The printer section of the print settings dialog: the printer and its
// type, the printer properties, copies and collation, two-sided printing.
#include "Print/SettingWindowController.h"

#include "Common/LocalizedString.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "Print/PrintBridge.h"
#include "Print/PrintContext.h"
#include "Print/PrintContextDevice.h"
#include "Print/PrintInfo.h"
#include "Print/PrintSessionInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// UpdateDuplex reads a mode greater than this one as two-sided, so the two-sided values have to
// stay above it.
constexpr int32_t kOneSided = 1;
constexpr int32_t kLongEdge = 2;
constexpr int32_t kShortEdge = 3;

} // namespace

void SettingWindowController::InitPrinterList()
{
  printContext = PrintBridgeMakeDialogContext();
  listDevice->clear();
  PrintContextDevice* devices = printContext->DeviceManager();
  // Entries go in by printer index, so a row of the list is also a printer index. OnPrinterChanged
  // relies on this when it passes currentIndex() to PrinterByIndex; sorting or filtering the list
  // would select the wrong printer.
  for (int32_t i = 0; i < devices->NumPrinters(); ++i)
    listDevice->addItem(devices->PrinterName(devices->PrinterByIndex(i)));
  listDevice->setEnabled(devices->NumPrinters() > 0);
  btnDeviceProperty->setEnabled(devices->NumPrinters() > 0);
}

// Settles on one printer and makes the list, the type label and the context agree on it. With no
// default and no first printer, it leaves all three as they are.
void SettingWindowController::InitPrinter(bool useRemembered)
{
  PrintContextDevice* devices = printContext->DeviceManager();
  QString id = printContext->CurPrinterID();
  // The remembered printer replaces the context's current one even if it no longer exists. In that
  // case the lookup below finds nothing and the choice falls to the default printer, not back to
  // the current one.
  if (useRemembered && !PrintInfo::lastPrinter.empty())
    id = QString::fromStdString(PrintInfo::lastPrinter);
  const int32_t index = id.isEmpty() ? -1 : devices->PrinterIndexByID(id);
  if (index >= 0) {
    printContext->SetCurPrinterByID(id);
    listDevice->setCurrentIndex(index);
    valueDeviceType->setText(devices->PrinterType(devices->PrinterByIndex(index)));
    return;
  }
  // A printer that is gone gives way to the default, else the first.
  PMPrinter chosen = devices->DefaultPrinter();
  if (!chosen)
    chosen = devices->PrinterByIndex(0);
  if (!chosen)
    return;
  listDevice->setCurrentIndex(devices->PrinterIndex(chosen));
  valueDeviceType->setText(devices->PrinterType(chosen));
  printContext->SetCurPrinterByID(devices->PrinterID(chosen));
}

// Copies flow from the printer settings into the record and from there into the controls, so the
// record must be filled first. Without printers the record keeps the values it had.
void SettingWindowController::RefreshPrinterInfo()
{
  if (hasPrinters()) {
    m_PrintData->copies = printContext->PrintSettingGetCopies();
    m_PrintData->collate = printContext->mSetting().PrintSettingGetCollate();
  }
  UpdateCopiesAndCollate();
  UpdateDuplex();
  UpdatePreview();
}

void SettingWindowController::OnPrinterChanged()
{
  PrintContextDevice* devices = printContext->DeviceManager();
  if (PMPrinter printer = devices->PrinterByIndex(listDevice->currentIndex()))
    printContext->SetCurPrinterByID(devices->PrinterID(printer));
  // Passing false keeps the remembered printer from overriding the one just picked.
  InitPrinter(false);
  RefreshPrinterInfo();
  UpdatePreview();
}

void SettingWindowController::OnClickDeviceProperty()
{
  // The record is handed over before the session is read, so that edits made in this dialog come
  // first.
  printContext->PrintSettingUpdateWith(*m_PrintData);
  // The printer's copies, paper and orientation, window-modal on the dialog.
  PrintSessionInfo& session = *printContext->NSPrintInfo();
  // open() returns at once, so the printer must outlive this method. The finished handler deletes
  // it, after accepting and cancelling alike.
  auto* printer = new QPrinter(QPrinter::ScreenResolution);
  printer->setPrinterName(printContext->CurPrinterName());
  printer->setCopyCount(session.copies);
  printer->setCollateCopies(session.collate);
  printer->setPageOrientation(session.orientation == 2 ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait);
  auto* sheet = new QPageSetupDialog(printer, panel_.get());
  sheet->setObjectName(QStringLiteral("printerProperties"));
  sheet->setWindowModality(Qt::WindowModal);
  connect(sheet, &QDialog::finished, this, [this, sheet, printer](int result) {
    if (result == QDialog::Accepted) {
      PrintSessionInfo& s = *printContext->NSPrintInfo();
      s.copies = printer->copyCount();
      s.collate = printer->collateCopies();
      const int32_t orientation =
          printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
      // The record follows, so that OK does not turn the page back.
      m_PrintData->orientation = orientation;
      m_PrintData->copies = s.copies;
      m_PrintData->collate = s.collate;
      // RefreshPrinterInfo, called through printPanelDidEnd, reads copies and collation back from
      // the settings. Without this update it could put the earlier values back into the record.
      printContext->PrintSettingUpdateWith(*m_PrintData);
    }
    // The sheet is still emitting its signal here, so its deletion waits for the event loop.
    sheet->deleteLater();
    delete printer;
    printPanelDidEnd();
  });
  sheet->open();
}

void SettingWindowController::printPanelDidEnd()
{
  InitPrinter(false);
  RefreshPrinterInfo();
  UpdatePreview();
}

void SettingWindowController::UpdateCopiesAndCollate()
{
  copysCtrl->setValue(m_PrintData->copies);
  chkCollate->setChecked(m_PrintData->collate);
  // Collation means nothing for a single copy; the check mark stays as it was while the box is
  // disabled.
  chkCollate->setEnabled(m_PrintData->copies > 1);
}

void SettingWindowController::OnClickCollate()
{
  m_PrintData->collate = chkCollate->isChecked();
  UpdatePreview();
}

// Redraws the two-sided controls from the stored mode, not from the widgets. The click handlers
// therefore write the mode first and then call this.
void SettingWindowController::UpdateDuplex()
{
  const bool supported = hasPrinters() && printContext->mSetting().PrintSettingSupportDuplex();
  dpiTopCons_ = supported ? kDpiTopWithDuplex : kDpiTopWithoutDuplex;
  dpiSpacer_->setFixedHeight(dpiTopCons_);
  chkPrintBothSides->setVisible(supported);
  const int32_t mode = printContext->mSetting().PrintSettingGetDuplex();
  // A two-sided mode stored for a printer without support shows as unchecked, but the stored mode
  // itself is not changed.
  const bool twoSided = supported && mode > kOneSided;
  chkPrintBothSides->setChecked(twoSided);
  radioFlipLongEdge->setVisible(twoSided);
  radioFlipShortEdge->setVisible(twoSided);
  // Hidden flip buttons keep their choice for the next time.
  if (twoSided) {
    radioFlipLongEdge->setChecked(mode == kLongEdge);
    radioFlipShortEdge->setChecked(mode == kShortEdge);
  }
}

void SettingWindowController::OnClickPrintBothSides()
{
  int32_t mode = kOneSided;
  // Long edge is the fallback when neither flip button is checked. A short-edge choice survives
  // switching off and on: mode 3 becomes 1, the hidden short-edge button stays checked, and
  // checking the box again gives 3.
  if (chkPrintBothSides->isChecked())
    mode =
        radioFlipShortEdge->isChecked() && !radioFlipLongEdge->isChecked() ? kShortEdge : kLongEdge;
  printContext->mSetting().PrintSettingSetDuplex(mode);
  UpdateDuplex();
}

void SettingWindowController::OnClickFlipLongEdge()
{
  printContext->mSetting().PrintSettingSetDuplex(kLongEdge);
  UpdateDuplex();
}

void SettingWindowController::OnClickFlipShortEdge()
{
  printContext->mSetting().PrintSettingSetDuplex(kShortEdge);
  UpdateDuplex();
}
