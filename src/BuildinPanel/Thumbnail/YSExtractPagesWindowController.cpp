/*
 * Copies chosen pages out of the document, either into one new open document or into one file per
 * page, and can delete them from the source afterwards. operate passes the set read by validate to
 * extractPages, which asks about secured documents first and then branches on the separate files
 * box. In both branches the deletion comes last, so a cancelled or failed extraction leaves the
 * source as it was.
 */
#include "BuildinPanel/Thumbnail/YSExtractPagesWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/ConfirmFileExist.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

namespace {

constexpr int16_t kSinglePageLayout = 1;
constexpr int32_t kQuestionIcon = 4;

// Counts the extracted documents titled while the application runs.
int32_t gExtractCounter = 1;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// An index of 0 or more means that the engine knows the document's crypt handler; a negative one
// counts as not secured.
bool hasSecurityHandler(DDDoc pd)
{
  bool secured = false;
  CallInEngineFrame(
      [&] { secured = DDCryptMgrGetIndexByPDFName(DDDocGetNewCryptHandler(pd)) >= 0; });
  return secured;
}

// Returns an empty string when the dialog is cancelled or yields no path. The title is destroyed
// on both outcomes, and the path is released once it has been converted.
QString chooseFolder()
{
  DUText title = ASTextFromString(localized("title_destination_folder"));
  _t_DVOpenSaveDialogParams params{};
  params.size = sizeof params;
  params.windowTitle = title;
  DUFileSys fileSys = nullptr;
  DUPathName path = nullptr;
  const bool chosen = DVAppChooseFolderDialog(&params, &fileSys, &path) != 0;
  if (title)
    DUTextDestroy(title);
  if (!chosen || !path)
    return QString();
  const QString folder = NSStringFromASPath(fileSys, path);
  DUFileSysReleasePath(fileSys, path);
  return folder;
}

} // namespace

YSExtractPagesWindowController::YSExtractPagesWindowController()
    : YSPageDialogController("YSExtractPagesWindowController", "pagedlg_title_extract")
{
  addPageRangeGroup(false);
  checkDelete_ = new KeyboardNavigationButton(localized("pagedlg_check_delete_after"),
                                              KeyboardNavigationButton::SwitchButton);
  checkDelete_->setObjectName(QStringLiteral("checkDelete"));
  checkSeparateFiles_ = new KeyboardNavigationButton(localized("pagedlg_check_separate_files"),
                                                     KeyboardNavigationButton::SwitchButton);
  checkSeparateFiles_->setObjectName(QStringLiteral("checkSeparateFiles"));
  content()->addWidget(checkDelete_);
  content()->addWidget(checkSeparateFiles_);
  finishLayout();
}

YSExtractPagesWindowController::~YSExtractPagesWindowController() = default;

void YSExtractPagesWindowController::resetControls()
{
  YSPageDialogController::resetControls();
  checkDelete_->setChecked(false);
  checkSeparateFiles_->setChecked(false);
}

void YSExtractPagesWindowController::initDialog()
{
  initPageRangeGroup(radioCurPage());
  checkDelete_->setVisible(true);
  // Deleting needs at least one other page to remain and the permission to delete pages.
  checkDelete_->setEnabled(pageCount() > 1 &&
                           DVDocPermRequest(doc(), DD_PERM_OBJ_PAGE, DD_PERM_OPR_DELETE));
}

bool YSExtractPagesWindowController::validate()
{
  // Extracting every page is fine as long as the source keeps them; only with the delete box
  // ticked must a page be left over.
  return readPageSet(&chosen_) && (!checkDelete_->isChecked() || chosenKeepsAPage());
}

void YSExtractPagesWindowController::operate()
{
  extractPages(chosen_.start, chosen_.list.data(), chosen_.count);
}

void YSExtractPagesWindowController::extractPages(int32_t start, const int32_t* list, int32_t count)
{
  if ((start < 0 && !list) || count <= 0)
    return;
  DVDoc source = doc();
  DVPageView sourceView = source ? DVDocGetPageView(source) : nullptr;
  DDDoc pd = pdDoc();
  if (!source || !sourceView || !pd)
    return;
  // Asked before anything is created, so any answer but 1 ends without a trace.
  if (hasSecurityHandler(pd) &&
      AVAlertString(kQuestionIcon, localized("thumbnail_confirm_extractpages"),
                    localized("generic_yes"), localized("generic_no"), QString(), 1) != 1)
    return;
  if (checkSeparateFiles_->isChecked()) {
    extractPagesAsSeparateFiles(start, list, count);
    return;
  }
  DDDoc extracted = nullptr;
  if (!ExtractPages(pd, &extracted, QString(), start, list, count) || !extracted)
    return;

  const QString title = YSPageDialogText("thumbnail_extractpage_filename", gExtractCounter);
  ++gExtractCounter;
  DUText tempTitle = ASTextFromString(title);
  DVDoc opened = DVDocOpenFromDDDoc(extracted, tempTitle);
  if (tempTitle)
    DUTextDestroy(tempTitle);
  if (!opened) {
    // No view took the document over, so it has to be closed here or it would leak.
    DDDocClose(extracted);
    return;
  }
  DVDocSetTemp(opened);
  if (DVPageView view = DVDocGetPageView(opened)) {
    // A lone page gets the single page layout; longer extracts take over the layout of the
    // source's view.
    DVPageViewSetLayoutMode(view, DDDocGetNumPages(extracted) == 1
                                      ? kSinglePageLayout
                                      : DVPageViewGetLayoutMode(sourceView));
  }
  // Only now that the copy is safely open may the source lose its pages.
  if (checkDelete_->isChecked())
    DeletePages(source, start, list, count, true);
}

void YSExtractPagesWindowController::extractPagesAsSeparateFiles(int32_t start, const int32_t* list,
                                                                 int32_t count)
{
  if ((start < 0 && !list) || count <= 0)
    return;
  const QString folder = chooseFolder();
  if (folder.isEmpty())
    return;
  DDDoc pd = pdDoc();
  const QString base = QFileInfo(NSStringFromPDDoc(pd)).completeBaseName();
  // Kept outside the loop so that one answer of yes to all covers the remaining files.
  DUBool yesToAll = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t page = list ? list[i] : start + i;
    // Uses the page's position, not its label: index 4 of "Report.pdf" becomes "Report 5.pdf".
    const QString fileName = QStringLiteral("%1 %2.pdf").arg(base).arg(page + 1);
    const QString path = QDir(folder).filePath(fileName);
    // Refusing to overwrite ends the whole run. Files already written stay, and the deletion below
    // is not reached.
    if (QFileInfo::exists(path) && !AVAlertConfirmFileExist(fileName, &yesToAll))
      return;
    // A start of -1 makes the one-entry list decide the page.
    if (!ExtractPages(pd, nullptr, path, -1, &page, 1))
      return;
  }
  if (checkDelete_->isChecked())
    DeletePages(doc(), start, list, count, true);
}
