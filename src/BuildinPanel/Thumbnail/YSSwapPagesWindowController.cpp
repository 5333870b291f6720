/*
 * Offers two pages to exchange, checks what the user entered and calls SwapPages. initDialog
 * proposes a pair from the selection or the page in view; validate turns both texts into page
 * numbers counted from 1, and operate converts them to 0-based. The fields show page labels, so
 * the label object has to exist before they are filled or read.
 */
#include "BuildinPanel/Thumbnail/YSSwapPagesWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

YSSwapPagesWindowController::YSSwapPagesWindowController()
    : YSPageDialogController("YSSwapPagesWindowController", "pagedlg_title_swap")
{
  auto* row = new QHBoxLayout;
  row->addWidget(label("pagedlg_label_swap"));
  row->addWidget(editPage1_ = textField("editPage1", 60));
  row->addWidget(label("pagedlg_label_with"));
  row->addWidget(editPage2_ = textField("editPage2", 60));
  row->addWidget(label("pagedlg_label_of"));
  row->addWidget(labelCount_ = new QLabel);
  labelCount_->setObjectName(QStringLiteral("labelCount"));
  row->addStretch(1);
  content()->addLayout(row);
  finishLayout();
}

YSSwapPagesWindowController::~YSSwapPagesWindowController() = default;

void YSSwapPagesWindowController::initDialog()
{
  const int32_t n = pageCount();
  // Has to come before the pageLabels() calls below.
  makePageLabels();
  int32_t first = 0, last = 1, count = 0;
  ParseFromSelection(doc(), n, &first, &last, &count);
  int32_t a = 0, b = 1;
  // A selection proposes its first and last page; otherwise the page in view is taken for both and
  // separated below.
  if (count > 0) {
    a = first;
    b = last;
  } else if (DVPageView view = DVDocGetPageView(doc())) {
    a = b = DVPageViewGetPageNum(view);
  }
  // The partner is the next page, or the previous one at the end: of 5 pages, page 1 pairs with 2
  // and page 4 with 3.
  if (a == b)
    b = b < n - 1 ? b + 1 : b - 1;
  editPage1_->setText(pageLabels()->getLabelText(a));
  editPage2_->setText(pageLabels()->getLabelText(b));
  labelCount_->setText(pageLabels()->getLastPageLabelText(n - 1));
}

bool YSSwapPagesWindowController::validate()
{
  const int32_t n = pageCount();
  // A result below 1 means the text was refused; the focus then goes to the field at fault, the
  // first one being checked first.
  const int32_t p1 = CheckPageNumberEx(editPage1_->text(), pageLabels(), n, true);
  if (p1 < 1) {
    editPage1_->setFocus();
    return false;
  }
  const int32_t p2 = CheckPageNumberEx(editPage2_->text(), pageLabels(), n, true);
  if (p2 < 1) {
    editPage2_->setFocus();
    return false;
  }
  // The comparison is made on page numbers and not on text, so a label and a number that name the
  // same page are caught.
  if (p1 == p2) {
    AVAlertNoteString(
        LocalizedString::Lookup(QStringLiteral("thumbnail_error_swappages_cannotsamepage")));
    editPage1_->setFocus();
    return false;
  }
  page1_ = p1;
  page2_ = p2;
  return true;
}

void YSSwapPagesWindowController::operate()
{
  // Entries 3 and 7 swap the 0-based pages 2 and 6.
  SwapPages(doc(), page1_ - 1, page2_ - 1);
}
