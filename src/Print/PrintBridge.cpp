/*
 * Takes print requests from the viewer, checks them and hands them to the single CYPDFPrint job.
 * The installed bridge object and the C entry points both forward to the free functions.
 * PrintPagesWithParams turns the caller's parameters into a PrintInfo, then goes on to Print,
 * which shows the dialog, or to PrintWithHandle, which does not. Print holds s_bPrintLock from its
 * first check until the job or dialog is done, so every early return after taking it needs the
 * lock cleared. Printers, contexts and the dialog come from replaceable globals that are not owned
 * here.
 */
#include "Print/PrintBridge.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocParams.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocPrint.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "Print/CYPDFPrint.h"
#include "Print/CupsPrinterSource.h"
#include "Print/PrintContext.h"
#include "Print/PrintContextDevice.h"
#include "Print/PrintDataUtil.h"
#include "Print/PrintInfo.h"
#include "Print/PrintJobSubmitter.h"
#include "Print/PrintPackage.h"
#include "Print/PrintSessionInfo.h"
#include "Print/PrintSettingWindow.h"
#include "Print/PrinterSource.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <algorithm>
#include <utility>

// Print tests and sets this flag. PrintBridgeNotifyWillPrint clears it too, when a listener
// cancels.
bool s_bPrintLock = false;

namespace {

// The base class has a protected destructor and cannot be declared as an object itself, so this
// empty final class stands in for the defaults.
class OwnSources final : public PrintBridgeSources {};
OwnSources gOwnSources;
PrintBridgeSources* gSources = nullptr;
PrintSettingWindowMaker* gSettingWindows = nullptr;

void noteKey(const char* key)
{
  // The converted text is a temporary that lives until the end of this statement, long enough for
  // the call.
  DVAlertNote(LocalizedString::Lookup(QString::fromLatin1(key)).toUtf8().constData());
}

PrintBridgeSources& sources()
{
  return gSources ? *gSources : gOwnSources;
}

std::unique_ptr<PrinterSource> printerSource()
{
  return sources().printerSource();
}

// A will-print listener cancels the request by posting "cancelAction" with
// a non-zero value and the document being printed.
class CCancelAction {
public:
  explicit CCancelAction(DDDoc doc) : doc_(doc)
  {
    DVAppRegisterNotificationEx(atom(), &s_CancelActionNotification, this);
  }
  ~CCancelAction() { DVAppUnregisterNotificationEx(atom(), &s_CancelActionNotification, this); }
  // The registration holds this object's address, so a copy would not be registered and its
  // destructor would unregister the wrong pointer.
  CCancelAction(const CCancelAction&) = delete;
  CCancelAction& operator=(const CCancelAction&) = delete;

  int16_t cancel() const { return cancel_; }

  // Posts about another document are ignored. The last matching post wins, so a later zero
  // withdraws an earlier cancel.
  static void s_CancelActionNotification(uint32_t, int32_t value, void* pointer, void* clientData)
  {
    auto* self = static_cast<CCancelAction*>(clientData);
    if (self && pointer == self->doc_)
      self->cancel_ = static_cast<int16_t>(value);
  }

private:
  static uint32_t atom() { return DUAtomFromString("cancelAction"); }

  int16_t cancel_ = 0;
  DDDoc doc_;
};

// The one bridge: forwards each viewer call to its free function.
class PrintBridgeImpl final : public DVPrintBridge {
public:
  void print(DVDoc doc) override { Print(DVDocGetDDDoc(doc), nullptr); }
  void printPagesWithParams(DVDoc doc, _t_DVDocPrintParams* params) override
  {
    PrintPagesWithParams(doc, params);
  }
  void printPackage(int printType, DVDoc doc) { PrintPackageDocuments(printType, doc); }
};

// The object lives until the program ends, so the address given to DVInstallPrintBridge stays
// valid.
PrintBridgeImpl& sharedBridge()
{
  static PrintBridgeImpl bridge;
  return bridge;
}

} // namespace

void SetPrintSettingWindowMaker(PrintSettingWindowMaker* maker)
{
  gSettingWindows = maker;
}

std::unique_ptr<PrintSettingWindow> MakePrintSettingWindow(DDDoc doc, int several)
{
  // Without a maker the answer is null, which Print treats like a dialog that was dismissed.
  return gSettingWindows ? gSettingWindows->Make(doc, several) : nullptr;
}

std::unique_ptr<PrinterSource> PrintBridgeSources::printerSource()
{
  return std::make_unique<CupsPrinterSource>();
}

PrintBridgeSources* SetPrintBridgeSources(PrintBridgeSources* replacement)
{
  return std::exchange(gSources, replacement);
}

std::shared_ptr<PrintContext> PrintBridgeMakeContext()
{
  if (std::shared_ptr<PrintContext> made = sources().makeContext())
    return made;
  // Static, so the address stays good for a context that outlives this call; requests that get no
  // context from the sources share this one session record.
  static PrintSessionInfo sharedPrintInfo;
  return std::shared_ptr<PrintContext>(PrintContext::Create(&sharedPrintInfo, printerSource()));
}

std::shared_ptr<PrintContext> PrintBridgeMakeDialogContext()
{
  if (std::shared_ptr<PrintContext> made = sources().makeContext())
    return made;
  return std::shared_ptr<PrintContext>(PrintContext::Create(nullptr, printerSource()));
}

void PrintBridgeInstall()
{
  DVInstallPrintBridge(&sharedBridge());
}

void PrintBridge_Print(DVDoc doc)
{
  sharedBridge().print(doc);
}

void PrintBridge_PrintPagesWithParams(DVDoc doc, _t_DVDocPrintParams* params)
{
  sharedBridge().printPagesWithParams(doc, params);
}

void PrintBridge_PrintPortofioCurrent(DVDoc doc)
{
  sharedBridge().print(doc);
}

void PrintBridge_PrintPortofioSelected()
{
  sharedBridge().printPackage(1, nullptr);
}

void PrintBridge_PrintPortofioEntire(DVDoc doc)
{
  sharedBridge().printPackage(0, doc);
}

bool IsPrintListEmpty()
{
  // The printers are asked of the current sources, so a replacement set by SetPrintBridgeSources
  // decides this answer too.
  PrintContextDevice device(printerSource());
  return device.NumPrinters() == 0;
}

// Without a printer only a dialog that offers files may go on; everything
// else says why nothing prints.
bool PrintRefusedForNoPrinter(bool interactive)
{
  // The dialog is asked first, so printers are not counted when it can open without them.
  if ((interactive && gSettingWindows && gSettingWindows->OpensWithoutPrinters()) ||
      !IsPrintListEmpty())
    return false;
  noteKey("IDS_PRINTER_LIST_EMPTY");
  return true;
}

bool CheckPrint()
{
  CYPDFPrint* job = PDFPrintInstance();
  if (!job || job->mEnd())
    return true;
  // A job runs beneath this request on the same thread.
  const QByteArray message =
      LocalizedString::Lookup(QStringLiteral("IDS_CONFIRM_STOP_PRINT")).toUtf8();
  const QByteArray ok = LocalizedString::Lookup(QStringLiteral("IDS_GENERIC_OK")).toUtf8();
  const QByteArray stop = LocalizedString::Lookup(QStringLiteral("IDS_STOP_PRINT")).toUtf8();
  // Any answer but 1 cancels the running job, not just the stop button's.
  if (DVAlert(4, message.constData(), ok.constData(), stop.constData(), nullptr, 1) != 1)
    job->CancelPrint();
  // Either way this request is dropped: the suspended job still owns the
  // one job object.
  return false;
}

// Fits a record to the document: the page count is taken from it and custom ranges, which count
// pages from 0, are cut at its last page. With 10 pages, 4 to 20 becomes 4 to 9, and 12 to 20
// becomes 9 to 9. Other range types need no cutting.
void ModfiyPrintData(DDDoc doc, PrintInfo* settings)
{
  if (!settings)
    return;
  int32_t pages = 0;
  CallInEngineFrame([&] { pages = DDDocGetNumPages(doc); });
  settings->pageCount = pages;
  if (settings->rangeType != PrintInfo::kCustomRanges)
    return;
  for (_t_PageRange& r : settings->ranges) {
    r.first = std::min(r.first, pages - 1);
    r.last = std::min(r.last, pages - 1);
  }
}

bool PrintBridgeNotifyWillPrint(DDDoc doc, DVDoc viewerDoc)
{
  // Listens only within this function, and the value is read right after the notification returns,
  // so a listener has to post its cancel while handling will-print.
  CCancelAction cancel(doc);
  Notify_DVDocWillPrint(viewerDoc);
  if (cancel.cancel() == 0)
    return true;
  // Print returns at once on false, so its lock has to be released here.
  s_bPrintLock = false;
  Notify_DVDocDidPrint(viewerDoc);
  return false;
}

void Print(DDDoc doc, const PrintInfo* settings)
{
  if (s_bPrintLock || !doc)
    return;
  s_bPrintLock = true;
  if (PrintRefusedForNoPrinter(true)) {
    s_bPrintLock = false;
    return;
  }
  DVDoc viewerDoc = DVDocFromDDDoc(doc);
  // A running job drops the request before permission is asked for.
  if (!CheckPrint() || !DVDocPermRequest(viewerDoc, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT)) {
    s_bPrintLock = false;
    return;
  }
  // A focused annotation's ring is the screen's, not the page's.
  if (DVPageView view = DVDocGetPageView(viewerDoc))
    DVPageViewClearFocusAnnot(view);
  // On false the lock is already clear and did-print already sent, so neither may be repeated
  // here.
  if (!PrintBridgeNotifyWillPrint(doc, viewerDoc))
    return;
  // A copy, because the caller's settings are const and fitting them to the document changes them.
  PrintInfo seeded;
  if (settings) {
    seeded = *settings;
    ModfiyPrintData(doc, &seeded);
  }
  std::unique_ptr<PrintSettingWindow> dialog = MakePrintSettingWindow(doc, 0);
  // Stays 0 when no dialog could be made, which leads to the did-print branch below.
  int answer = 0;
  if (dialog) {
    if (settings)
      dialog->SetPrintData(seeded);
    DVAppBeginModal(nullptr);
    answer = dialog->RunModal();
    DVAppEndModal();
  }
  if (answer == 1) {
    const PrintInfo record = dialog->GetPrintData();
    // The job gets the context the dialog worked with, not a new one from PrintBridgeMakeContext.
    std::shared_ptr<PrintContext> context = dialog->GetPrintContext();
    CYPDFPrint* job = GetPDFPrintInstance();
    job->SetReleaseContext(true);
    job->SetMultiFiles(false);
    job->Print(doc, record, context);
    // The job pointer must not be used after this call.
    FreePDFPrintInstance();
  } else {
    // Will-print has already gone out, so a request that ends without a job is closed here.
    Notify_DVDocDidPrint(viewerDoc);
  }
  s_bPrintLock = false;
}

// Pages count from 0, and -1 leaves an end open: in a 10-page document, -1 and -1 print 0 to 9,
// while 2 and 50 print 2 to 9. The swap and the cut are written back into params, so the caller
// sees them.
void PrintPagesWithParams(DVDoc doc, _t_DVDocPrintParams* params)
{
  if (!doc || !params)
    return;
  if (PrintRefusedForNoPrinter(params->interactive != 0))
    return;
  if (params->firstPage < -1 || params->lastPage < -1)
    DURaise(3);
  if (params->lastPage < params->firstPage)
    std::swap(params->firstPage, params->lastPage);

  PrintInfo record;
  record.imageDpi = 300;
  // Runs before the assignments below so that the request's own values replace whatever it fills
  // in; the resolution above is set earlier and gives way to it.
  PrintDataUtil::GetPrintInfo(record);
  DDDoc pd = DVDocGetDDDoc(doc);
  int32_t pages = 0;
  CallInEngineFrame([&] { pages = DDDocGetNumPages(pd); });
  params->lastPage = std::min(params->lastPage, pages - 1);
  record.pageCount = pages;
  record.rangeType = PrintInfo::kCustomRanges;
  const int32_t first = params->firstPage == -1 ? 0 : params->firstPage;
  const int32_t last = params->lastPage == -1 ? pages - 1 : params->lastPage;
  record.ranges.clear();
  // A list of ranges replaces first and last altogether.
  if (!params->pageRanges || params->numPageRanges == 0)
    record.ranges.push_back({first, last});
  else
    for (int16_t i = 0; i < params->numPageRanges; ++i)
      record.ranges.push_back({params->pageRanges[i].startPage, params->pageRanges[i].endPage});
  record.zoomType = params->shrinkToFit ? 2 : 0;
  record.printAsImage = params->printAsImage != 0;
  record.reverse = params->reverse != 0;
  record.fromPrefs = false;
  switch (params->pageSubset) {
  case kDVPrintOddPagesOnly:
    record.subset = 1;
    break;
  case kDVPrintEvenPagesOnly:
    record.subset = 2;
    break;
  default:
    record.subset = 0;
    break;
  }
  // With a dialog the record is only the starting point, which Print copies and fits to the
  // document; otherwise it is printed as it stands.
  if (params->interactive)
    Print(pd, &record);
  else
    PrintWithHandle(pd, 0, record);
}

// Prints a finished record without a dialog. CheckPrint comes first because there is one job
// object, which a suspended job may still be using.
void PrintWithHandle(DDDoc doc, long handle, const PrintInfo& settings)
{
  if (!doc || !CheckPrint())
    return;
  int16_t granted = 1;
  CallInEngineFrame(
      [&] { granted = DDDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_PRINT, nullptr); });
  // Only the exact granted value goes on; for any other the user is told.
  if (granted != DD_PERM_REQUEST_GRANTED) {
    noteKey("IDS_ALERT_PERM_REQUEST");
    return;
  }
  CYPDFPrint* job = GetPDFPrintInstance();
  job->SetReleaseContext(true);
  job->SetMultiFiles(false);
  job->PrintWithHandle(doc, handle, settings);
}
