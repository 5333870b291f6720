/*
 * Runs one print job from a confirmed request to its ending, blocking the caller until it is over.
 * Print may first copy the document to a private file, then checks the page choice, opens the
 * output and lets StartPrint pick the page loop by zoomType. PostPrint is the common ending: it
 * ends the output, notifies listeners, closes the copy, marks the job ended and closes the panel.
 * Engine errors stop at CallInEngineFrame, so this ending still runs after a failed page. One
 * instance is created on demand and freed on request, or at quit when no job is running.
 */
#include "Print/CYPDFPrint.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YuDocEngine.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPrint.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YuErrorMessage.h"
#include "Notification/YSDocChanges.h"
#include "Print/CCloseDocEvent.h"
#include "Print/PrintBridge.h"
#include "Print/PrintContext.h"
#include "Print/PrintPageBox.h"
#include "Print/PrintPath.h"
#include "Print/PrintPrivate.h"
#include "Print/PrintRanges.h"
#include "Print/PrintStatusPanelController.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

bool s_bPrintingStart = false;

namespace {

CYPDFPrint* s_pdfPrint = nullptr;
uint64_t s_printedJobs = 0;

// The script engine's print bracket around a background copy.
constexpr uint32_t kESPrintQueryEntry = 43;
using ESPrintQueryProc = int32_t (*)(void* none, int32_t what);

constexpr uint32_t kCopyFlag = 0x100000;

// A job still there when the application quits goes with it; one still
// printing (a quit from inside its save panel) is on the stack and stays.
void willQuit(const YSDocChange&)
{
  if (s_pdfPrint && s_pdfPrint->mEnd())
    FreePDFPrintInstance();
}

// Held while the job is there.
YSDocChangeSubscription& quitting()
{
  static YSDocChangeSubscription subscription;
  return subscription;
}

// data is the buffer CopyToTmpFile passes to DDDocOpenEx. The lowest bit of the engine's answer
// alone decides.
DUBool copyAuthProc(DDDoc doc, void* data)
{
  if (!data)
    return 0;
  return (DDDocAuthorize(doc, 1, data) & 1) ? 1 : 0;
}

} // namespace

CYPDFPrint* GetPDFPrintInstance()
{
  if (!s_pdfPrint) {
    s_pdfPrint = new CYPDFPrint;
    quitting() = YSDocChanges::observe(nullptr, &willQuit, kYSAppWillQuit);
  }
  return s_pdfPrint;
}

void FreePDFPrintInstance()
{
  if (!s_pdfPrint)
    return;
  quitting().reset();
  delete s_pdfPrint;
  s_pdfPrint = nullptr;
}

uint64_t PrintedJobCount()
{
  return s_printedJobs;
}

CYPDFPrint* PDFPrintInstance()
{
  return s_pdfPrint;
}

CYPDFPrint::CYPDFPrint() = default;

CYPDFPrint::~CYPDFPrint()
{
  CloseBackgroundCopy();
}

void CYPDFPrint::Print(DDDoc doc, const PrintInfo& settings, std::shared_ptr<PrintContext> context)
{
  if (!doc || !context)
    return;
  background_ = YSDVPrefs::shared().bPrintBackground != 0 && !multiFiles_;
  sourceDoc_ = nullptr;
  printedDoc_ = doc;
  if (background_) {
    // The value the first call returns is handed back after the copy, whether or not the copy
    // worked; without the table nothing is called.
    const auto query =
        gESHFT ? reinterpret_cast<ESPrintQueryProc>(gESHFT[kESPrintQueryEntry]) : nullptr;
    const int32_t kept = query ? query(nullptr, 13) : 0;
    // On success this makes printedDoc_ the copy and sourceDoc_ the original; the output is then
    // opened on the copy.
    const bool copied = CopyToTmpFile(doc);
    if (query)
      query(nullptr, kept);
    if (!copied) {
      printedDoc_ = nullptr;
      return;
    }
  }

  DVDoc viewerDoc = DVDocFromDDDoc(doc);
  // Read from doc, not from the copy that printedDoc_ may now hold.
  const PrintPageBox::ViewState view = PrintPageBox::ViewOf(doc);
  viewRotation_ = view.rotation;
  viewRect_ = view.visible;
  settings_ = settings;
  context_ = context;
  // Kept apart from context_, which PostPrint may drop, because GetCopys and GetCounts ask it for
  // the device's copy count.
  dialogContext_ = context;
  // Both tests group before the question mark: 0x800 needs a device that has the setting and a
  // value of 1.
  deviceNup_ = context->HasDMNup() && context->GetDMNup() == 1 ? 0x800 : 0;

  // Checked before the will-print notice, so a refused job announces nothing.
  if (!PrePrint(doc)) {
    CloseBackgroundCopy();
    return;
  }
  Notify_PDDocWillPrintDoc(doc, 0, 0);

  if (settings_.printToFile) {
    const int32_t level = context_->FilePsLevel();
    QString proposed = filePath_;
    if (viewerDoc && DVDocToImpl(viewerDoc)->isTemp())
      proposed = DVDocToImpl(viewerDoc)->title();
    DOCINFO info;
    DVAppBeginModal(nullptr);
    const bool chosen =
        PrintPrivate::PrintToFile(settings_, info, proposed.toStdString(), level >= 2);
    DVAppEndModal();
    if (!chosen) {
      if (panel_)
        panel_->Close();
      stop_ = cancel_ = true;
      CloseBackgroundCopy();
      setEnd();
      return;
    }
    context_->SetPrintToFile(QString::fromStdString(info.output));
  }
  if (settings_.printAsImage)
    context_->SetPrintAsImage(settings_.imageDpi);

  const QString path = GetFilePath(printedDoc_);
  if (context_->StartDocument(printedDoc_, path, QFileInfo(path).fileName())) {
    ++s_printedJobs;
    if (panel_)
      panel_->Show();
    PrintThread();
    std::unique_lock<std::mutex> lock(endLock_);
    // The pages were printed inside PrintThread on this same thread and PostPrint has set end_, so
    // the wait returns at once.
    endCondition_.wait(lock, [this] { return end_; });
    return;
  }
  // Read before PostPrint, which may release the context that holds the text.
  const QString reason = context_->FailureReason();
  PostPrint();
  printedDoc_ = nullptr;
  stop_ = cancel_ = true;
  setEnd();
  // Listeners pair did-print with will-print; the user learns why nothing
  // printed.
  if (reason.isEmpty())
    DVAlertNote(
        LocalizedString::Lookup(QStringLiteral("IDS_PRINT_OUTPUT_OPEN_ERR")).toUtf8().constData());
  else
    ReportFailure(reason);
}

void CYPDFPrint::ReportFailure(const QString& reason)
{
  QString message = LocalizedString::Lookup(QStringLiteral("IDS_PRINT_JOB_FAILED"));
  message.replace(QStringLiteral("%@"),
                  reason.isEmpty()
                      ? LocalizedString::Lookup(QStringLiteral("IDS_PRINT_JOB_FAILED_UNKNOWN"))
                      : reason);
  DVAlertNote(message.toUtf8().constData());
}

// The lock turns a second request away while one runs, so each way out after taking it must clear
// it. Listeners may refuse the job, but they are asked only for a document the viewer has open.
// settings is copied first so that ModfiyPrintData leaves the caller's record alone.
void CYPDFPrint::PrintWithHandle(DDDoc doc, long, const PrintInfo& settings)
{
  if (s_bPrintLock)
    return;
  s_bPrintLock = true;
  PrintInfo record = settings;
  if (DVDoc viewerDoc = DVDocFromDDDoc(doc)) {
    if (!PrintBridgeNotifyWillPrint(doc, viewerDoc)) {
      s_bPrintLock = false;
      return;
    }
    ModfiyPrintData(doc, &record);
  }
  std::shared_ptr<PrintContext> context = PrintBridgeMakeContext();
  if (context)
    Print(doc, record, context);
  s_bPrintLock = false;
}

void CYPDFPrint::CancelPrint()
{
  cancel_ = true;
}

bool CYPDFPrint::PrePrint(DDDoc doc)
{
  // Page indexes start at 0, so in a one-page document index 0 with subset 2 is refused (0 % 2 is
  // 0) while subset 1 passes.
  if (settings_.pageCount == 1) {
    // Only a list of ranges is read: other range types carry none.
    int32_t first = 0;
    if (settings_.rangeType == PrintInfo::kCustomRanges) {
      if (settings_.ranges.size() != 1)
        return false;
      first = settings_.ranges.front().first;
    } else if (settings_.rangeType == PrintInfo::kCurrentPage ||
               settings_.rangeType == PrintInfo::kCurrentView) {
      first = settings_.curPage;
    }
    if ((settings_.subset == 2 && first % 2 == 0) || (settings_.subset == 1 && first % 2 != 0)) {
      DVAlertNote(
          LocalizedString::Lookup(QStringLiteral("IDS_PRINT_START_ERR")).toUtf8().constData());
      return false;
    }
  }
  {
    std::lock_guard<std::mutex> lock(endLock_);
    // From here the job counts as running, and every later way out of Print has to reach setEnd,
    // or mEnd() stays false and the instance is not freed at quit.
    stop_ = cancel_ = end_ = false;
  }
  filePath_ = GetFilePath(doc);
  CreatePrintStatus();
  return true;
}

std::vector<int64_t> CYPDFPrint::PageList(const PrintInfo& settings)
{
  std::vector<int32_t> pages;
  PrintDataUtil::UpdatePagesToPrint(pages, settings);
  return {pages.begin(), pages.end()};
}

void CYPDFPrint::PrintThread()
{
  // Its address is the tag: static, so that create and release name the same one.
  static int threadTag;
  DUExceptionMgrCreate(&threadTag);
  StartPrint();
  DUExceptionMgrRelease(&threadTag);
}

void CYPDFPrint::StartPrint()
{
  s_bPrintingStart = false;
  const std::vector<int64_t> pages = PageList(settings_);
  DVSetPrintJobRunning(true);
  // False means an engine error cut the loop short; the steps below still run.
  const bool looped = CallInEngineFrame([&] {
    switch (settings_.zoomType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
      PrintThreadProc_1v1(pages);
      break;
    case 4:
      PrintThreadProc_Tile(pages);
      break;
    case 5:
      PrintThreadProc_Sheet(pages);
      break;
    case 7:
      PrintThreadProc_Booklet(pages);
      break;
    default:
      break;
    }
  });
  // The engine's words for an error that ended the pages early.
  QString reason = looped ? QString() : PrintContext::EngineFailureText(DCGetExceptionErrorCode());
  DVSetPrintJobRunning(false);
  // Asked here because PostPrint ends the document again without looking at the answer and may
  // then drop the context.
  const bool ended = !context_ || context_->EndDocument();
  if (!ended)
    reason = context_->FailureReason();
  PostPrint();
  // A job the user cancelled did what was asked; any other that lost
  // pages or its output says so, after its panel has gone.
  if ((!looped || !ended) && !cancel_)
    ReportFailure(reason);
}

// The order matters. Listeners are told while sourceDoc_ and printedDoc_ still name the document,
// because CloseBackgroundCopy clears the first and the line after it the second. The panel closes
// last, since NotifyDidPrint sends the notice through it.
void CYPDFPrint::PostPrint()
{
  if (context_)
    context_->EndDocument();
  NotifyDidPrint();
  if (releaseContext_)
    context_.reset();
  CloseBackgroundCopy();
  printedDoc_ = nullptr;
  setEnd();
  if (panel_)
    panel_->Close();
}

void CYPDFPrint::setEnd()
{
  {
    std::lock_guard<std::mutex> lock(endLock_);
    end_ = true;
  }
  endCondition_.notify_all();
}

void CYPDFPrint::NotifyDidPrint()
{
  DDDoc doc = background_ ? sourceDoc_ : printedDoc_;
  DVDoc viewerDoc = DVDocFromDDDoc(doc);
  if (!viewerDoc)
    return;
  if (panel_)
    panel_->FileDidPrint(viewerDoc);
  else
    Notify_DVDocDidPrint(viewerDoc);
}

bool CYPDFPrint::CopyToTmpFile(DDDoc doc)
{
  // A full copy of the document: private (0600, in a 0700 folder) and
  // removed when the job closes it.
  QString path = YuGetTempFilePath(QStringLiteral("print.pdf"));
  if (path.isEmpty())
    return false;
  const QByteArray native = QFile::encodeName(path);
  DUPathName enginePath = DUPathFromPlatformPath(native.constData());
  bool copied = CallInEngineFrame([&] {
    const uint32_t flags = DDDocGetFlags(doc);
    DDDocSetFlags(doc, 1);
    _t_DDDocCopyParams params{};
    params.size = sizeof params;
    params.newPath = enginePath;
    params.saveChanges = 1;
    DDDocCopyToFile(doc, &params);
    DDDocClearFlags(doc, 1);
    DDDocSetFlags(doc, flags);
  });
  if (!copied)
    YuShowErrorMessage();
  ::chmod(native.constData(), S_IRUSR | S_IWUSR);
  DDDoc copy = nullptr;
  if (copied && QFileInfo::exists(path)) {
    CallInEngineFrame([&] {
      char empty[1] = {0};
      copy = DDDocOpenEx(enginePath, nullptr, copyAuthProc, empty, 1);
      // The copy lists the same groups in the same order.
      YuCopyOCGStates(doc, copy);
      DDDocSetFlags(copy, DDDocGetFlags(copy) | kCopyFlag);
    });
  }
  DUFileSysReleasePath(nullptr, enginePath);
  if (!copy) {
    RemovePrivateTempFile(path);
    return false;
  }
  sourceDoc_ = doc;
  printedDoc_ = copy;
  copyPath_ = path;
  // If the source closes first, the registry closes the copy; otherwise CloseBackgroundCopy takes
  // it back.
  CCloseDocEvent::AddBackPrintFile(doc, copy);
  return true;
}

// Does nothing without a copy, so each ending may call it, the destructor included. A false answer
// from TakeBackPrintFile means the registry has already closed the copy, and then only the file is
// left to remove. Clearing sourceDoc_ is what makes a second call return early; copyPath_ keeps
// its value.
void CYPDFPrint::CloseBackgroundCopy()
{
  if (!sourceDoc_ || copyPath_.isEmpty())
    return;
  DDDoc copy = printedDoc_;
  // Ours to close now: the registry would close it again with its source.
  if (CCloseDocEvent::TakeBackPrintFile(sourceDoc_, copy))
    CallInEngineFrame([copy] { DDDocClose(copy); });
  RemovePrivateTempFile(copyPath_);
  printedDoc_ = sourceDoc_;
  sourceDoc_ = nullptr;
}

QString CYPDFPrint::GetFilePath(DDDoc doc) const
{
  QString path;
  CallInEngineFrame([&] {
    if (DUFile file = DDDocGetFile(doc))
      path = NSStringFromASFile(file);
  });
  return path;
}

void CYPDFPrint::CreatePrintStatus()
{
  // Jobs of several files share one panel; a single job gets a fresh one.
  if (!multiFiles_)
    panel_.reset();
  if (!panel_) {
    panel_ = PrintStatusPanelController::Create(this, background_);
    // Cancel reaches the job through this flag, which IsCanceled reads again after CheckCancel.
    panel_->SetCancelPrinting(&cancel_);
  }
}

void CYPDFPrint::InitPrintStatus(int32_t total)
{
  if (!panel_)
    return;
  QString name = QFileInfo(filePath_).fileName();
  DVDoc viewerDoc = DVDocFromDDDoc(printedDoc_);
  if (viewerDoc && DVDocToImpl(viewerDoc)->isTemp())
    name = DVDocToImpl(viewerDoc)->title();
  panel_->SetProgress(0, name, 0, total);
}

void CYPDFPrint::UpdatePrintStatus(int32_t current, const QString& text, int32_t start, int32_t end)
{
  if (panel_)
    panel_->SetProgress(current, text, start, end);
}

// Copies the program makes itself when they are collated; GetCounts is the counterpart for
// uncollated ones. Three copies with a device count of 1 and no device collation give 3 here and 1
// there when collate is set, 1 and 3 when it is not. If the device count equals the request or is
// not 1, both give 1, so that the copies are not multiplied twice.
int32_t CYPDFPrint::GetCopys() const
{
  const int32_t n = settings_.copies;
  const int32_t d = dialogContext_ ? dialogContext_->GetDMCopies() : 1;
  if (n == d || d != 1 || settings_.deviceCollate)
    return 1;
  return settings_.collate ? n : 1;
}

int32_t CYPDFPrint::GetCounts() const
{
  const int32_t n = settings_.copies;
  const int32_t d = dialogContext_ ? dialogContext_->GetDMCopies() : 1;
  if (n == d || d != 1 || settings_.deviceCollate)
    return 1;
  return settings_.collate ? 1 : n;
}

// An exception from the context counts as a page that did not start.
bool CYPDFPrint::SafeStartPage(PrintContext& context)
{
  try {
    return context.StartPage();
  } catch (...) {
    return false;
  }
}

bool CYPDFPrint::IsCanceled()
{
  if (cancel_)
    return true;
  if (panel_)
    panel_->CheckCancel();
  return cancel_;
}

// A null job counts as not cancelled. Unlike IsCanceled, this reads the flag without asking the
// panel.
DUBool CYPDFPrint::PrintCancelProc(void* job)
{
  return job && static_cast<CYPDFPrint*>(job)->cancel_ ? 1 : 0;
}
