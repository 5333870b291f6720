// The booklet panel of the print dialog: which sides, the binding and the
// range of sheets, kept within the sheets the pages to print fill.
#pragma once

#include "Print/PrintDataDelegate.h"
#include "Print/Utility/CIntegerInputControl.h"

#include <QWidget>

#include <cstdint>

struct PrintInfo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class PageFormatBooklet : public QWidget, public PrintDataDelegate, public CIntegerInputDelegate {
  Q_OBJECT

public:
  // The record stays the dialog's; the delegate is told of every change.
  static PageFormatBooklet* create(PrintInfo* data, PrintDataDelegate* delegate,
                                   QWidget* parent = nullptr);

  // Four pages fold onto each sheet.
  static int32_t SheetCount(const PrintInfo& info);

  void InitPrintData() override;
  void Activated() override;
  void Deactivated() override;
  void GatherEditingValue() override;
  void onIntegerInputValueChanged(int32_t value, int32_t tag) override;

  void OnSubsetChanged(int index);
  void OnBindingChanged(int index);

  QComboBox* listSubset = nullptr;
  QComboBox* listBinding = nullptr;
  QLineEdit* editSheetsFrom = nullptr;
  QLineEdit* editSheetsTo = nullptr;
  QCheckBox* btnAutoRotateAndCenter = nullptr;

private:
  PageFormatBooklet(PrintInfo* data, PrintDataDelegate* delegate, QWidget* parent);
  void UpdatePrintData();
  void OnSheetFromToChanged();
  void changed();

  PrintInfo* m_PrintData;
  PrintDataDelegate* m_delegate;
  CIntegerInputControl* sheetsFromCtrl = nullptr;
  CIntegerInputControl* sheetsToCtrl = nullptr;
  int32_t m_nSheetMin = 1;
  int32_t m_nSheetMax = 1;
};
