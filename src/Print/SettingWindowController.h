// The modal print settings dialog: pages, content, copies and collation,
// two-sided printing, the printer and its properties, print as image and
// print to file. It edits its own settings record; after OK the caller
// takes the record and the output context and starts the job.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"
#include "Print/PreviewHost.h"
#include "Print/PrintDataDelegate.h"
#include "Print/PrintSettingWindow.h"
#include "Print/Utility/CIntegerInputControl.h"

#include <folvane/types.h>

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class CStepper;
class KeyboardNavigationPanel;
class PageFormatBooklet;
class PageFormatMultiple;
class PageFormatPoster;
class PageFormatSize;
class PreviewView;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
struct _t_PageRange;

class SettingWindowController final : public KeyboardNavigationWindowController,
                                      public PrintSettingWindow,
                                      public CIntegerInputDelegate,
                                      public PrintDataDelegate,
                                      public PreviewHost {
  Q_OBJECT

public:
  // Tags of the two whole-number inputs.
  enum { kCopiesTag = 1, kImageDpiTag = 2 };
  // Spacing above the resolution row with and without two-sided controls.
  static constexpr int kDpiTopWithDuplex = 57;
  static constexpr int kDpiTopWithoutDuplex = 10;

  // doc null: several files or portfolio members (printPackage set).
  static std::unique_ptr<SettingWindowController> Create(DDDoc doc, bool printPackage);
  ~SettingWindowController() override;

  // Binds the dialog as every print request's settings window.
  static void Install();

  void SetPrintData(const PrintInfo& info) override;
  int RunModal() override;
  const PrintInfo& GetPrintData() const override;
  std::shared_ptr<PrintContext> GetPrintContext() override;

  // Builds the window and sets it up from the record; RunModal does it on
  // first need.
  void loadWindow();
  KeyboardNavigationPanel* panel() const { return panel_.get(); }
  // The tab of each page-handling panel and the preview's place.
  QWidget* handlingTab(int index) const;
  QWidget* previewSlot() const { return previewViewReal; }
  int dpiTopSpacing() const { return dpiTopCons_; }

  void onIntegerInputValueChanged(int32_t value, int32_t tag) override;
  // A page-handling panel changed the record.
  void OnPrintDataChanged(QObject* sender) override;
  PageFormatSize* sizePanel() const { return sizePanel_; }
  PageFormatPoster* posterPanel() const { return posterPanel_; }
  PageFormatBooklet* bookletPanel() const { return bookletPanel_; }
  PageFormatMultiple* multiplePanel() const { return multiplePanel_; }
  PreviewView* preview() const { return previewView; }

  // The preview's requests.
  void OnButtonStateChange(int32_t button, bool enabled) override;
  void InvalidatePreviewWnd() override;
  void ShowTilePage(TilePageViewController* tile, const tagRECT* at) override;

  // Actions.
  void OnClickOK();
  void OnClickCancel();
  void OnPrintContentChange();
  void OnClickPrintAsImage();
  void OnClickPrintToFile();
  void OnPageHandleModeChanged(int32_t index);
  void OnClickRangeAll() { setRangeType(0); }
  void OnClickRangeCurPage() { setRangeType(1); }
  void OnClickRangeCurView() { setRangeType(2); }
  void OnClickRangeCustom() { setRangeType(3); }
  void OnPagesSubsetChange();
  void OnClickReversePages();
  void OnPrinterChanged();
  void OnClickDeviceProperty();
  void OnClickCollate();
  void OnClickPrintBothSides();
  void OnClickFlipLongEdge();
  void OnClickFlipShortEdge();
  void OnClickIntroduce();
  // The custom range field's editing pass.
  void rangeTextShouldBeginEditing();
  void rangeTextDidChange();
  void rangeTextDidEndEditing();

  // The document's thumbnail selection, ascending 0-based pages; empty
  // without one.
  static std::vector<int32_t> ThumbSelection(DDDoc doc);
  // Runs of consecutive pages become one range each.
  static void ParseFromThumbSelection(const std::vector<int32_t>& pages,
                                      std::vector<_t_PageRange>& ranges);
  // The first page of the ranges, in list order, whose 1-based number is odd
  // (odd set) or even.
  static bool HasNumber(const std::vector<_t_PageRange>& ranges, bool odd, int32_t& page);
  // Whether the ranges name more than one distinct page.
  static bool IsMutiPageNumbers(const std::vector<_t_PageRange>& ranges);

  // Outlets.
  QLabel* labelPrintContent = nullptr;
  QComboBox* listPrintContent = nullptr;
  QGroupBox* boxPrintRange = nullptr;
  QRadioButton* radioRangeAllPages = nullptr;
  QRadioButton* radioRangeCurrentPage = nullptr;
  QRadioButton* radioRangeCurrentView = nullptr;
  QRadioButton* radioRangeCustom = nullptr;
  QLineEdit* editRangeCustom = nullptr;
  QLabel* labelSubset = nullptr;
  QComboBox* listSubset = nullptr;
  QCheckBox* chkReversePages = nullptr;
  QGroupBox* boxPrintHandle = nullptr;
  QPushButton* btnSizeMode = nullptr;
  QPushButton* btnPosterMode = nullptr;
  QPushButton* btnMultipleMode = nullptr;
  QPushButton* btnBookletMode = nullptr;
  QPushButton* btnIntroduce = nullptr;
  QTabWidget* tabPrintHandle = nullptr;
  QGroupBox* boxPreview = nullptr;
  QWidget* previewViewReal = nullptr;
  PreviewView* previewView = nullptr;
  QPushButton* btnFirstPage = nullptr;
  QPushButton* btnPrevPage = nullptr;
  QPushButton* btnNextPage = nullptr;
  QPushButton* btnLastPage = nullptr;
  QCheckBox* chkPrintAsImage = nullptr;
  QLabel* labelDPI = nullptr;
  QComboBox* editImageDPI = nullptr;
  QCheckBox* chkPrintToFile = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  // The printer section.
  QGroupBox* boxPrinter = nullptr;
  QLabel* labelDeviceName = nullptr;
  QComboBox* listDevice = nullptr;
  QLabel* labelDeviceState = nullptr;
  QLabel* valueDeviceState = nullptr;
  QLabel* labelDeviceType = nullptr;
  QLabel* valueDeviceType = nullptr;
  QPushButton* btnDeviceProperty = nullptr;
  QLabel* labelCopys = nullptr;
  QLineEdit* editCopys = nullptr;
  CStepper* stepperCopys = nullptr;
  QCheckBox* chkCollate = nullptr;
  QCheckBox* chkPrintBothSides = nullptr;
  QRadioButton* radioFlipLongEdge = nullptr;
  QRadioButton* radioFlipShortEdge = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  SettingWindowController(DDDoc doc, bool printPackage);

  // Window set-up.
  void buildWindow();
  void windowDidLoad() override;
  void InitPrintData();
  void UpdatePrintData();
  void InitPrintAsImage();
  void InitPrintHandling();
  bool IsAllowedPrintHighresolution() const;
  void SetSizeType(int32_t index);
  void SetZoomState(bool keepRotation, bool allowReverse);
  void GatherEditingValue();
  bool VerifyPrintData();
  bool verifyImageDpi();
  void recomputeLayout();
  void UpdatePreview();
  // The panel of a page-handling mode; null for none.
  PrintDataDelegate* panelOf(int32_t index) const;
  void UnInit() {}
  void closeWith(int result);
  void noteAndFocus(const char* key, QWidget* field);

  // Ranges.
  void setRangeType(int32_t type);
  void InitPrintRange();
  void UpdatePrintRangeState();
  void OnPageRangeTypeChanged();
  bool UpdateRanges();
  void UpdateCustomPageRange();
  bool CheckSubsetFromRange(bool movePreview);
  // The paper layout for the record, in the printer's orientation.
  void layoutSheets();
  // Shows the sheet that holds the page (0-based) in the preview.
  void movePreviewTo(int32_t page);
  void SetPrintSubSetState(bool enabled);
  bool parseCustom(const QString& text, std::vector<_t_PageRange>& ranges) const;

  // Printer section.
  void InitPrinterList();
  void InitPrinter(bool useRemembered);
  void RefreshPrinterInfo();
  void UpdateCopiesAndCollate();
  void UpdateDuplex();
  void printPanelDidEnd();
  bool hasPrinters() const;

  int64_t ret_ = 0;
  DDDoc m_pdDoc;
  bool m_bPrintPackage;
  std::unique_ptr<PrintInfo> m_PrintData;
  // Shown in their tabs, which own them.
  PageFormatSize* sizePanel_ = nullptr;
  PageFormatPoster* posterPanel_ = nullptr;
  PageFormatMultiple* multiplePanel_ = nullptr;
  PageFormatBooklet* bookletPanel_ = nullptr;
  bool m_editingPageRange = false;
  std::shared_ptr<PrintContext> printContext;
  CIntegerInputControl* copysCtrl = nullptr;
  CIntegerInputControl* imgDPICtrl = nullptr;
  std::unique_ptr<KeyboardNavigationPanel> panel_;
  QWidget* dpiSpacer_ = nullptr;
  int dpiTopCons_ = kDpiTopWithoutDuplex;
  bool loaded_ = false;
  bool allowHighResolution_ = true;
};
