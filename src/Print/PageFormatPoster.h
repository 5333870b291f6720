// The poster panel of the print dialog: a page enlarged over several sheets,
// with the scale, the overlap in the user's page unit, cut marks and labels.
#pragma once

#include "Print/PrintDataDelegate.h"
#include "Print/Utility/CFloatInputControl.h"
#include "Print/Utility/CIntegerInputControl.h"

#include <QWidget>

#include <cstdint>

struct PrintInfo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class PageFormatPoster : public QWidget,
                         public PrintDataDelegate,
                         public CIntegerInputDelegate,
                         public CFloatInputDelegate {
  Q_OBJECT

public:
  // The record stays the dialog's; the delegate is told of every change.
  static PageFormatPoster* create(PrintInfo* data, PrintDataDelegate* delegate,
                                  QWidget* parent = nullptr);
  // Percent; a scale of 0 would place the page nowhere.
  static constexpr int32_t kMinTileScale = 1;
  static constexpr int32_t kMaxTileScale = 9999;

  void Activated() override;
  void Deactivated() override;
  void GatherEditingValue() override;
  void onIntegerInputValueChanged(int32_t value, int32_t tag) override;
  void onFloatInputValueChanged(double value, int32_t tag) override;

  void OnCutMarksChanged(int index);
  // Stores the overlap typed in the page unit as inches; answers whether it
  // lies within 0 to 2 inches.
  bool GetInchOverlap(double value);

  QLineEdit* editTileScale = nullptr;
  QLineEdit* editOverlap = nullptr;
  QLabel* labelOverlapUnit = nullptr;
  QComboBox* listCutMaskOpts = nullptr;
  QCheckBox* chkLabels = nullptr;
  QCheckBox* chkTileOnlyLargePages = nullptr;
  QCheckBox* chkRemoveMargins = nullptr;
  QCheckBox* btnAutoRotateAndCenter = nullptr;

private:
  PageFormatPoster(PrintInfo* data, PrintDataDelegate* delegate, QWidget* parent);
  void UpdatePrintData();
  void SetInchOverlap();
  void changed();

  PrintInfo* m_PrintData;
  PrintDataDelegate* m_delegate;
  CIntegerInputControl* tileScaleCtrl = nullptr;
  CFloatInputControl* overlapCtrl = nullptr;
};
