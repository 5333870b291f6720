/*
 * Extends the insert dialog with a group for the target pages and passes both ranges to
 * ReplacePageRun. runModal keeps the initial range, initDialog shows it as page labels, validate
 * turns the fields back into 0-based runs, and operate uses those runs. The source files and their
 * range come from the base class, so validate has to succeed before operate has anything
 * meaningful to work on.
 */
#include "BuildinPanel/Thumbnail/YSReplacePagesWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbReplacePages.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSPageLabels.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

YSReplacePagesWindowController::YSReplacePagesWindowController()
    : YSInsertPagesWindowController("YSReplacePagesWindowController", "pagedlg_title_replace")
{
  auto* target = new QGroupBox(LocalizedString::Lookup(QStringLiteral("pagedlg_group_replace")));
  auto* rows = new QVBoxLayout(target);
  auto* range = new QHBoxLayout;
  range->addWidget(label("pagedlg_label_replace"));
  range->addWidget(editDestFrom_ = textField("editDestFrom", 60));
  range->addWidget(label("pagedlg_label_to"));
  range->addWidget(editDestTo_ = textField("editDestTo", 60));
  range->addWidget(label("pagedlg_label_of"));
  range->addWidget(labelDestCount_ = new QLabel);
  labelDestCount_->setObjectName(QStringLiteral("labelDestCount"));
  range->addStretch(1);
  rows->addLayout(range);
  auto* path = new QHBoxLayout;
  path->addWidget(label("pagedlg_label_file"));
  path->addWidget(editDestPath_ = textField("editDestPath", 360), 1);
  editDestPath_->setReadOnly(true);
  rows->addLayout(path);
  // Index 0 puts the target group above what the base constructor has already laid out.
  content()->insertWidget(0, target);
  // Pages go where the replaced ones were: no place to choose, no hint.
  location().popup->parentWidget()->hide();
  labelHint()->hide();
}

int64_t YSReplacePagesWindowController::runModal(DVDoc doc, int32_t first, int32_t last,
                                                 YSDocItems docs)
{
  // Stored before the base class runs the dialog, because initDialog fills the two range fields
  // from them.
  initFrom_ = first;
  initTo_ = last;
  return YSInsertPagesWindowController::runModal(doc, true, true, std::move(docs));
}

void YSReplacePagesWindowController::initDialog()
{
  YSInsertPagesWindowController::initDialog();
  // Repeated after the base call, so that the place row and the hint end up hidden whatever that
  // call did to them.
  location().popup->parentWidget()->hide();
  labelHint()->hide();
  const int32_t n = pageCount();
  editDestFrom_->setText(pageLabels()->getLabelText(initFrom_));
  editDestTo_->setText(pageLabels()->getLabelText(initTo_));
  labelDestCount_->setText(pageLabels()->getLastPageLabelText(n - 1));
  QString path;
  // The path stays empty if the engine cannot supply it; the field is for display and takes no
  // part in validate.
  CallInEngineFrame([&] { path = NSStringFromPDDoc(pdDoc()); });
  editDestPath_->setText(path);
  panel()->adjustSize();
}

bool YSReplacePagesWindowController::checkDestRange(int32_t* first, int32_t* count)
{
  const int32_t n = pageCount();
  int32_t from = 0;
  int32_t to = 0;
  // The fields are read as page numbers counted from 1, both ends included: 3 to 5 becomes first 2
  // and count 3. On failure the outputs are not written.
  if (!readFieldRange(editDestFrom_, editDestTo_, pageLabels(), n, &from, &to))
    return false;
  *first = from - 1;
  *count = to - from + 1;
  return true;
}

bool YSReplacePagesWindowController::validate()
{
  if (files_.empty())
    return false;
  // Reset on each attempt, so that no run from an earlier, refused attempt is left over. The
  // source range is checked first, and the target fields are not read if it fails.
  srcFirst_ = -1;
  srcCount_ = 0;
  destFirst_ = -1;
  destCount_ = 0;
  return checkSourceRange(&srcFirst_, &srcCount_) && checkDestRange(&destFirst_, &destCount_);
}

void YSReplacePagesWindowController::operate()
{
  ReplacePageRun(doc(), destFirst_, destCount_, files_, srcFirst_, srcCount_);
}
