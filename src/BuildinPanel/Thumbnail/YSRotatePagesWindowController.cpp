/*
 * Lets the user choose a direction, a page range and two filters, then rotates the pages that
 * pass. The base class supplies the range as either a start or a list, which operate hands to
 * rotatePages. The popups are read by index there, so the order of their items, the constants and
 * angleOf have to agree. Clicking a range button also decides whether the even and odd filter can
 * be used.
 */
#include "BuildinPanel/Thumbnail/YSRotatePagesWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace {

// These are item positions in popupEvenOddPages and have to change together with the list in the
// constructor.
enum : int { kEveryPage = 0, kEvenPages = 1, kOddPages = 2 };

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Items are added in the order given, so a key's place in the list is the index read back later.
KeyboardNavigationComboBox* popup(const char* name, std::initializer_list<const char*> items)
{
  auto* box = new KeyboardNavigationComboBox;
  box->setObjectName(QLatin1String(name));
  for (const char* key : items)
    box->addItem(localized(key));
  return box;
}

// The index is that of popupDirection. A quarter turn counter-clockwise is expressed as 270
// clockwise; index 0, and -1 for no selection, give 90.
int16_t angleOf(int index)
{
  switch (index) {
  case 1:
    return 270;
  case 2:
    return 180;
  default:
    return 90;
  }
}

} // namespace

YSRotatePagesWindowController::YSRotatePagesWindowController()
    : YSPageDialogController("YSRotatePagesWindowController", "pagedlg_title_rotate")
{
  auto* form = new QFormLayout;
  popupDirection_ =
      popup("popupDirection", {"pagedlg_rotate_clockwise", "pagedlg_rotate_counterclockwise",
                               "pagedlg_rotate_halfturn"});
  form->addRow(label("pagedlg_label_direction"), popupDirection_);
  content()->addLayout(form);
  addPageRangeGroup(true);
  auto* filters = new QFormLayout;
  popupEvenOddPages_ =
      popup("popupEvenOddPages",
            {"pagedlg_rotate_allpages", "pagedlg_rotate_evenpages", "pagedlg_rotate_oddpages"});
  labelRotate_ = label("pagedlg_label_rotate");
  filters->addRow(labelRotate_, popupEvenOddPages_);
  popupOrientation_ =
      popup("popupOrientation", {"pagedlg_rotate_landscape", "pagedlg_rotate_portrait",
                                 "pagedlg_rotate_bothorientations"});
  filters->addRow(label("pagedlg_label_orientation"), popupOrientation_);
  content()->addLayout(filters);
  finishLayout();
}

YSRotatePagesWindowController::~YSRotatePagesWindowController() = default;

void YSRotatePagesWindowController::initDialog()
{
  initPageRangeGroup(radioAllPages());
  popupDirection_->setCurrentIndex(0);
  popupEvenOddPages_->setCurrentIndex(kEveryPage);
  // The orientation constant serves directly as an item index, so the popup's order must match the
  // kOrient values.
  popupOrientation_->setCurrentIndex(kOrientAll);
}

void YSRotatePagesWindowController::radioClicked(QObject* sender)
{
  YSPageDialogController::radioClicked(sender);
  // Even or odd makes no sense for a single page, so the filter is off for the current page and
  // for a one-page document.
  enableEvenOdd(!radioCurPage()->isChecked() && pageCount() > 1);
}

void YSRotatePagesWindowController::enableEvenOdd(bool enable)
{
  // Going back to every page matters because rotatePages reads the index even while the popup is
  // disabled; an old choice of even pages would still filter.
  if (!enable)
    popupEvenOddPages_->setCurrentIndex(kEveryPage);
  labelRotate_->setEnabled(enable);
  popupEvenOddPages_->setEnabled(enable);
}

void YSRotatePagesWindowController::operate()
{
  rotatePages(chosen_.start, chosen_.list.data(), chosen_.count);
}

void YSRotatePagesWindowController::rotatePages(int32_t start, const int32_t* list, int32_t count)
{
  // start counts only without a list; a list must hold at least count entries.
  if ((start < 0 && !list) || count <= 0)
    return;
  const int evenOdd = popupEvenOddPages_->currentIndex();
  const int orientation = popupOrientation_->currentIndex();
  DDDoc pd = pdDoc();
  std::vector<int32_t> pages;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t page = list ? list[i] : start + i;
    // Pages are 0-based here but even and odd are meant as counted from 1: page 0 is the first
    // page, so it is skipped for even pages and kept for odd ones.
    if ((evenOdd == kEvenPages && page % 2 == 0) || (evenOdd == kOddPages && page % 2 != 0))
      continue;
    // With both orientations chosen, the page is not examined at all.
    if ((orientation == kOrientLandscape || orientation == kOrientPortrait) &&
        !IsPageMatchOrientation(pd, page, orientation))
      continue;
    pages.push_back(page);
  }
  // The filters can remove the whole range, for example even pages of a range holding just the
  // first page; the user is told and nothing is rotated.
  if (pages.empty()) {
    AVAlertNoteString(localized("error_invalid_page_range"));
    return;
  }
  // The pages go over in a single call, which keeps the rotation one step to undo.
  RotatePages(doc(), pages.data(), static_cast<int32_t>(pages.size()),
              angleOf(popupDirection_->currentIndex()));
}
