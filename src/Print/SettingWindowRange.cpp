// The page-range section of the print settings dialog: the range kinds,
// the custom ranges, the odd or even subset, reversing, and the thumbnail
// selection as ranges.
#include "Print/PreviewView.h"
#include "Print/SettingWindowController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "Print/PaperLayout.h"
#include "Print/PrintInfo.h"
#include "Print/PrintRanges.h"

#include <folvane/du.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

std::vector<int32_t> SettingWindowController::ThumbSelection(DDDoc doc)
{
  // The thumbnail panel's selection data: ascending 0-based pages.
  DVDoc viewerDoc = doc ? DVDocFromDDDoc(doc) : nullptr;
  // The type of the selection data depends on the kind of selection, so the cast below is valid
  // only after this test.
  if (!viewerDoc || DVDocGetSelectionType(viewerDoc) != DUAtomFromString("Thumbnail"))
    return {};
  const auto* pages = static_cast<const std::vector<int32_t>*>(DVDocGetSelection(viewerDoc));
  // The caller gets a copy, which does not change when the viewer's selection does.
  return pages ? *pages : std::vector<int32_t>{};
}

// Joins neighbouring pages into ranges: 0, 1, 2, 5 becomes {0, 2} and {5, 5}. The pages must
// ascend for this to work; a repeated page does not extend a range but starts a new one.
void SettingWindowController::ParseFromThumbSelection(const std::vector<int32_t>& pages,
                                                      std::vector<_t_PageRange>& ranges)
{
  ranges.clear();
  for (const int32_t page : pages) {
    if (!ranges.empty() && page == ranges.back().last + 1)
      ranges.back().last = page;
    else
      ranges.push_back({page, page});
  }
}

// Finds the first page, in range order, whose printed number is odd or even as asked. When there
// is none, page is left untouched.
bool SettingWindowController::HasNumber(const std::vector<_t_PageRange>& ranges, bool odd,
                                        int32_t& page)
{
  for (const _t_PageRange& r : ranges) {
    // A range may be written backwards; 5 to 2 is searched from 2 up to 5.
    for (int32_t p = std::min(r.first, r.last); p <= std::max(r.first, r.last); ++p) {
      // Page index 0 is page 1, an odd page.
      if ((p % 2 == 0) == odd) {
        page = p;
        return true;
      }
    }
  }
  return false;
}

// Tells whether the ranges cover more than one distinct page. Repeating one page does not count:
// {4, 4}, {4, 4} gives false, while {4, 5} gives true.
bool SettingWindowController::IsMutiPageNumbers(const std::vector<_t_PageRange>& ranges)
{
  if (ranges.empty())
    return false;
  const int32_t page = ranges.front().first;
  return std::any_of(ranges.begin(), ranges.end(),
                     [page](const _t_PageRange& r) { return r.first != page || r.last != page; });
}

bool SettingWindowController::parseCustom(const QString& text,
                                          std::vector<_t_PageRange>& ranges) const
{
  ranges.clear();
  return PrintDataUtil::ParseRanges(text.toStdString(), ranges, m_PrintData->pageCount);
}

void SettingWindowController::setRangeType(int32_t type)
{
  m_PrintData->rangeType = type;
  OnPageRangeTypeChanged();
}

void SettingWindowController::SetPrintSubSetState(bool enabled)
{
  listSubset->setEnabled(enabled);
  chkReversePages->setEnabled(enabled);
}

void SettingWindowController::InitPrintRange()
{
  PrintInfo& info = *m_PrintData;
  // A package has no page choice, so a range type left in the record is overridden before the
  // controls are set from it.
  if (m_bPrintPackage)
    info.rangeType = PrintInfo::kAllPages;
  DVDoc doc = m_pdDoc ? DVDocFromDDDoc(m_pdDoc) : nullptr;
  DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
  // The current view can be chosen only while it shows a single page, that is, when the first and
  // last visible pages are the same. Without an open page view it is disabled too.
  radioRangeCurrentView->setEnabled(view && DVPageViewGetFirstVisiblePageNum(view) ==
                                                DVPageViewGetLastVisiblePageNum(view));
  if (info.pageCount == 1)
    radioRangeCurrentPage->setEnabled(false);
  SetPrintSubSetState(info.rangeType == PrintInfo::kAllPages && info.pageCount != 1);
  // The subset list and the custom text must be filled before OnPageRangeTypeChanged runs. For
  // custom ranges that call ends in OnPagesSubsetChange, which reads both back from the controls
  // into the record.
  listSubset->setCurrentIndex(info.subset);
  chkReversePages->setChecked(info.reverse);
  UpdateCustomPageRange();
  UpdatePrintRangeState();
  OnPageRangeTypeChanged();
}

void SettingWindowController::UpdateCustomPageRange()
{
  std::string text;
  PrintDataUtil::FormatRanges(m_PrintData->ranges, text);
  editRangeCustom->setText(QString::fromStdString(text));
}

void SettingWindowController::UpdatePrintRangeState()
{
  const int32_t type = m_PrintData->rangeType;
  radioRangeAllPages->setChecked(type == PrintInfo::kAllPages);
  radioRangeCurrentPage->setChecked(type == PrintInfo::kCurrentPage);
  radioRangeCurrentView->setChecked(type == PrintInfo::kCurrentView);
  radioRangeCustom->setChecked(type == PrintInfo::kCustomRanges);
  editRangeCustom->setEnabled(type == PrintInfo::kCustomRanges);
}

// Brings the rest of the dialog in line with the range type in the record, so the record has to be
// set before the call.
void SettingWindowController::OnPageRangeTypeChanged()
{
  UpdatePrintRangeState();
  // A package needs only the radio buttons updated; what follows works on the pages of a single
  // document.
  if (m_bPrintPackage)
    return;
  PrintInfo& info = *m_PrintData;
  PrintDataUtil::UpdatePaperLayout(info);
  // OnPagesSubsetChange moves the preview itself, to the first page of the ranges or the first
  // page of the subset.
  if (info.rangeType == PrintInfo::kCustomRanges)
    OnPagesSubsetChange();
  else
    movePreviewTo(info.rangeType == PrintInfo::kAllPages ? 0 : info.curPage);
  const bool onePage =
      info.rangeType == PrintInfo::kCurrentPage || info.rangeType == PrintInfo::kCurrentView;
  btnBookletMode->setEnabled(!onePage);
  // A booklet cannot be made of one page, so choosing a single page leaves booklet mode for the
  // size panel.
  if (onePage && info.pageSizeType == PrintInfo::kBookletPanel)
    OnPageHandleModeChanged(PrintInfo::kSizePanel);
  chkReversePages->setHidden(onePage || info.pageCount < 2);
  if (info.rangeType == PrintInfo::kCustomRanges)
    SetPrintSubSetState(!info.ranges.empty() &&
                        info.ranges.front().first != info.ranges.back().last);
  else
    SetPrintSubSetState(info.rangeType == PrintInfo::kAllPages && info.pageCount != 1);
  // UpdatePrintRangeState enabled the field by range type alone; this also locks it for a one-page
  // document, where there is nothing to choose.
  editRangeCustom->setEnabled(info.rangeType == PrintInfo::kCustomRanges && info.pageCount != 1);
  UpdatePreview();
}

void SettingWindowController::rangeTextShouldBeginEditing()
{
  m_editingPageRange = true;
}

void SettingWindowController::rangeTextDidChange()
{
  std::vector<_t_PageRange> parsed;
  // Text that does not parse while it is being typed leaves the subset controls as they were. The
  // record is not written until editing ends.
  if (parseCustom(editRangeCustom->text(), parsed))
    SetPrintSubSetState(IsMutiPageNumbers(parsed));
}

void SettingWindowController::rangeTextDidEndEditing()
{
  m_editingPageRange = false;
  std::vector<_t_PageRange> parsed;
  // With text that does not parse, the record keeps its last good ranges and the sheets are not
  // laid out again.
  if (!parseCustom(editRangeCustom->text(), parsed))
    return;
  m_PrintData->ranges = parsed;
  layoutSheets();
  movePreviewTo(parsed.empty() ? 0 : parsed.front().first);
  UpdatePreview();
}

// Fills the record's ranges from the controls. Any choice other than custom stores the whole
// document, so 10 pages give {0, 9}. On false the ranges are unchanged.
bool SettingWindowController::UpdateRanges()
{
  PrintInfo& info = *m_PrintData;
  if (radioRangeCustom->isChecked()) {
    std::vector<_t_PageRange> parsed;
    if (!parseCustom(editRangeCustom->text(), parsed))
      return false;
    info.ranges = parsed;
    return true;
  }
  info.ranges = {{0, info.pageCount - 1}};
  return true;
}

void SettingWindowController::OnPagesSubsetChange()
{
  PrintInfo& info = *m_PrintData;
  // A combo box without a selection reports -1, which is taken as 0, all pages.
  info.subset = std::max(0, listSubset->currentIndex());
  if (!UpdateRanges())
    return;
  // Only the full set is moved here; for odd or even, CheckSubsetFromRange moves the preview to
  // the first page that matches.
  if (info.subset == 0)
    movePreviewTo(info.ranges.empty() ? 0 : info.ranges.front().first);
  // The alert has been shown by now. The subset goes back to all pages in both the record and the
  // list, so the two do not drift apart.
  if (!CheckSubsetFromRange(true)) {
    info.subset = 0;
    listSubset->setCurrentIndex(0);
    return;
  }
  layoutSheets();
  if (previewView)
    previewView->SetStartPage();
  UpdatePreview();
}

void SettingWindowController::movePreviewTo(int32_t page)
{
  if (previewView)
    previewView->SetPageNo(page);
}

// Checks that the chosen subset leaves something to print. Subset 1 means odd page numbers and
// other non-zero values mean even ones: with the single range {1, 1}, which is page 2, subset 1
// raises the alert and returns false.
bool SettingWindowController::CheckSubsetFromRange(bool movePreview)
{
  const PrintInfo& info = *m_PrintData;
  if (info.subset == 0)
    return true;
  int32_t page = 0;
  if (!HasNumber(info.ranges, info.subset == 1, page)) {
    DVAlertNote(LocalizedString::Lookup(QStringLiteral("IDS_PRINT_SUBSET_RANGE_INVALID"))
                    .toUtf8()
                    .constData());
    return false;
  }
  if (movePreview)
    movePreviewTo(page);
  return true;
}

void SettingWindowController::OnClickReversePages()
{
  // The layout reads the record, so the flag must be stored before layoutSheets.
  m_PrintData->reverse = chkReversePages->isChecked();
  layoutSheets();
  if (previewView)
    previewView->SetStartPage();
  UpdatePreview();
}
