/*
 * Asks which pages to delete, confirms the choice and deletes them from the dialog's document.
 * validate reads the choice into chosen_ and operate uses it, so validate must have succeeded
 * first. deletePages can also be called directly with either a start page or a list.
 */
#include "BuildinPanel/Thumbnail/YSDeletePagesWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"

namespace {

constexpr int32_t kQuestionIcon = 4;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

YSDeletePagesWindowController::YSDeletePagesWindowController()
    : YSPageDialogController("YSDeletePagesWindowController", "pagedlg_title_delete")
{
  addPageRangeGroup(false);
  finishLayout();
}

YSDeletePagesWindowController::~YSDeletePagesWindowController() = default;

void YSDeletePagesWindowController::initDialog()
{
  initPageRangeGroup(radioCurPage());
}

bool YSDeletePagesWindowController::validate()
{
  // The order matters: chosen_ has to be filled before it can be tested for leaving a page in the
  // document.
  return readPageSet(&chosen_) && chosenKeepsAPage();
}

void YSDeletePagesWindowController::operate()
{
  deletePages(chosen_.start, chosen_.list.data(), chosen_.count);
}

void YSDeletePagesWindowController::deletePages(int32_t start, const int32_t* list, int32_t count)
{
  if ((start < 0 && !list) || count <= 0)
    return;
  const char* message =
      count == 1 ? "thumbnail_confirm_deletepage" : "thumbnail_confirm_deletepages";
  // Any answer but 1, the yes button, leaves the document untouched.
  if (AVAlertString(kQuestionIcon, localized(message), localized("generic_yes"),
                    localized("generic_no"), QString(), 0) != 1)
    return;
  DeletePages(doc(), start, list, count, true);
}
