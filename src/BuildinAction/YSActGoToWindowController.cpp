/*
 * Edits the destination of GoTo actions inside the document that holds them. runModal stores the
 * document and the action array, and initDialog shows the first action's destination in the shared
 * destination fields. OK has getDestInfo read the fields back and writes the result into each
 * action of the array. Since the target is the source document, nothing is opened or closed here.
 */
#include "BuildinAction/YSActGoToWindowController.h"

#include "BuildinAction/YSActionDialogParts.h"
#include "BuildinAction/YSDestFields.h"
#include "BuildinAction/YuDestination.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

YSActGoToWindowController::YSActGoToWindowController()
{
  setObjectName(QStringLiteral("YSActGoToWindowController"));
  setWindowTitle(LocalizedString::Lookup(QStringLiteral("action_dialog_goto_properties")));
  stack = new QWidget(this);
  fields_ = new YSDestFields(stack);
  connect(fields_->btnBrowse, &QAbstractButton::clicked, this,
          &YSActGoToWindowController::browseClicked);
  btnOK_ = YSActionDialogButton("generic_ok", "okButton");
  btnCancel_ = YSActionDialogButton("generic_cancel", "cancelButton");
  connect(btnOK_, &QAbstractButton::clicked, this, &YSActGoToWindowController::okClicked);
  connect(btnCancel_, &QAbstractButton::clicked, this, &YSActGoToWindowController::cancelClicked);

  YSActionDialogStack(this, stack, {fields_->grid()}, btnCancel_, btnOK_);
  setKeyButtons(btnOK_, btnCancel_);
  buildKeyViewLoop();
}

YSActGoToWindowController::~YSActGoToWindowController() = default;

int64_t YSActGoToWindowController::runModal(DVDoc document, DDAction* list, uint32_t count)
{
  if (!document || !list || count == 0)
    return kClosedResult;
  // initDialog reads doc and actions[0], so both are stored first. The caller's array is written
  // to on OK and must stay valid until the dialog has finished.
  doc = document;
  actions = list;
  numActions = count;
  DVWindowUpdateAppearance(DVWindowFromQWidget(this));
  initDialog();
  return YSRunActionDialog(*this, stack);
}

void YSActGoToWindowController::initDialog()
{
  const DDDoc pd = DVDocGetDDDoc(doc);
  pageLabels = std::make_unique<YSPageLabels>(pd);
  _t_DVDestInfo info = YuNewDestInfo();
  YuGetDestInfoFromAction(actions[0], pd, &info);
  // A destination with a name selects the name fields and one without selects the page fields.
  // Page and zoom are filled in either case, so switching the radio button finds values there.
  const bool named = info.namedDest != nullptr;
  fields_->selectKind(!named);
  fields_->showPage(*pageLabels, info.pageNum, DDDocGetNumPages(pd));
  // Kept because readDest takes the rectangle as an input when the destination is read back on OK.
  destRect = info.destRect;
  fields_->showZoom(info);
  fields_->showName(YuDestNameText(info));
  // Comes last because the fields above are still filled from info, including the text of its
  // name.
  DVDestInfoDestroy(&info);
}

// The caller has to destroy info after a false result too, as okClicked does.
bool YSActGoToWindowController::getDestInfo(_t_DVDestInfo* info)
{
  const DDDoc pd = DVDocGetDDDoc(doc);
  // Without a page view there is no current zoom to offer, and 0x10000 stands in for it.
  const DVPageView view = DVDocGetPageView(doc);
  return fields_->readDest(info, pageLabels.get(), DDDocGetNumPages(pd),
                           view ? DVPageViewGetZoom(view) : 0x10000, destRect);
}

void YSActGoToWindowController::okClicked()
{
  _t_DVDestInfo info{};
  const bool valid = getDestInfo(&info);
  if (valid) {
    const DDDoc pd = DVDocGetDDDoc(doc);
    // The single edited destination replaces that of each action: with three actions leading to
    // pages 2, 5 and 9, all three end up with the same one. The address of the array entry is
    // passed so that the entry itself can be replaced.
    for (uint32_t i = 0; i < numActions; ++i)
      YuSetGoToInfoToAction(&actions[i], &info, pd);
  }
  DVDestInfoDestroy(&info);
  // With invalid input the dialog stays open and no action has been touched.
  if (valid)
    done(1);
}

void YSActGoToWindowController::cancelClicked()
{
  done(0);
}

void YSActGoToWindowController::browseClicked()
{
  fields_->browseName(DVDocGetDDDoc(doc));
}

int16_t RunGoToActionDialog(DVDoc doc, DDAction* actions, int32_t count)
{
  return YSRunActionPropertiesDialog<YSActGoToWindowController>(doc, actions, count);
}
