// The size panel of the print dialog: one page per sheet, at actual size,
// fitted, shrunk when too large or at a scale of one's own.
#pragma once

#include "Print/PrintDataDelegate.h"
#include "Print/Utility/CFloatInputControl.h"
#include "Print/Utility/CIntegerInputControl.h"

#include <QWidget>

#include <cstdint>

struct PrintInfo;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class PageFormatSize : public QWidget,
                       public PrintDataDelegate,
                       public CIntegerInputDelegate,
                       public CFloatInputDelegate {
  Q_OBJECT

public:
  // The record stays the dialog's; the delegate is told of every change.
  static PageFormatSize* create(PrintInfo* data, PrintDataDelegate* delegate,
                                QWidget* parent = nullptr);
  // zoomType of each choice.
  enum { kActualSize = 0, kFitPaper = 1, kShrink = 2, kCustom = 6 };
  // Percent; no scale below 1 % places a page.
  static constexpr double kMinCustomPercent = 1;
  static constexpr double kMaxCustomPercent = 1000;

  void Activated() override;
  void RefreshState() override;
  void GatherEditingValue() override;
  void onIntegerInputValueChanged(int32_t, int32_t) override {}
  void onFloatInputValueChanged(double value, int32_t tag) override;

  void OnClickFitPaper() { setZoomType(kFitPaper); }
  void OnClickActualSize() { setZoomType(kActualSize); }
  void OnClickShrink() { setZoomType(kShrink); }
  void OnClickCustom() { setZoomType(kCustom); }

  QRadioButton* radioFitPaper = nullptr;
  QRadioButton* radioActualSize = nullptr;
  QRadioButton* radioShrinkOverSizedPages = nullptr;
  QRadioButton* radioCustomSize = nullptr;
  QLineEdit* editCustomSize = nullptr;
  QCheckBox* chkChoosePaperByPageSize = nullptr;
  QCheckBox* chkAutoRotateAndCenter = nullptr;
  QCheckBox* chkRemoveMargins = nullptr;

private:
  PageFormatSize(PrintInfo* data, PrintDataDelegate* delegate, QWidget* parent);
  void UpdatePrintData();
  void UpdateUIState();
  void setZoomType(int32_t type);
  void changed();

  PrintInfo* m_PrintData;
  PrintDataDelegate* m_delegate;
  CFloatInputControl* cusomZoomCtrl = nullptr;
};
