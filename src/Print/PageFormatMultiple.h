// The pages-per-sheet panel of the print dialog: how many pages, in which
// order, and rows and columns of one's own choosing.
#pragma once

#include "Print/PrintDataDelegate.h"
#include "Print/Utility/CIntegerInputControl.h"

#include <QWidget>

#include <cstdint>

struct PrintInfo;
class QCheckBox;
class QComboBox;
class QLineEdit;

class PageFormatMultiple : public QWidget, public PrintDataDelegate, public CIntegerInputDelegate {
  Q_OBJECT

public:
  // The record stays the dialog's; the delegate is told of every change.
  static PageFormatMultiple* create(PrintInfo* data, PrintDataDelegate* delegate,
                                    QWidget* parent = nullptr);
  // The choice that takes the rows and columns typed.
  static constexpr int32_t kCustomStyle = 5;

  void Activated() override;
  void GatherEditingValue() override;
  void onIntegerInputValueChanged(int32_t value, int32_t tag) override;

  void OnPagesPerSheetChanged(int index);
  void OnPageOrderChanged(int index);

  QComboBox* listPagesPerSheet = nullptr;
  QLineEdit* editPagesRows = nullptr;
  QLineEdit* editPagesCols = nullptr;
  QComboBox* listPageOrder = nullptr;
  QCheckBox* chkPrintPageBorder = nullptr;
  QCheckBox* chkAutoRotateAndCenter = nullptr;
  QCheckBox* chkRemoveMargins = nullptr;

private:
  PageFormatMultiple(PrintInfo* data, PrintDataDelegate* delegate, QWidget* parent);
  void UpdatePrintData();
  void UpdateUIState();
  void changed();

  PrintInfo* m_PrintData;
  PrintDataDelegate* m_delegate;
  CIntegerInputControl* pageRowsCtrl = nullptr;
  CIntegerInputControl* pageColsCtrl = nullptr;
};
