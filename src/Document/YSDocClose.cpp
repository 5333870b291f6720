// Closing: the save prompt and its three answers, closing one view of a
// document, and closing the document in its release order.
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVRoutedCalls.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocWindows.h"
#include "Document/YSDocumentController.h"

#include <folvane/du.h>
#include <folvane/notify.h>

#include <QFileSystemWatcher>

namespace {

enum SaveAnswer : int32_t { kAnswerSave = 1, kAnswerDontSave = 2, kAnswerCancel = 3 };

// Ends any edit in progress: the Hand tool and no selection.
void endEditing(YSDoc* doc, DUBool highlight)
{
  if (_t_DVTool* hand = DVAppGetToolByName(DUAtomFromString("Hand")))
    DVDocSetActiveTool(doc->dvDoc(), hand, 1);
  DVDocClearSelection(doc->dvDoc(), highlight);
}

} // namespace

int32_t YSDoc::alertSaveDlg()
{
  const QString text = YSLocalizedFormat("caution_file_save", {getTitle()});
  const int16_t answer =
      AVAlertString(2, text, LocalizedString::Lookup(QStringLiteral("title_button_save")),
                    LocalizedString::Lookup(QStringLiteral("title_button_notsave")),
                    LocalizedString::Lookup(QStringLiteral("generic_cancel")), 1);
  // Anything but the first two buttons (a closed alert too) cancels.
  if (answer == kAnswerSave || answer == kAnswerDontSave)
    return answer;
  return kAnswerCancel;
}

bool YSDoc::saveModified(bool noAsk)
{
  YSDoc* member = YSDocHooks::attachDoc(this);
  // A note being typed belongs in the document before anyone asks.
  DVDocEndActivePopupEdit(dvDoc());
  int32_t answer = 0;
  if (!noAsk && needsSave()) {
    answer = alertSaveDlg();
    if (answer == kAnswerCancel)
      return false;
  }
  endEditing(member ? member : this, 1);
  // Ending the edit may have changed the document.
  if (noAsk || !needsSave())
    return true;
  if (answer == 0)
    answer = alertSaveDlg();
  if (answer == kAnswerCancel)
    return false;
  if (answer == kAnswerDontSave)
    return true;
  if (member && member->isModified() && !HFT_AVDocDoSave(member->dvDoc()))
    return false;
  return HFT_AVDocDoSave(dvDoc()) != 0;
}

bool YSDoc::closeDocViewController(DocViewControllerProtocol* controller)
{
  if (windows_->indexOfDocViewController(controller) < 0)
    return false;
  if (windows_->numDocViewControllers() == 1)
    return close(false);
  if (!YSDocHooks::isInPackage(this))
    windows_->saveLastView();
  windows_->removeDocViewController(controller);
  updateTitle();
  return true;
}

bool YSDoc::close(bool noSave)
{
  if (bClosed_)
    return true;
  const bool inPackage = YSDocHooks::isInPackage(this);
  if (YSDocHooks::closeAllSubDocs && !YSDocHooks::closeAllSubDocs(this))
    return false;
  if (!noSave) {
    ExamineDocClose(this);
    if (!saveModified(false))
      return false;
  }
  endEditing(this, 0);
  bClosed_ = true;
  stopRecordingViewHistory();
  Notify_DVDocWillClose(dvDoc());
  if (!inPackage)
    windows_->saveLastView();
  windows_->closeDocViewControllers();
  hide();
  YSDocumentController::shared().removeWithDoc(this);
  Notify_DVDocDidClose(dvDoc());
  delete presenter_;
  presenter_ = nullptr;
  const QString ownFile =
      (bTemp_ || isCloudDrive()) && pdDoc_ ? NSStringFromPDDoc(pdDoc_) : QString();
  setWordFinder(nullptr);
  setPdDoc(nullptr);
  // Only a file the application made itself; never a user's file opened
  // with a temporary title.
  if (!ownFile.isEmpty() && !inPackage)
    deleteOwnFile(ownFile);
  deleteLater();
  return true;
}
