/*
 * Carries out the page commands as callbacks: some tell whether a command is enabled, visible or
 * marked, the others run it on the active document. The enabling callbacks test the document's
 * permissions and, for some commands, its page count or form type; the executing ones do not test
 * permissions themselves. Dialogs named by YSPageDialog pass through openDialog and a replaceable
 * runner, whose built-in version brackets them with the modal calls. The other commands insert or
 * replace pages from files, move the selected pages, switch the layout or show the property sheet.
 */
#include "BuildinPanel/Thumbnail/YSPagesCommands.h"

#include "BuildinPanel/Thumbnail/PageInsertWindowController.h"
#include "BuildinPanel/Thumbnail/ThumbEmbed.h"
#include "BuildinPanel/Thumbnail/ThumbInsertFile.h"
#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "BuildinPanel/Thumbnail/ThumbReplacePages.h"
#include "BuildinPanel/Thumbnail/YSCropPagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSDeletePagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSDuplicatePagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSExtractPagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSNewPagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSPageActionController.h"
#include "BuildinPanel/Thumbnail/YSPageNumberingWindowController.h"
#include "BuildinPanel/Thumbnail/YSPageProperty.h"
#include "BuildinPanel/Thumbnail/YSPageTabOrderController.h"
#include "BuildinPanel/Thumbnail/YSRotatePagesWindowController.h"
#include "BuildinPanel/Thumbnail/YSSendToWindowController.h"
#include "BuildinPanel/Thumbnail/YSSwapPagesWindowController.h"
#include "CommandUI/YSCombineRecord.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocPrint.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVTool.h"
#include "PDF/NoThrow.h"
#include "PageView/YSLayoutDefaults.h"
#include "PageView/YSLayoutTypes.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QFile>
#include <QString>

#include <vector>

namespace {

constexpr int16_t kOrganizerMode = kYSLayoutOrganizer;
const char* const kPagePropertySheet = kPagePropertyType;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// Controller needs a default constructor and a runModal that takes the document. It is built
// before the modal state begins and destroyed after it ends, and the begin and end calls must stay
// paired.
template <class Controller> int64_t runController(DVDoc doc)
{
  Controller controller;
  DVAppBeginModal(nullptr);
  const int64_t result = controller.runModal(doc);
  DVAppEndModal();
  return result;
}

// The switch has no default, so a compiler can warn when a new YSPageDialog value lacks its case.
// A value outside the enum gives 0.
int64_t runPageDialog(YSPageDialog dialog, DVDoc doc)
{
  switch (dialog) {
  case YSPageDialog::Extract:
    return runController<YSExtractPagesWindowController>(doc);
  case YSPageDialog::Delete:
    return runController<YSDeletePagesWindowController>(doc);
  case YSPageDialog::Rotate:
    return runController<YSRotatePagesWindowController>(doc);
  case YSPageDialog::Duplicate:
    return runController<YSDuplicatePagesWindowController>(doc);
  case YSPageDialog::Swap:
    return runController<YSSwapPagesWindowController>(doc);
  case YSPageDialog::NewPages:
    return runController<YSNewPagesWindowController>(doc);
  case YSPageDialog::Numbering:
    return runController<YSPageNumberingWindowController>(doc);
  }
  return 0;
}

// Returns 0 without entering the modal state when the setup fails, and then leaves both outputs
// alone. Otherwise they are filled whatever the result, so the caller must test for 1 before using
// them.
int64_t runSendTo(DDDoc pdDoc, int32_t* pos, bool* after)
{
  YSSendToWindowController controller;
  if (!controller.initWithDoc(pdDoc))
    return 0;
  DVAppBeginModal(nullptr);
  const int64_t result = controller.runModal();
  DVAppEndModal();
  *pos = controller.pos();
  *after = controller.bAfter();
  return result;
}

YSPageDialogRunner gDialogRunner = &runPageDialog;
// The outside conversion table, held once found.
HFT gConvertFileHFT = nullptr;

// A failed lookup is not remembered: the table is sought again at the next use, so a converter
// that registers later is still found.
HFT convertFileHFT()
{
  if (!gConvertFileHFT)
    gConvertFileHFT = DUGetHFTByNameAndVersion(DUAtomFromString("RARA:ConvertFile"), 1);
  return gConvertFileHFT;
}
YSSendToRunner gSendToRunner = &runSendTo;

void openDialog(YSPageDialog dialog)
{
  if (const DVDoc doc = DVAppGetActiveDoc())
    gDialogRunner(dialog, doc);
}

DDDoc engineDoc(DVDoc doc)
{
  return doc ? DVDocGetDDDoc(doc) : nullptr;
}

// The tests for deleting, replacing, inserting, creating and sending pages refuse such documents;
// those for rotating, cropping, swapping and duplicating do not ask.
bool isXFA(DVDoc doc)
{
  return nPDDocIsXFA(engineDoc(doc)) != 0;
}

int32_t pageCount(DVDoc doc)
{
  return nPDDocGetNumPages(engineDoc(doc));
}

// Every listed (object, operation) pair granted.
bool granted(DVDoc doc, std::initializer_list<std::pair<int32_t, int32_t>> requests)
{
  // A null document is refused here, so callers can pass DVAppGetActiveDoc() straight in.
  if (!doc)
    return false;
  for (const auto& [object, operation] : requests)
    if (!DVDocPermRequest(doc, object, operation))
      return false;
  return true;
}

DUBool answer(bool value)
{
  return value ? 1 : 0;
}

// Turns the current page alone, whatever is selected. A left turn is passed as 270 rather than
// -90.
void rotateCurrentPage(int16_t angle)
{
  const DVDoc doc = DVAppGetActiveDoc();
  const DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
  if (!view)
    return;
  const int32_t page = DVPageViewGetCurPageNo(view);
  RotatePages(doc, &page, 1, angle);
}

// Which Send To items a selection allows; the permissions come on top.
enum class SendTarget { Begin, End, Position };

// Moving a page counts as inserting and deleting, so both permissions are needed. The selection is
// looked at only once the document itself allows a move.
bool sendToAllowed(DVDoc doc, SendTarget target)
{
  if (!doc)
    return false;
  const int32_t pages = pageCount(doc);
  if (pages == 1 || isXFA(doc) ||
      !granted(doc,
               {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT}, {DD_PERM_OBJ_PAGE, DD_PERM_OPR_DELETE}}))
    return false;
  // The enum is local to this file, so its value crosses the public function as an int: 0 for the
  // beginning, 1 for the end, 2 for a position.
  return SendToSelectionAllowed(pages, GetOrganizerSelection(doc), static_cast<int>(target));
}

} // namespace

// In a document of 5 pages, page 0 alone cannot go to the beginning, page 4 alone cannot go to the
// end, and all 5 together cannot go anywhere. Several pages are accepted even when they already
// stand at the target. An empty selection passes too, and SendPageTo then moves nothing.
bool SendToSelectionAllowed(int32_t pages, const std::vector<int32_t>& selected, int target)
{
  const auto count = static_cast<int32_t>(selected.size());
  if (pages == 1 || count >= pages)
    return false;
  if (count == 1 && target == static_cast<int>(SendTarget::Begin))
    return selected.front() != 0;
  if (count == 1 && target == static_cast<int>(SendTarget::End))
    return selected.front() != pages - 1;
  return true;
}

// Returns the previous runner so that the caller can put it back. Null restores the built-in one,
// which keeps gDialogRunner from ever being null; openDialog calls it without a test.
YSPageDialogRunner SetPageDialogRunner(YSPageDialogRunner runner)
{
  const YSPageDialogRunner previous = gDialogRunner;
  gDialogRunner = runner ? runner : &runPageDialog;
  return previous;
}

// Follows the same rule as SetPageDialogRunner, and SendToNoExecute relies on the pointer not
// being null.
YSSendToRunner SetSendToRunner(YSSendToRunner runner)
{
  const YSSendToRunner previous = gSendToRunner;
  gSendToRunner = runner ? runner : &runSendTo;
  return previous;
}

DUBool ExtractPageEnabled(void*)
{
  return answer(granted(DVAppGetActiveDoc(), {{DD_PERM_OBJ_DOC, DD_PERM_OPR_EXTRACT_PAGES},
                                              {DD_PERM_OBJ_DOC, DD_PERM_OPR_COPY},
                                              {DD_PERM_OBJ_PAGE, DD_PERM_OPR_COPY}}));
}

void ExtractPageExecute(void*)
{
  openDialog(YSPageDialog::Extract);
}

DUBool RotatePageEnabled(void*)
{
  return answer(granted(DVAppGetActiveDoc(), {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_ROTATE}}));
}

void RotatePageExecute(void*)
{
  openDialog(YSPageDialog::Rotate);
}

void RotatePageLeftExecute(void*)
{
  rotateCurrentPage(270);
}

void RotatePageRightExecute(void*)
{
  rotateCurrentPage(90);
}

// The last page of a document cannot be deleted, so more than one is needed.
DUBool DeletePageEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  return answer(doc && pageCount(doc) > 1 && !isXFA(doc) &&
                granted(doc, {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_DELETE}}));
}

void DeletePageExecute(void*)
{
  openDialog(YSPageDialog::Delete);
}

DUBool ReplacePageEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  return answer(doc && !isXFA(doc) &&
                granted(doc, {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT},
                              {DD_PERM_OBJ_PAGE, DD_PERM_OPR_DELETE}}));
}

// The replace dialog takes only a first and a last page, so the pages must form an unbroken run.
// That is checked before the files are asked for, and the command ends quietly when none are
// chosen or none could be prepared.
void ReplacePageExecute(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  int32_t first = 0;
  int32_t last = 0;
  int32_t count = 0;
  ParseFromSelection(doc, pageCount(doc), &first, &last, &count);
  // Without a selection, the page in view is used as a run of one.
  if (count == 0) {
    const DVPageView view = DVDocGetPageView(doc);
    first = last = view ? DVPageViewGetPageNum(view) : 0;
    count = 1;
  }
  // Pages 2, 3 and 5 span 5 - 2 + 1 = 4 pages but count 3, so they are refused; 2, 3 and 4 span 3
  // and pass.
  if (last - first + 1 != count) {
    AVAlertNoteString(localized("thumbnail_error_replacepages_needcontinuous"));
    return;
  }
  const std::optional<QStringList> paths = GetFilesForInsertion(doc);
  if (!paths || paths->isEmpty() || first < 0)
    return;
  YSDocItems items = PrepareDocsForInsertion(doc, *paths);
  if (items.empty())
    return;
  RunReplaceDialog(doc, first, last, items);
}

DUBool CropPageEnabled(void*)
{
  return answer(granted(DVAppGetActiveDoc(), {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_CROP}}));
}

// Runs its controller directly and not through gDialogRunner, so a runner set from outside does
// not see this dialog.
void CropPageExecute(void*)
{
  if (const DVDoc doc = DVAppGetActiveDoc())
    runController<YSCropPagesWindowController>(doc);
}

DUBool SwapPagesEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  return answer(doc && pageCount(doc) > 1 &&
                granted(doc, {{DD_PERM_OBJ_DOC, DD_PERM_OPR_MODIFY},
                              {DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT}}));
}

void SwapPagesExecute(void*)
{
  openDialog(YSPageDialog::Swap);
}

DUBool DuplicatePagesEnabled(void*)
{
  return answer(granted(DVAppGetActiveDoc(), {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_COPY},
                                              {DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT}}));
}

void DuplicatePagesExecute(void*)
{
  openDialog(YSPageDialog::Duplicate);
}

DUBool NumberPageEnabled(void*)
{
  return answer(granted(DVAppGetActiveDoc(), {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_MODIFY}}));
}

void NumberPageExecute(void*)
{
  openDialog(YSPageDialog::Numbering);
}

// Only the presence of selection data is tested, not whether it holds any pages; the print
// permission is needed as well.
DUBool PrintPageVisible(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  return answer(GetThumbSelection(doc) && granted(doc, {{DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT}}));
}

void PrintPageExecute(void*)
{
  if (const DVDoc doc = DVAppGetActiveDoc())
    DVDocDoPrint(doc);
}

// Shares the test of the numbering command: an open document and the permission to modify pages.
DUBool ThumbnailEmbedAllPageEnabled(void*)
{
  return NumberPageEnabled(nullptr);
}

void ThumbnailEmbedAllPageExecute(void*)
{
  if (const DVDoc doc = DVAppGetActiveDoc())
    EmbedAllPageThumbnails(doc, true);
}

DUBool ThumbnailRemoveEmbeddedPageEnabled(void*)
{
  return NumberPageEnabled(nullptr);
}

void ThumbnailRemoveEmbeddedPageExecute(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  // Only the answer 1, the first button, goes on to remove the thumbnails; any other answer leaves
  // them.
  if (AVAlertString(4, localized("thumbnail_confirm_remove_embedded_pages"),
                    localized("generic_ok"), localized("generic_cancel"), QString(), 0) == 1)
    RemoveEmbeddedPageThumbnails(doc, true);
}

DUBool ThumbnailDocAssemblyMarked(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  const DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
  return answer(view && DVPageViewGetLayoutMode(view) == kOrganizerMode);
}

DUBool ThumbnailDocAssemblyEnabled(void*)
{
  return answer(DVAppGetActiveDoc() != nullptr);
}

// Toggles between the organizer layout and the one used before it. The page is read before the
// switch and gone to again afterwards, because a change of layout can move the view. The default
// layout follows the new mode both ways.
void ThumbnailDocAssemblyExecute(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  const DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
  if (!view)
    return;
  const int16_t mode = DVPageViewGetLayoutMode(view);
  const int32_t page = DVPageViewGetPageNum(view);
  if (mode == kOrganizerMode) {
    const int16_t back = GetPrevLayoutMode();
    DVPageViewSetLayoutMode(view, back);
    SetDefaultLayoutMode(back);
  } else {
    DVPageViewSetLayoutMode(view, kOrganizerMode);
    SetDefaultLayoutMode(kOrganizerMode);
    // Keeps the layout being left, so that the next call can return to it. It must be the mode
    // read before the switch, or the organizer would be stored as its own predecessor.
    SetPrevLayoutMode(mode);
  }
  DVPageViewGoTo(view, page);
}

// Two menu items share this callback and are told apart by the client data: 1 is the hide item, 0
// the show item. Only the one that would change something is visible: while the box is shown, the
// comparison holds for 1 and fails for 0.
DUBool ThumbnailShowHidePanBoxVisible(void* clientData)
{
  const bool hideItem = reinterpret_cast<intptr_t>(clientData) == 1;
  return answer(IsShowPanBox() == hideItem);
}

void ThumbnailShowHidePanBoxExecute(void* clientData)
{
  SetShowPanBox(reinterpret_cast<intptr_t>(clientData) == 0);
}

bool IsThumbPropertyEnabled(DVDoc doc)
{
  const YSThumbSelectionData* selection = GetThumbSelection(doc);
  return selection && !selection->empty() && granted(doc, {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_MODIFY}});
}

// Refreshes both pages of the sheet from the selection, then selects an action if asked, and last
// shows or hides the sheet, so that it appears already filled. A negative actionIndex skips the
// selecting, and open then has no effect.
void ShowThumbPropertyEx(DVDoc doc, bool show, bool open, int32_t actionIndex)
{
  auto* sheet =
      doc ? static_cast<YSPageProperty*>(DVDocGetDVProperty(doc, kPagePropertySheet)) : nullptr;
  if (!sheet)
    return;
  YSPageTabOrderController* tabs = sheet->taborderPage();
  YSPageActionController* actions = sheet->actionPage();
  if (IsThumbPropertyEnabled(doc)) {
    tabs->setEnabled(true);
    actions->setEnabled(true);
    tabs->setAVDoc(doc);
    actions->setAVDoc(doc);
  } else {
    // The order matters: setAVDoc enables the tab-order page whenever pages are selected, even
    // without the permission to modify them, so the disabling has to come after it.
    tabs->setAVDoc(doc);
    actions->setAVDoc(doc);
    tabs->setEnabled(false);
    actions->setEnabled(false);
  }
  if (actionIndex >= 0)
    actions->selectAction(open, actionIndex);
  DVDocShowProperty(doc, kPagePropertySheet, show ? 1 : 0);
}

void ShowThumbProperty(DVDoc doc, bool show)
{
  ShowThumbPropertyEx(doc, show, true, -1);
}

DUBool PagePropertyEnabled(void*)
{
  return answer(IsThumbPropertyEnabled(DVAppGetActiveDoc()));
}

void PagePropertyExecute(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  ShowThumbProperty(doc, true);
}

DUBool InsertPageEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  return answer(doc && !isXFA(doc) && granted(doc, {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT}}));
}

void InsertPageExecute(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  DVAppSetActiveTool(DVAppGetDefaultTool(), 1);
  const std::optional<QStringList> paths = GetFilesForInsertion(doc);
  if (!paths || paths->isEmpty())
    return;
  YSDocItems items = PrepareDocsForInsertion(doc, *paths);
  RunInsertDialog(doc, items, true, 0);
}

// Has an outside converter turn the clipboard into a temporary PDF, asks where to put it and
// inserts that file. Nothing happens when the converter's table or its clipboard entry is missing,
// or when no temporary path can be made.
void InsertPageFromClipboardExecute(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  HFT table = doc ? convertFileHFT() : nullptr;
  if (!table || !table[kConvertFileClipboardEntry])
    return;
  const QString path = YuGetTempFilePath(QStringLiteral("Insert_Clipboard.pdf"));
  if (path.isEmpty())
    return;
  // Owns the bytes handed to the converter, so it must live until that call returns.
  const QByteArray utf8 = path.toUtf8();
  DVAppBeginModal(nullptr);
  // The table entry carries no type, so only this cast fixes its signature, which must match the
  // converter's. A null result means there is nothing to insert, and only the file is removed.
  DDDoc converted =
      reinterpret_cast<YSConvertClipboardProc>(table[kConvertFileClipboardEntry])(utf8.constData());
  DVAppEndModal();
  if (converted) {
    const std::unique_ptr<PageInsertWindowController> dialog =
        PageInsertWindowController::create(DVDocGetDDDoc(doc));
    if (dialog->runModal() == 1) {
      // Both choices become a single number: when the dialog gives 4, inserting after it yields 4
      // and inserting before it yields 3.
      const int32_t page = dialog->getInsertAtPageNum() - (dialog->getIsInsertAfter() ? 0 : 1);
      CallInEngineFrame([&] { RealInsert({path}, true, page, true, doc); });
    }
    // Closed in a frame of its own, so that an engine error during the insertion does not skip it,
    // and before the file is removed, since some platforms refuse to delete an open file.
    CallInEngineFrame([converted] { DDDocClose(converted); });
  }
  // The file is only a carrier for the clipboard's pages.
  QFile::remove(path);
}

// Forgets the held table, so the next clipboard insertion looks it up anew.
void ResetClipboardConversionTable()
{
  gConvertFileHFT = nullptr;
}

DUBool NewPageEnabled(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  return answer(doc && !isXFA(doc) && granted(doc, {{DD_PERM_OBJ_PAGE, DD_PERM_OPR_CREATE}}));
}

void NewPageExecute(void*)
{
  openDialog(YSPageDialog::NewPages);
}

DUBool SendToBeginEnabled(void*)
{
  return answer(sendToAllowed(DVAppGetActiveDoc(), SendTarget::Begin));
}

void SendToBeginExecute(void*)
{
  SendPageTo(0, false);
}

DUBool SendToEndEnabled(void*)
{
  return answer(sendToAllowed(DVAppGetActiveDoc(), SendTarget::End));
}

// Aims behind the last page: in a document of 8 pages the call is SendPageTo(7, true).
void SendToEndExecute(void*)
{
  if (const DVDoc doc = DVAppGetActiveDoc())
    SendPageTo(pageCount(doc) - 1, true);
}

DUBool SendToNoEnabled(void*)
{
  return answer(sendToAllowed(DVAppGetActiveDoc(), SendTarget::Position));
}

void SendToNoExecute(void*)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!doc)
    return;
  int32_t pos = 0;
  bool after = false;
  // The dialog's position counts from 1 and SendPageTo's target from 0, so position 3 becomes page
  // 2. Any result other than 1 moves nothing.
  if (gSendToRunner(DVDocGetDDDoc(doc), &pos, &after) == 1)
    SendPageTo(pos - 1, after);
}

// The target is a zero-based page, and after chooses the side of it on which the pages land. The
// pages come from the organizer selection at the time of the call; an empty one moves nothing.
void SendPageTo(int32_t target, bool after)
{
  const DVDoc doc = DVAppGetActiveDoc();
  const std::vector<int32_t> pages = GetOrganizerSelection(doc);
  if (!pages.empty())
    DoMove(doc, target, after, pages.data(), static_cast<int32_t>(pages.size()));
}
