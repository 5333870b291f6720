/*
 * Runs the print dialog around one PrintInfo record that the page-handling panels and the preview
 * share by address. RunModal builds the window once, and windowDidLoad fills the record before it
 * creates the panels. Changes in the controls go into the record, after which the sheet layout is
 * computed again and the preview redrawn. OK ends open edits, checks the record and saves it;
 * Cancel saves nothing. Either way closeWith stores the result that RunModal returns.
 */
#include "Print/SettingWindowController.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocInfoSecurity.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "Print/NSPageHandlingIntroduceViewController.h"
#include "Print/PageFormatBooklet.h"
#include "Print/PageFormatMultiple.h"
#include "Print/PageFormatPoster.h"
#include "Print/PageFormatSize.h"
#include "Print/PaperLayout.h"
#include "Print/PreviewView.h"
#include "Print/PrintBridge.h"
#include "Print/PrintContext.h"
#include "Print/PrintContextDevice.h"
#include "Print/PrintDataUtil.h"
#include "Print/PrintInfo.h"
#include "Print/PrintRanges.h"
#include "Print/PrintUnits.h"
#include "Print/TileLayout.h"
#include "Print/TilePageViewController.h"
#include "Print/Utility/CStepper.h"
#include "Print/Utility/NumberText.h"

#include <folvane/dd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The resolutions offered for print as image; without high-resolution
// permission only the first two.
constexpr int32_t kImageDpis[] = {72, 150, 300, 400, 600};
// A count of entries in kImageDpis: the first two are 72 and 150, and the second must stay equal
// to kMaxLowImageDpi.
constexpr int32_t kLowResolutionDpis = 2;
constexpr int32_t kMinImageDpi = 72;
constexpr int32_t kMaxImageDpi = 1200;
constexpr int32_t kMaxLowImageDpi = 150;
constexpr int32_t kMaxCopies = 9999;
constexpr double kMaxOverlapInches = 2.0;

// zoomType of each page-handling panel when it becomes active.
constexpr int32_t kPanelZoomTypes[] = {0, 4, 5, 7};

} // namespace

std::unique_ptr<SettingWindowController> SettingWindowController::Create(DDDoc doc,
                                                                         bool printPackage)
{
  return std::unique_ptr<SettingWindowController>(new SettingWindowController(doc, printPackage));
}

void SettingWindowController::Install()
{
  // The dialog prints to files as well as to printers.
  class Maker final : public PrintSettingWindowMaker {
  public:
    std::unique_ptr<PrintSettingWindow> Make(DDDoc doc, int several) override
    {
      // Several documents, or none at all, open the dialog in package mode.
      return Create(doc, several != 0 || !doc);
    }
    bool OpensWithoutPrinters() const override { return true; }
  };
  // Static because only its address is registered, and it has to stay valid after Install returns.
  static Maker maker;
  SetPrintSettingWindowMaker(&maker);
}

SettingWindowController::SettingWindowController(DDDoc doc, bool printPackage)
    : m_pdDoc(doc), m_bPrintPackage(printPackage)
{}

SettingWindowController::~SettingWindowController()
{
  // The filter goes first so that events of the dying panel do not reach a controller that is
  // itself being destroyed.
  if (panel_)
    panel_->removeEventFilter(this);
  setWindow(nullptr);
}

void SettingWindowController::SetPrintData(const PrintInfo& info)
{
  // The panels keep the record's address.
  if (m_PrintData)
    *m_PrintData = info;
  else
    m_PrintData = std::make_unique<PrintInfo>(info);
}

const PrintInfo& SettingWindowController::GetPrintData() const
{
  // Lets callers hold a valid reference before any record exists.
  static const PrintInfo empty;
  return m_PrintData ? *m_PrintData : empty;
}

std::shared_ptr<PrintContext> SettingWindowController::GetPrintContext()
{
  return printContext;
}

QWidget* SettingWindowController::handlingTab(int index) const
{
  return tabPrintHandle ? tabPrintHandle->widget(index) : nullptr;
}

void SettingWindowController::loadWindow()
{
  if (loaded_)
    return;
  // Set before building, so a repeated loadWindow does not build the window twice.
  loaded_ = true;
  buildWindow();
  windowDidLoad();
}

int SettingWindowController::RunModal()
{
  loadWindow();
  // The final size must be known before the panel can be centred.
  panel_->adjustSize();
  YSCenterWindow(panel_.get());
  DVWindowUpdateAppearance(DVWindowFromQWidget(panel_.get()));
  ModalRunner::current().run(*panel_);
  return static_cast<int>(ret_);
}

// The order matters: the input controls exist before values are shown in them, InitPrintData
// creates the record before the panels take its address, and the panels exist before
// InitPrintHandling picks one. The layout is computed before the preview receives the record.
void SettingWindowController::windowDidLoad()
{
  KeyboardNavigationWindowController::windowDidLoad();
  // The copies and resolution inputs.
  copysCtrl = new CIntegerInputControl(kCopiesTag, this, editCopys, stepperCopys, nullptr, 1,
                                       kMaxCopies, "%d", this);
  imgDPICtrl = new CIntegerInputControl(kImageDpiTag, this, editImageDPI->lineEdit(), nullptr,
                                        nullptr, kMinImageDpi, kMaxImageDpi, "%d", this);
  // Keeps half-typed numbers out of the record: on the way to 300 the field holds 3 and 30, both
  // below the minimum of 72.
  imgDPICtrl->setNotifyOnlyWhenEndEditing();
  // A resolution chosen from the list ends the edit as a typed one does.
  connect(editImageDPI, &QComboBox::activated, imgDPICtrl,
          &CIntegerInputControl::controlTextDidEndEditing);

  InitPrinterList();
  InitPrinter(true);
  InitPrintData();
  UpdatePrintData();
  RefreshPrinterInfo();
  InitPrintRange();
  sizePanel_ = PageFormatSize::create(m_PrintData.get(), this);
  (new QVBoxLayout(handlingTab(PrintInfo::kSizePanel)))->addWidget(sizePanel_);
  posterPanel_ = PageFormatPoster::create(m_PrintData.get(), this);
  (new QVBoxLayout(handlingTab(PrintInfo::kPosterPanel)))->addWidget(posterPanel_);
  multiplePanel_ = PageFormatMultiple::create(m_PrintData.get(), this);
  (new QVBoxLayout(handlingTab(PrintInfo::kSheetPanel)))->addWidget(multiplePanel_);
  bookletPanel_ = PageFormatBooklet::create(m_PrintData.get(), this);
  (new QVBoxLayout(handlingTab(PrintInfo::kBookletPanel)))->addWidget(bookletPanel_);
  for (PrintDataDelegate* panel : std::initializer_list<PrintDataDelegate*>{
           sizePanel_, posterPanel_, multiplePanel_, bookletPanel_})
    panel->InitPrintData();
  InitPrintAsImage();
  InitPrintHandling();
  // With several documents, page ranges and the preview have no single document to refer to, so
  // they are turned off together with the poster and booklet modes.
  if (m_bPrintPackage) {
    for (QWidget* w : std::initializer_list<QWidget*>{radioRangeCurrentPage, radioRangeCurrentView,
                                                      radioRangeCustom, editRangeCustom, listSubset,
                                                      btnPosterMode, btnBookletMode})
      w->setEnabled(false);
    boxPreview->hide();
  }
  if (m_PrintData->rangeType == PrintInfo::kCustomRanges)
    OnPageRangeTypeChanged();
  PrintDataUtil::UpdatePaperLayout(*m_PrintData);
  previewView->Set(m_pdDoc, m_PrintData.get(), this);
  recomputeLayout();
  buildKeyViewLoop();
}

// Completes the record for this document: page count, current page, and ranges that fit the chosen
// range type. A record given earlier through SetPrintData is kept and only adjusted.
void SettingWindowController::InitPrintData()
{
  // The thumbnail selection seeds the ranges only when the dialog starts
  // from the saved settings: a caller's pages (a bookmark's, a plug-in's)
  // are what the user asked to print, and replacing them prints others.
  const bool fromSavedSettings = !m_PrintData;
  if (!m_PrintData) {
    m_PrintData = std::make_unique<PrintInfo>();
    PrintDataUtil::GetPrintInfo(*m_PrintData);
  }
  PrintInfo& info = *m_PrintData;
  // Package mode starts in the size panel: a saved poster (4), sheet (5) or booklet (7) type falls
  // back to 0.
  if (m_bPrintPackage && info.zoomType > 2)
    info.zoomType = 0;
  if (!m_pdDoc)
    return;
  CallInEngineFrame([&] { info.pageCount = DDDocGetNumPages(m_pdDoc); });
  DVDoc doc = DVDocFromDDDoc(m_pdDoc);
  if (DVPageView view = doc ? DVDocGetPageView(doc) : nullptr)
    info.curPage = DVPageViewGetCurPageNo(view);
  // Ranges that follow from the type are rebuilt for this document: all of 10 pages gives 0 to 9,
  // and other non-custom types give the current page alone. Custom ranges are left as they came.
  if (info.rangeType != PrintInfo::kCustomRanges) {
    info.ranges.clear();
    if (info.rangeType == PrintInfo::kAllPages)
      info.ranges.push_back({0, info.pageCount - 1});
    else
      info.ranges.push_back({info.curPage, info.curPage});
  }
  if (fromSavedSettings) {
    const std::vector<int32_t> selected = ThumbSelection(m_pdDoc);
    if (!selected.empty()) {
      ParseFromThumbSelection(selected, info.ranges);
      // The type changes only if the selection produced a range; otherwise the saved type stands.
      if (!info.ranges.empty())
        info.rangeType = PrintInfo::kCustomRanges;
    }
  }
  // In a one-page document the current page or a custom range can only mean that page, so both
  // become all pages.
  if (info.pageCount == 1 &&
      (info.rangeType == PrintInfo::kCurrentPage || info.rangeType == PrintInfo::kCustomRanges)) {
    info.rangeType = PrintInfo::kAllPages;
    info.ranges = {{0, 0}};
  }
}

void SettingWindowController::UpdatePrintData()
{
  UpdateCopiesAndCollate();
  listPrintContent->setCurrentIndex(m_PrintData->content);
}

void SettingWindowController::OnPrintContentChange()
{
  m_PrintData->content = listPrintContent->currentIndex();
  // Content does not affect the sheets, so a redraw is enough and the layout is not computed
  // again.
  UpdatePreview();
}

bool SettingWindowController::IsAllowedPrintHighresolution() const
{
  if (!m_pdDoc)
    return true;
  YDocInfo info;
  info.initDocInfo(m_pdDoc);
  // A document without security restricts nothing.
  const auto& security = info.security();
  // Full resolution is allowed without a security record, with method 0, or when printHR is set.
  // With no document the early return above already allows it.
  return !security || security->method == 0 || security->printHR != 0;
}

bool SettingWindowController::hasPrinters() const
{
  return printContext && printContext->DeviceManager()->NumPrinters() > 0;
}

void SettingWindowController::InitPrintAsImage()
{
  allowHighResolution_ = IsAllowedPrintHighresolution();
  editImageDPI->clear();
  // Without the permission the list ends at 150, in line with the limit verifyImageDpi applies to
  // typed values.
  const int offered = allowHighResolution_ ? int(std::size(kImageDpis)) : kLowResolutionDpis;
  for (int i = 0; i < offered; ++i)
    editImageDPI->addItem(QString::number(kImageDpis[i]));
  // Without permission the field shows 150; the record keeps its value
  // until OK reads the field.
  imgDPICtrl->setValue(allowHighResolution_ ? m_PrintData->imageDpi : kMaxLowImageDpi);
  chkPrintAsImage->setChecked(m_PrintData->printAsImage);
  editImageDPI->setEnabled(m_PrintData->printAsImage);
  // Without a printer the only destination is a file.
  if (!hasPrinters())
    m_PrintData->printToFile = true;
  chkPrintToFile->setChecked(m_PrintData->printToFile);
  // With no printer the box stays checked and locked, so the user cannot choose a destination that
  // does not exist.
  chkPrintToFile->setEnabled(hasPrinters());
}

void SettingWindowController::OnClickPrintAsImage()
{
  m_PrintData->printAsImage = chkPrintAsImage->isChecked();
  editImageDPI->setEnabled(m_PrintData->printAsImage);
}

void SettingWindowController::OnClickPrintToFile()
{
  m_PrintData->printToFile = chkPrintToFile->isChecked();
}

void SettingWindowController::onIntegerInputValueChanged(int32_t value, int32_t tag)
{
  if (tag == kCopiesTag) {
    m_PrintData->copies = value;
    // Copies reach the record first, because UpdateCopiesAndCollate is given no value of its own.
    UpdateCopiesAndCollate();
  } else if (tag == kImageDpiTag) {
    m_PrintData->imageDpi = value;
  }
}

// Moves the dialog to another page-handling panel. The index must be 0 to 3, as it picks from
// kPanelZoomTypes: 1, the poster, sets zoomType to 4.
void SettingWindowController::OnPageHandleModeChanged(int32_t index)
{
  PrintInfo& info = *m_PrintData;
  // Clicking the active mode's button can uncheck it; SetSizeType checks it again and nothing else
  // changes.
  if (index == info.pageSizeType) {
    SetSizeType(index);
    return;
  }
  // The old panel is told while the record still names it; the new one is told below, once the
  // record holds its type.
  if (PrintDataDelegate* leaving = panelOf(info.pageSizeType))
    leaving->Deactivated();
  info.pageSizeType = index;
  info.zoomType = kPanelZoomTypes[index];
  // Poster and booklet do not keep the user's rotation choice: SetZoomState turns autoRotateCenter
  // on for them.
  const bool keepRotation = index == PrintInfo::kSizePanel || index == PrintInfo::kSheetPanel;
  SetZoomState(keepRotation, info.rangeType == PrintInfo::kAllPages ||
                                 info.rangeType == PrintInfo::kCustomRanges);
  SetSizeType(index);
  if (PrintDataDelegate* shown = panelOf(index)) {
    shown->RefreshState();
    shown->Activated();
  }
  buildKeyViewLoop();
  // Runs last, since the sheets depend on the zoomType and flags set above.
  recomputeLayout();
}

void SettingWindowController::OnPrintDataChanged(QObject*)
{
  recomputeLayout();
}

// Adjusts rotation and page reversal to the chosen mode and range type.
void SettingWindowController::SetZoomState(bool keepRotation, bool allowReverse)
{
  PrintInfo& info = *m_PrintData;
  if (!keepRotation)
    info.autoRotateCenter = true;
  chkReversePages->setVisible(allowReverse && info.pageCount >= 2);
  if (!allowReverse) {
    // Cleared in the record as well as in the box, or a hidden box could leave reversal switched
    // on.
    info.reverse = false;
    chkReversePages->setChecked(false);
  }
}

void SettingWindowController::SetSizeType(int32_t index)
{
  tabPrintHandle->setCurrentIndex(index);
  // The buttons follow the order of the tabs and of kPanelZoomTypes: size, poster, sheet, booklet.
  // Exactly the one at index ends up checked.
  const QPushButton* buttons[] = {btnSizeMode, btnPosterMode, btnMultipleMode, btnBookletMode};
  for (int i = 0; i < 4; ++i)
    const_cast<QPushButton*>(buttons[i])->setChecked(i == index);
}

// Goes the opposite way to kPanelZoomTypes, choosing the panel from the record's zoomType. Values
// other than 4, 5 and 7 open the size panel with their zoomType unchanged.
void SettingWindowController::InitPrintHandling()
{
  PrintInfo& info = *m_PrintData;
  switch (info.zoomType) {
  case 7:
    info.pageSizeType = PrintInfo::kBookletPanel;
    info.sheetStyle = 0;
    break;
  case 5:
    info.pageSizeType = PrintInfo::kSheetPanel;
    break;
  case 4:
    info.pageSizeType = PrintInfo::kPosterPanel;
    break;
  default:
    info.pageSizeType = PrintInfo::kSizePanel;
    break;
  }
  SetSizeType(info.pageSizeType);
  const bool keepRotation =
      info.pageSizeType == PrintInfo::kSizePanel || info.pageSizeType == PrintInfo::kSheetPanel;
  const bool rangesReverse =
      (info.rangeType == PrintInfo::kAllPages || info.rangeType == PrintInfo::kCustomRanges) &&
      (m_bPrintPackage || info.pageCount > 1);
  SetZoomState(keepRotation, rangesReverse);
  buildKeyViewLoop();
}

void SettingWindowController::layoutSheets()
{
  // The context holds the current orientation, so it is copied into the record before the sheets
  // are laid out from that record.
  if (printContext)
    m_PrintData->orientation = printContext->PageFormatGetOrientation();
  PrintDataUtil::UpdatePaperLayout(*m_PrintData);
}

void SettingWindowController::recomputeLayout()
{
  layoutSheets();
  // The preview stays on its page when the sheets change around it.
  if (previewView)
    previewView->SetPageNo(previewView->GetPageNo());
  UpdatePreview();
}

void SettingWindowController::UpdatePreview()
{
  // Layout updates can arrive before the preview exists.
  if (!previewView)
    return;
  if (printContext)
    previewView->UpdatePrintInfo(printContext->PrintSettingGetPrintDCInfo());
  previewView->Invalidate();
}

// Gives null for an unknown index, and for a panel that windowDidLoad has not created yet, so
// callers test the result.
PrintDataDelegate* SettingWindowController::panelOf(int32_t index) const
{
  switch (index) {
  case PrintInfo::kSizePanel:
    return sizePanel_;
  case PrintInfo::kPosterPanel:
    return posterPanel_;
  case PrintInfo::kSheetPanel:
    return multiplePanel_;
  case PrintInfo::kBookletPanel:
    return bookletPanel_;
  default:
    return nullptr;
  }
}

void SettingWindowController::OnButtonStateChange(int32_t button, bool enabled)
{
  // Button numbers run 0 first, 1 previous, 2 next, 3 last; others are ignored.
  QPushButton* buttons[] = {btnFirstPage, btnPrevPage, btnNextPage, btnLastPage};
  if (button >= 0 && button < 4 && buttons[button])
    buttons[button]->setEnabled(enabled);
}

void SettingWindowController::InvalidatePreviewWnd()
{
  if (previewView)
    previewView->Invalidate();
}

void SettingWindowController::ShowTilePage(TilePageViewController* tile, const tagRECT* at)
{
  if (!tile)
    return;
  // Beside the poster's right edge, at its vertical middle.
  const float h = float(previewView->height());
  const QPoint anchor = previewView->mapToGlobal(
      QPoint(int(at->right) + 4, int(h - (at->top + at->bottom) / 2) - tile->height() / 2));
  tile->move(anchor);
  // Closing the tile window removes the highlight state from the preview and redraws it.
  connect(tile, &TilePageViewController::closed, this, [this] {
    previewView->ResetInvert();
    previewView->Invalidate();
  });
  tile->show();
}

void SettingWindowController::OnClickIntroduce()
{
  auto* tips = NSPageHandlingIntroduceViewController::Create(btnIntroduce);
  tips->adjustSize();
  tips->move(btnIntroduce->mapToGlobal(QPoint(0, btnIntroduce->height())));
  tips->show();
}

// Ends edits still open when OK is chosen, so the record holds what the fields show. Only the
// visible panel is asked, as the others cannot be in the middle of an edit.
void SettingWindowController::GatherEditingValue()
{
  if (imgDPICtrl->isEditing())
    imgDPICtrl->controlTextDidEndEditing();
  if (copysCtrl->isEditing())
    copysCtrl->controlTextDidEndEditing();
  if (m_editingPageRange)
    rangeTextDidEndEditing();
  if (PrintDataDelegate* shown = panelOf(m_PrintData->pageSizeType))
    shown->GatherEditingValue();
}

void SettingWindowController::noteAndFocus(const char* key, QWidget* field)
{
  // The note comes before the focus change, so the user returns from it to the field in question.
  DVAlertNote(LocalizedString::Lookup(QLatin1String(key)).toUtf8().constData());
  if (field)
    field->setFocus();
}

// Reads the field's text itself, not the record, so a value the input control has not accepted is
// checked too. The record changes only when the value passes.
bool SettingWindowController::verifyImageDpi()
{
  QLineEdit* field = editImageDPI->lineEdit();
  const QString text = field->text();
  // Refuses signs, spaces and letters, such as "-72" or "15x". An empty text passes this loop and
  // fails the check of the value below.
  for (const QChar c : text)
    if (c < u'0' || c > u'9') {
      noteAndFocus("IDS_PRINT_ERR_INVALID_NUMBER", field);
      return false;
    }
  const std::optional<int32_t> value = NumberText::ReadInteger(text);
  // A document whose rights allow only low-quality printing prints images at
  // 150 at most: a higher typed value would get round that access right.
  const int32_t highest = allowHighResolution_ ? kMaxImageDpi : kMaxLowImageDpi;
  // The accepted range is 72 to 1200, or 72 to 150 without the permission; typing 300 there brings
  // up the note and keeps the dialog open.
  if (!value || *value < kMinImageDpi || *value > highest) {
    noteAndFocus("IDS_PRINT_DPI_ERROR", field);
    return false;
  }
  m_PrintData->imageDpi = *value;
  return true;
}

// Checks the record and completes it with what the printer supports. Each false return follows a
// failed check and keeps the dialog open; values written before that point stay in the record.
bool SettingWindowController::VerifyPrintData()
{
  PrintInfo& info = *m_PrintData;
  info.deviceCopies = printContext->mSetting().PrintSettingSupportMultiCopies(info.copies);
  info.deviceCollate = printContext->mSetting().PrintSettingSupportCollate();

  if (radioRangeCustom->isChecked() && m_pdDoc) {
    std::vector<_t_PageRange> parsed;
    if (!parseCustom(editRangeCustom->text(), parsed) || parsed.empty()) {
      noteAndFocus("IDS_PRINT_RANGE_INVALID", editRangeCustom);
      return false;
    }
    // Stored before the subset check, which is not passed the ranges.
    info.ranges = parsed;
    if (!CheckSubsetFromRange(false))
      return false;
  } else {
    info.ranges = {{0, info.pageCount - 1}};
  }

  // Written as a negated range test so that a NaN is refused as well; every comparison with NaN is
  // false.
  if (!(info.tileOverlap >= 0 && info.tileOverlap <= kMaxOverlapInches)) {
    // The largest overlap in the page units the user reads.
    const PrintUnits::Unit& unit = PrintUnits::Current();
    DVAlertNote(YSLocalizedFormat("IDS_PRINT_OVERLAP_ERROR",
                                  {LocalizedString::Lookup(QLatin1String(unit.overlapKey)),
                                   QString::number(PrintUnits::MaxOverlap(unit))})
                    .toUtf8()
                    .constData());
    return false;
  }

  // An overlap that leaves no paper for the page would tile without end.
  if (info.zoomType == 4 &&
      !TileLayout::HasUsablePaper(info, printContext->PageFormatGetWidth(),
                                  printContext->PageFormatGetHeight(),
                                  static_cast<float>(printContext->CurPrinterCapsPPI()))) {
    DVAlertNote(
        LocalizedString::Lookup(QStringLiteral("IDS_PRINT_TILE_NO_PAPER")).toUtf8().constData());
    return false;
  }

  // The resolution matters only when printing as image, so a bad value in the disabled field does
  // not block OK.
  if (info.printAsImage && !verifyImageDpi())
    return false;
  info.orientation = printContext->PageFormatGetOrientation();
  return true;
}

void SettingWindowController::OnClickOK()
{
  // Must come first, or the context and the checks below would work with values from before the
  // last edit.
  GatherEditingValue();
  printContext->PrintSettingUpdateWith(*m_PrintData);
  if (!VerifyPrintData())
    return;
  // Printer and settings are remembered only after all checks pass; a refused OK saves nothing.
  PrintInfo::lastPrinter = printContext->CurPrinterID().toStdString();
  PrintDataUtil::SavePrintInfo(*m_PrintData);
  UnInit();
  closeWith(1);
}

void SettingWindowController::OnClickCancel()
{
  UnInit();
  closeWith(0);
}

void SettingWindowController::closeWith(int result)
{
  // Set before done() ends the modal loop, because RunModal reads ret_ as soon as the loop
  // returns.
  ret_ = result;
  if (panel_)
    panel_->done(result);
}

bool SettingWindowController::eventFilter(QObject* watched, QEvent* event)
{
  // A key press or focus starts a range edit once; the flag keeps further keys from starting it
  // again, and GatherEditingValue uses it to end the edit.
  if (watched == editRangeCustom && !m_editingPageRange &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusIn))
    rangeTextShouldBeginEditing();
  if (watched == panel_.get()) {
    // The helper may decide a panel event, including a cancel through the callback. An empty
    // answer means it has no say, and the base class handles the event.
    if (const auto answer = YSDialogFilterPanelEvent(event, panel_.get(), btnOK, btnCancel,
                                                     [this] { OnClickCancel(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
