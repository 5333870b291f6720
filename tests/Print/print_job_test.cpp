// Print requests through the bridge and the job, to an in-memory printer
// whose sheets are read back with the engine's word finder.
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocParams.h"
#include "DVAPI/DVDocPrint.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "DVAPI/YSDVPrefs.h"
#include "Print/CCloseDocEvent.h"
#include "Print/CYPDFPrint.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/PaperLayout.h"
#include "Print/PrintBridge.h"
#include "Print/PrintContext.h"
#include "Print/PrintInfo.h"
#include "Print/PrintJobSubmitter.h"
#include "Print/PrintPackage.h"
#include "Print/PrintRanges.h"
#include "Print/PrintSessionInfo.h"
#include "Print/PrintSettingKeys.h"
#include "Print/PrintSettingWindow.h"
#include "Print/PrintStatusPanelController.h"

#include "../Viewer/DocApiFakes.h"
#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "InkBoxes.h"
#include "PrintedSheets.h"
#include "ReaderChecks.h"

#include <folvane/dd.h>
#include <folvane/folvane.h>
#include <folvane/hft.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// What the in-memory printer received. The two lists grow together, so the same index in both
// names one job; a job holds one string of words per sheet.
struct PrinterLog {
  std::vector<std::vector<std::string>> jobs;
  std::vector<int32_t> copies;
  // Set: the printer refuses every job with these words.
  QString refusal;
};

// Stands at the end of the job in place of a real printer. It holds a reference to the log, which
// belongs to the fixture and therefore outlives the contexts made during a request.
class RecordingSubmitter final : public PrintJobSubmitter {
public:
  explicit RecordingSubmitter(PrinterLog& log) : log_(log) {}
  // The sheets are read back inside the call, so the log keeps their words and does not depend on
  // the file afterwards. A refused job is not logged, which is how tests tell it from a printed
  // one.
  bool Submit(const QString& path, const PrintJobOptions& o) override
  {
    if (!log_.refusal.isEmpty())
      return false;
    log_.jobs.push_back(sheetsOf(path));
    log_.copies.push_back(o.copies);
    return true;
  }
  QString FailureReason() const override { return log_.refusal; }

private:
  PrinterLog& log_;
};

// False gives a source with no printers at all, used both for a machine without printers and for
// an output that cannot open.
std::unique_ptr<MemoryPrinterSource> onePrinter(bool any = true)
{
  return any ? MemoryPrinterSource::withDefault(QStringLiteral("Desk"), 72)
             : std::make_unique<MemoryPrinterSource>();
}

// The print settings dialog, answering from a script.
struct DialogScript {
  // The answer RunModal gives: 1 confirms and 0 cancels.
  int answer = 1;
  int shown = 0;
  // Set when a record is handed to the window, which tells a seeded request from a plain one.
  bool seeded = false;
  PrintInfo seed;
  // Plays the user's choices on the window's record; it runs before whileOpen, which stands for
  // things that happen while the dialog is up.
  std::function<void(PrintInfo&)> edit;
  std::function<void()> whileOpen;
};

// Works on a reference to the fixture's script, since a request makes and destroys its own window
// and the counts have to remain readable afterwards.
class ScriptedSettingWindow final : public PrintSettingWindow {
public:
  ScriptedSettingWindow(DialogScript& script, DDDoc doc) : script_(script)
  {
    // A window may be made without a document, and then has no pages to count.
    info_.pageCount = doc ? DDDocGetNumPages(doc) : 0;
    info_.zoomType = 0;
  }
  // Keeps the record twice: as the window's own, which edit may change, and in the script as it
  // arrived, so that a test can look at the seed itself.
  void SetPrintData(const PrintInfo& info) override
  {
    info_ = info;
    script_.seeded = true;
    script_.seed = info;
  }
  int RunModal() override
  {
    ++script_.shown;
    if (script_.edit)
      script_.edit(info_);
    if (script_.whileOpen)
      script_.whileOpen();
    // Read after both callbacks have run, so either of them may still change the answer.
    return script_.answer;
  }
  const PrintInfo& GetPrintData() const override { return info_; }
  // The context is asked of the bridge instead of being built here, so the window and a request
  // without a dialog print to the same kind of output.
  std::shared_ptr<PrintContext> GetPrintContext() override { return PrintBridgeMakeContext(); }

private:
  DialogScript& script_;
  PrintInfo info_;
};

// Takes the place of the alert sink for its lifetime and puts the former one back at the end. Each
// alert is noted and answered with 1 at once, so no test waits for a user.
class Alerts final : public DVAlertSink {
public:
  Alerts() : previous_(DVInstallAlertSink(this)) {}
  ~Alerts() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest& request) override
  {
    shown.push_back(request.message);
    return 1;
  }
  std::vector<QString> shown;

private:
  DVAlertSink* previous_;
};

// A visible frame window, over which the progress panel shows.
class VisibleFrame final : public DVFrame, public DVFrameList {
public:
  // The object is the frame and also the list of frames, with itself as the single entry. It holds
  // no documents; what the tests need from it is a shown window.
  VisibleFrame() : previous_(DVInstallFrameList(this))
  {
    window_.resize(400, 300);
    window_.show();
  }
  ~VisibleFrame() override { DVInstallFrameList(previous_); }
  QWidget* window() const override { return const_cast<QWidget*>(&window_); }
  DVDoc currentDocument() const override { return nullptr; }
  int32_t numDocs() const override { return 0; }
  int32_t numTabs() const override { return 0; }
  DVDoc documentAt(int32_t) const override { return nullptr; }
  bool isDoingFullScreen() const override { return false; }
  void togglePDFFullScreen() override {}
  void syncExitFullScreen() override {}
  void closeCurrentTab() override {}
  DVFrame* activeFrame() const override { return const_cast<VisibleFrame*>(this); }
  std::vector<DVFrame*> frames() const override { return {activeFrame()}; }

private:
  QWidget window_;
  DVFrameList* previous_;
};

// The fixture plays several parts for the bridge: it names the installed printers, makes the
// output context, and makes the settings window. Tests set its fields, send a request, then read
// the printer log, the alerts and the notifications.
class PrintRequest : public testing::Test,
                     public PrintBridgeSources,
                     public PrintSettingWindowMaker {
protected:
  // This is the list the bridge looks at before it starts. It has its own flag, apart from
  // outputOpens, so a request can pass this check and still fail when its output is opened.
  std::unique_ptr<PrinterSource> printerSource() override { return onePrinter(printerInstalled); }
  std::shared_ptr<PrintContext> makeContext() override
  {
    auto source = onePrinter(outputOpens);
    // Printing to a file, the printer writes PostScript as well.
    for (PrinterRecord& p : source->printers) {
      // PostScript support is claimed only when a file is written; jobs sent to the recording
      // printer do without it.
      p.postScript = !toFile.empty();
      p.languageLevel = QStringLiteral("3");
    }
    auto context = std::shared_ptr<PrintContext>(PrintContext::Create(
        nullptr, std::move(source), std::make_unique<RecordingSubmitter>(printer)));
    if (!toFile.empty())
      context->SetPrintToFile(QString::fromStdString(toFile));
    // A value above 1 means the device makes the copies itself, so the job must not repeat its
    // sheets.
    context->NSPrintInfo()->copies = deviceCopies;
    context->NSPrintInfo()->paperWidth = paperWidth;
    if (landscape) {
      PrintSessionInfo& info = *context->NSPrintInfo();
      // Paper and imageable area are turned together and the orientation is set to match; changing
      // one without the others would describe a sheet that does not exist. The width set above is
      // swapped too, so in landscape it ends up as the height.
      std::swap(info.paperWidth, info.paperHeight);
      std::swap(info.imageableWidth, info.imageableHeight);
      info.orientation = 2;
    }
    return context;
  }
  std::unique_ptr<PrintSettingWindow> Make(DDDoc doc, int) override
  {
    return std::make_unique<ScriptedSettingWindow>(dialog, doc);
  }

  void SetUp() override
  {
    DVAppRemovePref(PrintSettingKeys::kSection);
    // The printers and the window maker are in place before the bridge is installed, so no request
    // can reach the machine's printers or open a real dialog.
    previousSources_ = SetPrintBridgeSources(this);
    SetPrintSettingWindowMaker(this);
    previousBridge_ = DVInstallPrintBridge(nullptr);
    PrintBridgeInstall();
    // The fixture's address goes along as client data, which is how the static callbacks find
    // their test. TearDown has to pass the same procedure and address to remove them.
    DVAppRegisterNotification(NTF_DVDocWillPrint, gExtensionID, willPrintProc(), this);
    DVAppRegisterNotification(NTF_DVDocDidPrint, gExtensionID, didPrintProc(), this);
  }

  void TearDown() override
  {
    DVAppUnregisterNotification(NTF_DVDocWillPrint, gExtensionID, willPrintProc(), this);
    DVAppUnregisterNotification(NTF_DVDocDidPrint, gExtensionID, didPrintProc(), this);
    DVInstallPrintBridge(previousBridge_);
    SetPrintSettingWindowMaker(nullptr);
    SetPrintBridgeSources(previousSources_);
    // Frees a job that a request may have left behind, so that the next test starts with no print
    // instance.
    FreePDFPrintInstance();
    DVAppRemovePref(PrintSettingKeys::kSection);
    // Thus each test of this fixture also checks that its requests, printed, cancelled or failed,
    // released the print lock and ended the job. A lock left set would make later requests do
    // nothing.
    EXPECT_FALSE(s_bPrintLock);
    EXPECT_FALSE(DVPrintJobRunning());
  }

  DVDoc open(const std::string& path)
  {
    DDDoc pd = openDoc(path);
    DVDoc doc = model.make(QString::fromStdString(path), pd);
    // The registry is the model's list of open documents; a document is entered before any request
    // names it.
    model.registry.push_back(doc);
    return doc;
  }
  DVDoc openPages(int pages)
  {
    // The counter gives each document its own file, so one test can have several open at once.
    return open(makePdf(folder + "/doc" + std::to_string(++made_) + ".pdf", pages));
  }

  static void* willPrintProc() { return reinterpret_cast<void*>(&onWillPrint); }
  static void* didPrintProc() { return reinterpret_cast<void*>(&onDidPrint); }
  static void onWillPrint(DVDoc doc, void* self)
  {
    auto* t = static_cast<PrintRequest*>(self);
    // The document is noted before the test's own callback runs, so the notification is on record
    // even when that callback cancels the request.
    t->willPrint.push_back(doc);
    if (t->onWill)
      t->onWill(doc);
  }
  static void onDidPrint(DVDoc doc, void* self)
  {
    auto* t = static_cast<PrintRequest*>(self);
    t->didPrint.push_back(doc);
    // Called while the job still exists, which lets a test look at the print instance before the
    // request frees it.
    if (t->onDid)
      t->onDid(doc);
  }

  const std::string folder = makeScratchFolder("print-job");
  viewer_test::FakeDocModel model;
  Alerts alerts;
  PrinterLog printer;
  DialogScript dialog;
  bool printerInstalled = true;
  bool outputOpens = true;
  int32_t deviceCopies = 1;
  // Starts at the default paper's width, so a test that does not touch it prints on ordinary
  // paper.
  double paperWidth = PrintSessionInfo().paperWidth;
  bool landscape = false;
  // Set: the job writes this PDF or PostScript file instead.
  std::string toFile;
  // The documents named by the two notifications, in the order they arrived.
  std::vector<DVDoc> willPrint, didPrint;
  std::function<void(DVDoc)> onWill, onDid;

private:
  PrintBridgeSources* previousSources_ = nullptr;
  DVPrintBridge* previousBridge_ = nullptr;
  int made_ = 0;
};

using Sheets = std::vector<std::string>;

// A note's text, whichever string table is in force.
QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

TEST_F(PrintRequest, ADialogRequestPrintsTheConfirmedPagesOnce)
{
  DVDoc doc = openPages(3);
  DVDoc other = openPages(1);
  dialog.whileOpen = [&] {
    // A second request while the dialog is open does nothing at all.
    DVDocDoPrint(other);
    // Neither another document nor the same one may start a job while the dialog is open; the
    // expectations below still see one dialog, one job and one pair of notifications.
    DVDocDoPrint(doc);
  };
  DVDocDoPrint(doc);
  EXPECT_EQ(dialog.shown, 1);
  // A plain request hands no record to the window; that is left to requests that come with page
  // ranges.
  EXPECT_FALSE(dialog.seeded);
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0], (Sheets{"1", "2", "3"}));
  EXPECT_EQ(willPrint, std::vector<DVDoc>{doc});
  EXPECT_EQ(didPrint, std::vector<DVDoc>{doc});
  EXPECT_EQ(PDFPrintInstance(), nullptr) << "a dialog request frees its job";

  // A one-page document printed whole: its record lists no ranges.
  dialog.whileOpen = nullptr;
  DVDocDoPrint(other);
  ASSERT_EQ(printer.jobs.size(), 2u);
  EXPECT_EQ(printer.jobs[1], Sheets{"1"});
  // Subset 2 is the even pages, and a one-page document has none. The dialog was confirmed, but
  // nothing is left to print, so the user gets a note and the count of jobs stays at 2.
  dialog.edit = [](PrintInfo& info) { info.subset = 2; };
  DVDocDoPrint(other);
  EXPECT_EQ(printer.jobs.size(), 2u);
  EXPECT_EQ(alerts.shown, std::vector<QString>{text("IDS_PRINT_START_ERR")});
  dialog.edit = nullptr;
  willPrint.clear();
  // Just the first entry is kept, so the cancelled request below must add exactly one more for the
  // same document.
  didPrint.erase(didPrint.begin() + 1, didPrint.end());

  // Cancelled dialog: did-print all the same, nothing printed.
  dialog.answer = 0;
  dialog.whileOpen = nullptr;
  DVDocDoPrint(doc);
  EXPECT_EQ(printer.jobs.size(), 2u);
  EXPECT_EQ(didPrint, (std::vector<DVDoc>{doc, doc}));
}

TEST_F(PrintRequest, NoPrinterShowsANoteAndPrintsNothing)
{
  DVDoc doc = openPages(1);
  printerInstalled = false;
  DVDocDoPrint(doc);
  // The check comes before anything else: no dialog is shown and no will-print is sent, so
  // listeners never hear of the request.
  EXPECT_EQ(alerts.shown, std::vector<QString>{text("IDS_PRINTER_LIST_EMPTY")});
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_TRUE(willPrint.empty());
}

TEST_F(PrintRequest, AWillPrintListenerCancelsOnlyItsOwnDocument)
{
  DVDoc doc = openPages(2);
  DVDoc other = openPages(1);
  const uint32_t atom = DUAtomFromString("cancelAction");
  DDDoc cancelled = DVDocGetDDDoc(other);
  // The listener posts a cancel naming a document held in a variable. It first names the other
  // document and then, for the second request, the one being printed.
  onWill = [&](DVDoc) { DVAppNotificationEx(atom, 1, cancelled); };
  DVDocDoPrint(doc);
  EXPECT_EQ(dialog.shown, 1) << "a post for another document is ignored";
  EXPECT_EQ(printer.jobs.size(), 1u);

  cancelled = DVDocGetDDDoc(doc);
  didPrint.clear();
  DVDocDoPrint(doc);
  // Will-print is sent before the dialog, so a cancelled request adds neither a dialog nor a job
  // and both counts stay at 1. Did-print is sent all the same.
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(didPrint, std::vector<DVDoc>{doc});
  EXPECT_TRUE(YSAppNotificationEx::shared().notifications().empty())
      << "the listener is gone with its request";
}

// A page-range record as plug-ins send it.
_t_DVDocPrintParams rangeRecord(int32_t first, int32_t last, int32_t subset = kDVPrintAllPages)
{
  // What is not set below stays zero, which means no list of ranges, no reverse order and no
  // dialog.
  _t_DVDocPrintParams params{};
  params.size = sizeof params;
  params.firstPage = first;
  params.lastPage = last;
  params.pageSubset = subset;
  return params;
}

TEST_F(PrintRequest, PageRangeRequestsWithoutTheDialog)
{
  DVDoc doc = openPages(10);
  // The last two members are what the record must hold after the call, since the request writes
  // the pages it settled on back into it.
  const struct {
    const char* name;
    int32_t first, last, subset;
    Sheets sheets;
    int32_t firstAfter, lastAfter;
  } cases[] = {
      {"open ends",
       -1,
       -1,
       kDVPrintAllPages,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
       -1,
       -1},
      {"descending pair swapped", 5, 2, kDVPrintAllPages, {"3", "4", "5", "6"}, 2, 5},
      {"last lowered to the document", 8, 12, kDVPrintAllPages, {"9", "10"}, 8, 9},
      {"odd pages", -1, -1, kDVPrintOddPagesOnly, {"1", "3", "5", "7", "9"}, -1, -1},
      {"even pages", 0, 4, kDVPrintEvenPagesOnly, {"2", "4"}, 0, 4},
      {"unknown subset code prints all", 0, 1, 7, {"1", "2"}, 0, 1},
  };
  // Pages count from 0, and -1 leaves an end open and stays -1 in the record. The pair 5, 2 comes
  // back as 2, 5 and prints pages 3 to 6; 8 to 12 is cut to 8 to 9 in a document of ten pages. For
  // the even pages of 0 to 4, the printed numbers 2 and 4 count, not the indexes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    printer.jobs.clear();
    _t_DVDocPrintParams params = rangeRecord(c.first, c.last, c.subset);
    // A correction of the range is no error: the call must raise nothing.
    EXPECT_EQ(raisedCode([&] { DVDocPrintPagesWithParams(doc, &params); }), 0);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0], c.sheets);
    EXPECT_EQ(params.firstPage, c.firstAfter);
    EXPECT_EQ(params.lastPage, c.lastAfter);
  }
  EXPECT_EQ(dialog.shown, 0);

  // Ranges of the record win over first and last; descending ones count down.
  printer.jobs.clear();
  // The first range counts down, giving pages 7, 6, 5, and the second adds page 1. Reverse then
  // turns the whole sequence round to 1, 5, 6, 7. First and last, both 1, would have printed page
  // 2 and are ignored.
  std::vector<_t_DDPageRange> ranges{{6, 4, 0}, {0, 0, 0}};
  _t_DVDocPrintParams params = rangeRecord(1, 1);
  params.pageRanges = ranges.data();
  params.numPageRanges = 2;
  params.reverse = 1;
  DVDocPrintPagesWithParams(doc, &params);
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0], (Sheets{"1", "5", "6", "7"}));

  // An end below -1 raises 3 before anything changes.
  printer.jobs.clear();
  params = rangeRecord(-2, 3);
  // An end below -1 is refused as a whole and not corrected, so the record must be exactly as it
  // was sent.
  EXPECT_EQ(raisedCode([&] { PrintPagesWithParams(doc, &params); }), 3);
  EXPECT_EQ(params.firstPage, -2);
  EXPECT_EQ(params.lastPage, 3);
  EXPECT_TRUE(printer.jobs.empty());
}

TEST_F(PrintRequest, AnInteractiveRangeRequestSeedsTheDialog)
{
  DVDoc doc = openPages(4);
  _t_DVDocPrintParams params = rangeRecord(1, 2);
  params.interactive = 1;
  // Shrinking to fit arrives in the dialog's record as zoom type 2, and the pages as a custom
  // range.
  params.shrinkToFit = 1;
  DVDocPrintPagesWithParams(doc, &params);
  ASSERT_TRUE(dialog.seeded);
  EXPECT_EQ(dialog.seed.rangeType, PrintInfo::kCustomRanges);
  EXPECT_EQ(dialog.seed.zoomType, 2);
  EXPECT_FALSE(dialog.seed.fromPrefs) << "never saved";
  ASSERT_EQ(printer.jobs.size(), 1u);
  // The script confirms without editing, so the seed itself is printed: 0-based 1 to 2 are pages 2
  // and 3.
  EXPECT_EQ(printer.jobs[0], (Sheets{"2", "3"}));
}

TEST_F(PrintRequest, WithoutPrintPermissionARangeRequestShowsANote)
{
  const std::string plain = makePdf(folder + "/plain.pdf", 2);
  const std::string locked = folder + "/locked.pdf";
  // The qpdf copy forbids printing. The request is refused with a note before will-print is sent.
  ASSERT_TRUE(encryptWithQpdf(plain, locked, "", "owner", 128, true, {"--print=none"}));
  DVDoc doc = open(locked);
  _t_DVDocPrintParams params = rangeRecord(-1, -1);
  DVDocPrintPagesWithParams(doc, &params);
  EXPECT_EQ(alerts.shown, std::vector<QString>{text("IDS_ALERT_PERM_REQUEST")});
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_TRUE(willPrint.empty());
}

TEST_F(PrintRequest, ANonInteractiveRequestCancelledByAListenerLeavesTheLockClear)
{
  DVDoc doc = openPages(2);
  const uint32_t atom = DUAtomFromString("cancelAction");
  bool cancel = true;
  // The same listener serves both requests; the flag decides whether it cancels.
  onWill = [&](DVDoc d) {
    if (cancel)
      DVAppNotificationEx(atom, 1, DVDocGetDDDoc(d));
  };
  _t_DVDocPrintParams params = rangeRecord(-1, -1);
  DVDocPrintPagesWithParams(doc, &params);
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_EQ(didPrint.size(), 1u);
  // The second request is the real check. Had the cancelled one kept the print lock, this one
  // would do nothing and no job would be logged.
  cancel = false;
  DVDocPrintPagesWithParams(doc, &params);
  EXPECT_EQ(printer.jobs.size(), 1u);
}

TEST_F(PrintRequest, CopiesByTheJobOrByTheDevice)
{
  DVDoc doc = openPages(2);
  // Three copies are asked for in every case. When the device makes one copy, the job repeats the
  // sheets itself, in sets if collated or page by page if not, and submits 1. When the device
  // takes three, the sheets go out once and the 3 goes along as an option.
  const struct {
    const char* name;
    bool collate;
    int32_t device;
    Sheets sheets;
    int32_t submittedCopies;
  } cases[] = {
      {"collated", true, 1, {"1", "2", "1", "2", "1", "2"}, 1},
      {"uncollated", false, 1, {"1", "1", "1", "2", "2", "2"}, 1},
      {"by the device", true, 3, {"1", "2"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the log in place. The submitter refers to this same object, so its reference remains
    // good.
    printer = {};
    deviceCopies = c.device;
    dialog.edit = [&](PrintInfo& info) {
      info.copies = 3;
      info.collate = c.collate;
    };
    DVDocDoPrint(doc);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0], c.sheets);
    EXPECT_EQ(printer.copies[0], c.submittedCopies);
  }
}

// Posted while the job looks for Cancel before sheet 3, the click itself
// arrives while that sheet is drawn.
class ClickDuringSheet3 final : public QObject {
public:
  static void onWillPrintDoc(DDDoc, int32_t, int32_t, void* self)
  {
    auto* c = static_cast<ClickDuringSheet3*>(self);
    // The engine's notification comes when the job is under way, so the print instance and its
    // panel exist by now; before that there is no button to click.
    c->panel = PDFPrintInstance()->mStatusPanel();
    QObject::connect(c->panel, &PrintStatusPanelController::progressChanged, c,
                     [c](uint32_t sheetsDone) {
                       // Two sheets are done, so the next one is the third. The event goes to this
                       // object first and not straight to the button, which puts the click one
                       // step later.
                       if (sheetsDone == 2)
                         QCoreApplication::postEvent(c, new QEvent(QEvent::User));
                     });
  }
  static void* proc() { return reinterpret_cast<void*>(&onWillPrintDoc); }

  bool event(QEvent* e) override
  {
    // Events of other kinds go to the base class, which QObject needs for its own work.
    if (e->type() != QEvent::User)
      return QObject::event(e);
    QPushButton* cancel = panel->btnCancel();
    const QPointF at = QRectF(cancel->rect()).center();
    // The press is posted and not sent, so it is not handled inside this call but when events are
    // next processed. Qt owns a posted event and deletes it. No release follows the press.
    QCoreApplication::postEvent(cancel,
                                new QMouseEvent(QEvent::MouseButtonPress, at,
                                                QPointF(cancel->mapToGlobal(at.toPoint())),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    return true;
  }

  PrintStatusPanelController* panel = nullptr;
};

TEST_F(PrintRequest, CancelDuringTheThirdSheetEndsThatSheetAndTheJob)
{
  // The progress panel needs a visible frame to show over, and its Cancel button must be there for
  // the click.
  VisibleFrame frame;
  DVDoc doc = openPages(5);
  ClickDuringSheet3 click;
  DVAppRegisterNotification(NTF_DDDocWillPrintDoc, gExtensionID, ClickDuringSheet3::proc(), &click);
  DVDocDoPrint(doc);
  // The client data is a local of this test, so the notification must be removed before the test
  // ends.
  DVAppUnregisterNotification(NTF_DDDocWillPrintDoc, gExtensionID, ClickDuringSheet3::proc(),
                              &click);
  ASSERT_EQ(printer.jobs.size(), 1u);
  // The click arrives when the third sheet has begun, so that sheet is still in the output, and
  // pages 4 and 5 are not. A cancelled job hands over what it has finished.
  EXPECT_EQ(printer.jobs[0], (Sheets{"1", "2", "3"}));
  EXPECT_EQ(didPrint, std::vector<DVDoc>{doc});
}

// A page with a word in an optional-content group "Layer" and one outside.
std::string layeredPdf(const std::string& path)
{
  PdfWriter w;
  // Numbers are reserved for the catalog and the page tree because the page names its parent
  // before the tree, which in turn lists the page, can be written.
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int layer = w.add("<< /Type /OCG /Name (Layer) >>");
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // The marked content between BDC and EMC belongs to the group that /L1 names in the page's
  // properties; the second word stands outside and is always shown.
  const int content = w.addStream(
      "", "/OC /L1 BDC BT /F1 24 Tf 72 700 Td (Hidden) Tj ET EMC BT /F1 24 Tf 72 600 Td (Shown) "
          "Tj ET");
  const int page =
      w.add("<< /Type /Page /Parent " + std::to_string(pages) +
            " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + std::to_string(font) +
            " 0 R >> /Properties << /L1 " + std::to_string(layer) + " 0 R >> >> /Contents " +
            std::to_string(content) + " 0 R >>");
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  // The file itself has the layer switched on. A test that wants it hidden must do so in the open
  // document's context.
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) +
                     " 0 R /OCProperties << /OCGs [" + std::to_string(layer) + " 0 R] /D << /ON [" +
                     std::to_string(layer) + " 0 R] >> >> >>");
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// Notes each closed document, so a test can tell a document closed once from one closed twice or
// not at all.
struct CloseCounter {
  std::vector<DDDoc> closed;
  static void onClose(DDDoc doc, void* self)
  {
    static_cast<CloseCounter*>(self)->closed.push_back(doc);
  }
  static void* proc() { return reinterpret_cast<void*>(&onClose); }
};

TEST_F(PrintRequest, BackgroundCopyKeepsLayersAndGoesAwayOnce)
{
  YSDVPrefs& prefs = YSDVPrefs::shared();
  // The preferences are shared by the whole program, so the former value is kept and put back
  // right after the request.
  const uint16_t before = prefs.bPrintBackground;
  prefs.bPrintBackground = 1;
  DVDoc doc = open(layeredPdf(folder + "/layered.pdf"));
  DDDoc source = DVDocGetDDDoc(doc);
  DabObj* groups = DDDocGetOCGs(source);
  const DUBool hidden[2] = {0, 0};
  // The layer is hidden in memory alone, while the file still says it is on. Printing works on a
  // copy here, so the state has to be carried over or the word "Hidden" would come out. The list
  // of groups belongs to the caller, who frees it.
  DDOCContextSetOCGStates(DDDocGetOCContext(source), groups, hidden);
  DUfree(groups);

  DDDoc copy = nullptr;
  QString copyPath;
  // Did-print is the moment to ask for the copy: the job still holds it, and after the request
  // both are gone. Later the handle is only compared, never used.
  onDid = [&](DVDoc) {
    copy = PDFPrintInstance()->mPrintedDoc();
    copyPath = NSStringFromASFile(DDDocGetFile(copy));
  };
  CloseCounter closes;
  DVAppRegisterNotification(NTF_DDDocDidClose, gExtensionID, CloseCounter::proc(), &closes);
  DVDocDoPrint(doc);
  prefs.bPrintBackground = before;

  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0], (Sheets{"Shown"})) << "the hidden layer stays hidden";
  EXPECT_EQ(didPrint, std::vector<DVDoc>{doc}) << "did-print names the user's document";
  ASSERT_NE(copy, source);
  EXPECT_FALSE(copyPath.isEmpty());
  // The copy's file is deleted with it, no close is left waiting in the event's list, and the copy
  // is reported closed exactly once.
  EXPECT_FALSE(QFileInfo::exists(copyPath));
  EXPECT_TRUE(CCloseDocEvent::s_theEvent.items().empty());
  EXPECT_EQ(std::count(closes.closed.begin(), closes.closed.end(), copy), 1);
  DVAppUnregisterNotification(NTF_DDDocDidClose, gExtensionID, CloseCounter::proc(), &closes);
}

TEST_F(PrintRequest, AnOutputThatCannotOpenStillSendsDidPrintAndSaysWhy)
{
  DVDoc doc = openPages(1);
  // The bridge still sees an installed printer, so the request gets past the first check and the
  // dialog. Only the context made for the job has none.
  outputOpens = false;
  DVDocDoPrint(doc);
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_EQ(didPrint, std::vector<DVDoc>{doc});
  EXPECT_EQ(alerts.shown, std::vector<QString>{text("IDS_PRINT_OUTPUT_OPEN_ERR")});
}

TEST_F(PrintRequest, AJobThatFailsAfterItsOutputOpenedSaysWhy)
{
  DVDoc doc = openPages(2);
  const QString engineWords = PrintContext::EngineFailureText(DU_ERR_BAD_PARAMETER);
  ASSERT_FALSE(engineWords.isEmpty());
  // The two rows fail at different points: a paper width of 0 stops the engine at the first sheet,
  // while the second row draws all its sheets on 612 wide paper and is turned down at submission.
  const struct {
    const char* name;
    double paperWidth;
    QString refusal;
    QString reason;
  } cases[] = {
      {"the engine cannot begin a sheet", 0, {}, engineWords},
      {"the printer refuses the finished output", 612, "Printer on fire.", "Printer on fire."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    paperWidth = c.paperWidth;
    printer.refusal = c.refusal;
    alerts.shown.clear();
    didPrint.clear();
    DVDocDoPrint(doc);
    EXPECT_TRUE(printer.jobs.empty());
    EXPECT_EQ(didPrint, std::vector<DVDoc>{doc});
    QString expected = text("IDS_PRINT_JOB_FAILED");
    // The message has a %@ placeholder for the reason, which is the engine's own text in the first
    // case and the printer's words in the second.
    expected.replace(QStringLiteral("%@"), c.reason);
    EXPECT_EQ(alerts.shown, std::vector<QString>{expected});
  }
}

// The dialog's choices for several pages per sheet and for booklets.
std::function<void(PrintInfo&)> sheet(int32_t style, int32_t order)
{
  // The values are captured by copy, since the function is kept in the dialog script and runs
  // after this call has returned. Zoom type and panel are set together, as the two belong to one
  // choice in the dialog.
  return [=](PrintInfo& info) {
    info.zoomType = 5;
    info.pageSizeType = PrintInfo::kSheetPanel;
    info.sheetStyle = style;
    info.pageOrder = order;
  };
}

// The sheets from and to count folded sheets from 1, and each has two printed sides. Subset 0
// prints both sides and 1 the fronts.
std::function<void(PrintInfo&)> booklet(int32_t binding, int32_t from, int32_t to, int32_t subset,
                                        bool reverse = false)
{
  return [=](PrintInfo& info) {
    info.zoomType = 7;
    info.pageSizeType = PrintInfo::kBookletPanel;
    info.bookletBinding = binding;
    info.bookletSheetFrom = from;
    info.bookletSheetTo = to;
    info.bookletSubset = subset;
    info.reverse = reverse;
  };
}

} // namespace

TEST_F(PrintRequest, SeveralPagesPerSheetAndBooklets)
{
  struct Case {
    const char* name;
    int pages;
    bool landscape;
    std::function<void(PrintInfo&)> edit;
    Sheets want;
  };
  // A booklet of 5 pages takes 2 sheets with 8 places. Its sides pair 8 with 1, 2 with 7, 6 with 3
  // and 4 with 5; places past page 5 stay blank, which leaves "1", "2", "3" and "4 5". Binding on
  // the right swaps the halves to "5 4". Sheet 2 alone gives the last two sides, the fronts are
  // sides 1 and 3, and a start of 0 counts as 1.
  const Case cases[] = {
      {"4-up", 7, false, sheet(1, 0), {"1 2 3 4", "5 6 7"}},
      {"4-up down", 4, false, sheet(1, 2), {"1 3 2 4"}},
      {"2-up turned", 2, false, sheet(0, 0), {"1 2"}},
      {"booklet", 5, true, booklet(0, 1, 2, 0), {"1", "2", "3", "4 5"}},
      {"right bound", 5, true, booklet(1, 1, 2, 0), {"1", "2", "3", "5 4"}},
      {"sheet 2", 5, true, booklet(0, 2, 2, 0), {"3", "4 5"}},
      {"fronts", 5, true, booklet(0, 1, 2, 1), {"1", "3"}},
      {"from 0", 5, true, booklet(0, 0, 2, 0), {"1", "2", "3", "4 5"}},
      {"reversed", 5, true, booklet(0, 1, 2, 0, true), {"4 5", "3", "2", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printer.jobs.clear();
    // Read when the context for the job is made, so it has to be set before the request.
    landscape = c.landscape;
    DVDoc doc = openPages(c.pages);
    dialog.edit = c.edit;
    DVDocDoPrint(doc);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0], c.want);
  }
  EXPECT_TRUE(alerts.shown.empty());
}

// Two pages along the long side of portrait paper: the preview shows a
// landscape sheet with both pages upright, and so does a viewer of the PDF
// file (the sheet turned by /Rotate); the ink of each page's line of text
// runs across, not up.
TEST_F(PrintRequest, TwoUpSheetsInAPdfFileShowTheWayThePreviewDoes)
{
  DVDoc doc = openPages(2);
  dialog.edit = sheet(0, 0);
  toFile = folder + "/two-up.pdf";
  DVDocDoPrint(doc);
  QString info;
  // The page options make pdfinfo print size and rotation for page 1. The page itself must stay
  // portrait, 612 x 792, and be turned by its rotation entry alone.
  ASSERT_EQ(runQuiet(QStringLiteral("pdfinfo"),
                     {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                      QStringLiteral("1"), QString::fromStdString(toFile)},
                     &info),
            0);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("size:\\s+612 x 792"))))
      << info.toStdString();
  const QRegularExpressionMatch rot =
      QRegularExpression(QStringLiteral("rot:\\s+(\\d+)")).match(info);
  ASSERT_TRUE(rot.hasMatch()) << info.toStdString();
  // The remainder accepts 90 and 270 alike, since either turn shows a portrait sheet as landscape.
  EXPECT_EQ(rot.captured(1).toInt() % 180, 90) << "shown landscape";
  const std::vector<QImage> shown = popplerRenders(toFile, folder, "two-up");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_GT(shown[0].width(), shown[0].height());
  for (int half = 0; half < 2; ++half) {
    SCOPED_TRACE(half);
    const int w = shown[0].width() / 2;
    // Grows to the smallest box around the dark pixels of this half. The loop reads one byte per
    // pixel and takes values below 128 as ink.
    QRect ink;
    for (int y = 0; y < shown[0].height(); ++y)
      for (int x = half * w; x < (half + 1) * w; ++x)
        if (shown[0].constScanLine(y)[x] < 128)
          ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // A short line of text is wider than it is high when upright and the reverse when turned, so
    // the shape of the box tells the two apart.
    EXPECT_GT(ink.width(), 2 * ink.height()) << "upright text";
    EXPECT_LT(ink.top(), shown[0].height() / 3) << "at the top of its page";
  }
  EXPECT_EQ(sheetsOf(QString::fromStdString(toFile)), (Sheets{"1 2"}));
  EXPECT_TRUE(alerts.shown.empty());
}

// A landscape page as a poster on portrait paper is laid on turned tiles;
// in a PDF file each tile shows upright: a bar across the top of the page
// runs across the top of every sheet it is on.
TEST_F(PrintRequest, TurnedPosterTilesInAPdfFileShowUpright)
{
  PageSpec wide;
  wide.width = 792;
  wide.height = 612;
  // The bar covers y from 562 to 602 across the full width, 10 points below the top edge of the
  // 612 high page. At 200 percent it is 80 points high, still far wider than high on a tile.
  wide.content = "0 g 0 562 792 40 re f";
  DVDoc doc = open(makePdf(folder + "/wide.pdf", {wide}));
  dialog.edit = [](PrintInfo& info) {
    info.zoomType = 4;
    info.pageSizeType = PrintInfo::kPosterPanel;
    info.tileScale = 200;
  };
  toFile = folder + "/poster.pdf";
  DVDocDoPrint(doc);
  const std::vector<int> turns = pageRotations(toFile);
  const std::vector<QImage> shown = popplerRenders(toFile, folder, "poster");
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(turns.size(), shown.size());
  int inked = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(turns[i] % 180, 90) << "turned tiles";
    EXPECT_GT(shown[i].width(), shown[i].height());
    QRect ink;
    for (int y = 0; y < shown[i].height(); ++y)
      for (int x = 0; x < shown[i].width(); ++x)
        if (shown[i].constScanLine(y)[x] < 128)
          ink |= QRect(x, y, 1, 1);
    // Tiles from the lower part of the page hold no piece of the bar and have nothing to measure.
    if (ink.isEmpty())
      continue;
    ++inked;
    EXPECT_GT(ink.width(), 3 * ink.height()) << "the bar runs across";
    EXPECT_LT(ink.center().y(), shown[i].height() / 2) << "the page's top is up";
  }
  // Without this the test would pass if the bar were missing and every tile had been skipped.
  EXPECT_GT(inked, 0);
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(PrintRequest, PostScriptSheetsInkWhereThePdfSheetsDo)
{
  struct Case {
    const char* name;
    int pages;
    bool landscape;
    std::function<void(PrintInfo&)> edit;
    size_t sheets;
  };
  // The booklet's 5 pages fill 2 sheets printed on both sides, hence 4 pages in the file.
  const Case cases[] = {
      {"2-up turned", 2, false, sheet(0, 0), 1},
      {"booklet", 5, true, booklet(0, 1, 2, 0), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    landscape = c.landscape;
    DVDoc doc = openPages(c.pages);
    dialog.edit = c.edit;
    const std::string pdf = folder + "/" + c.name + ".pdf", ps = folder + "/" + c.name + ".ps";
    // Both files come from the same document and the same choices; the extension of the file name
    // is all that differs.
    for (const std::string& out : {pdf, ps}) {
      toFile = out;
      DVDocDoPrint(doc);
    }
    // Both as a viewer shows them: the PDF's sheets may be turned for it,
    // the PostScript keeps the paper's way up.
    const std::vector<QImage> shown = popplerRenders(pdf, folder, c.name);
    const std::vector<QImage> printed = ghostscriptOwnSizeRenders(ps, folder, c.name);
    const std::vector<int> turns = pageRotations(pdf);
    ASSERT_EQ(shown.size(), c.sheets);
    ASSERT_EQ(printed.size(), c.sheets);
    for (size_t i = 0; i < c.sheets; ++i) {
      SCOPED_TRACE(i);
      // The PostScript rendering is first turned by the rotation of the matching PDF page, or a
      // correct but turned sheet would be counted as different.
      EXPECT_LT(inkDifference(shown[i], turnedAsShown(printed[i], turns[i])), 0.03);
    }
  }
  // A job written to a file does not go through the submitter, so the printer's log stays empty.
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(PrintRequest, PostersPrintOneSheetPerTile)
{
  struct Case {
    const char* name;
    int32_t marks;
    bool labels;
    size_t sheets;
  };
  // Twice the page's size covers two by two sheets exactly, which makes 4. Marks or labels take
  // room from each tile, so the page no longer fits on those four and 6 sheets are needed.
  const Case cases[] = {
      {"no marks", 0, false, 4},
      {"cut marks", 1, false, 6},
      // Labels take the same room as marks.
      {"labels", 0, true, 6},
  };
  DVDoc doc = openPages(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printer.jobs.clear();
    dialog.edit = [&](PrintInfo& info) {
      info.zoomType = 4;
      info.pageSizeType = PrintInfo::kPosterPanel;
      info.tileScale = 200;
      info.cutMarks = c.marks;
      info.tileLabels = c.labels;
    };
    DVDocDoPrint(doc);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].size(), c.sheets);
  }
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(PrintRequest, ThePreviewShowsThePagesTheJobPrints)
{
  DVDoc doc = openPages(3);
  for (bool fourUp : {false, true}) {
    SCOPED_TRACE(fourUp ? "4-up" : "one per sheet");
    printer.jobs.clear();
    PrintInfo record;
    // Works out the sheets from the same record the job will print, and copies that record out
    // because the window is gone after the request.
    dialog.edit = [&](PrintInfo& info) {
      info.rangeType = PrintInfo::kCustomRanges;
      info.ranges.clear();
      // Order and repeats in the typed text are kept: "3,1,1-2" gives 3, 1, 1, 2 and is not merged
      // or sorted.
      ASSERT_TRUE(PrintDataUtil::ParseRanges("3,1,1-2", info.ranges, info.pageCount));
      if (fourUp) {
        info.zoomType = 5;
        info.pageSizeType = PrintInfo::kSheetPanel;
        info.sheetStyle = 1;
      }
      PrintDataUtil::UpdatePaperLayout(info);
      record = info;
    };
    DVDocDoPrint(doc);
    Sheets previewed;
    for (int32_t i = 0; i < record.paperLayout.PaperCount(); ++i) {
      std::string words;
      // A negative entry is a place without a page and adds no word. The others are raised by one
      // and joined with blanks, the form in which sheets are read back.
      for (int32_t page : record.paperLayout.Paper(i).pages)
        if (page >= 0)
          words += (words.empty() ? "" : " ") + std::to_string(page + 1);
      previewed.push_back(words);
    }
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0], previewed);
    EXPECT_EQ(printer.jobs[0], fourUp ? Sheets{"3 1 1 2"} : (Sheets{"3", "1", "1", "2"}));
  }
}

// Portfolio members handed over as bytes; the paths they were exported to
// are kept to see that none remains.
class FakePortfolio final : public PortfolioPrintSource {
public:
  struct Entry {
    QString name;
    std::string bytes;
    // False makes the export fail without writing a file.
    bool exports = true;
  };
  class Member final : public PortfolioMember {
  public:
    // The owner is a plain pointer, so the portfolio must outlive its members; the test holds it
    // in a shared pointer until it has checked the paths.
    Member(FakePortfolio* owner, Entry entry) : owner_(owner), entry_(std::move(entry)) {}
    QString Name() const override { return entry_.name; }
    bool ExportTo(const QString& path) override
    {
      // The path is noted before the export can fail, so the check for leftover files covers
      // failed exports too.
      owner_->exported.push_back(path);
      if (!entry_.exports)
        return false;
      QFile file(path);
      return file.open(QIODevice::WriteOnly) &&
             file.write(entry_.bytes.data(), qint64(entry_.bytes.size())) ==
                 qint64(entry_.bytes.size());
    }

  private:
    FakePortfolio* owner_;
    Entry entry_;
  };
  std::vector<std::unique_ptr<PortfolioMember>> Members(int, DVDoc) override
  {
    std::vector<std::unique_ptr<PortfolioMember>> out;
    for (const Entry& e : entries)
      out.push_back(std::make_unique<Member>(this, e));
    return out;
  }
  std::vector<Entry> entries;
  std::vector<QString> exported;
};

TEST_F(PrintRequest, PortfolioMembersPrintWithOneDialog)
{
  const std::string two = readFileBytes(makePdf(folder + "/two.pdf", 2));
  const std::string three = readFileBytes(makePdf(folder + "/three.pdf", 3));
  const std::string locked = folder + "/locked.pdf";
  ASSERT_TRUE(
      encryptWithQpdf(folder + "/two.pdf", locked, "", "owner", 128, true, {"--print=none"}));
  const std::string noPrint = readFileBytes(locked);
  struct Case {
    const char* name;
    std::vector<FakePortfolio::Entry> members;
    size_t jobs;
    std::vector<QString> notes;
  };
  // The text file is left out with a note, while "B.PDF" counts as a PDF in spite of its capitals.
  // A member that forbids printing is skipped, with one message if others print and another if
  // none does. A failed export is named in its note and does not stop the members after it.
  const Case cases[] = {
      {"two PDFs and a text",
       {{"a.pdf", two}, {"notes.txt", "text"}, {"B.PDF", three}},
       2,
       {text("IDS_CONFIRM_PRINT_PDF_FILE")}},
      {"one refuses",
       {{"a.pdf", two}, {"c.pdf", noPrint}},
       1,
       {text("IDS_PORTFOLIO_NOT_PRINT_MSG2")}},
      {"both refuse",
       {{"c.pdf", noPrint}, {"d.pdf", noPrint}},
       0,
       {text("IDS_PORTFOLIO_NOT_PRINT_MSG1")}},
      {"an export fails",
       {{"a.pdf", two}, {"lost.pdf", two, false}, {"b.pdf", three}},
       2,
       {text("IDS_PORTFOLIO_EXPORT_FAILED")
            .replace(QStringLiteral("%@"), QStringLiteral("lost.pdf"))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto portfolio = std::make_shared<FakePortfolio>();
    portfolio->entries = c.members;
    auto previous = SetPortfolioPrintSource(portfolio);
    printer.jobs.clear();
    alerts.shown.clear();
    dialog.shown = 0;
    PrintBridge_PrintPortofioSelected();
    SetPortfolioPrintSource(previous);
    // One dialog serves all members, and it is shown even when each of them turns out to forbid
    // printing and no job follows.
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(printer.jobs.size(), c.jobs);
    EXPECT_EQ(alerts.shown, c.notes);
    for (const QString& path : portfolio->exported)
      EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
  }
}

TEST_F(PrintRequest, CancelDuringAFourUpSheetEndsThatSheetAndTheJob)
{
  VisibleFrame frame;
  // Sixteen pages at four per sheet make 4 sheets, so a cancel during the third leaves one that
  // must not be printed.
  DVDoc doc = openPages(16);
  dialog.edit = [](PrintInfo& info) {
    info.zoomType = 5;
    info.pageSizeType = PrintInfo::kSheetPanel;
    info.sheetStyle = 1;
  };
  ClickDuringSheet3 click;
  DVAppRegisterNotification(NTF_DDDocWillPrintDoc, gExtensionID, ClickDuringSheet3::proc(), &click);
  DVDocDoPrint(doc);
  DVAppUnregisterNotification(NTF_DDDocWillPrintDoc, gExtensionID, ClickDuringSheet3::proc(),
                              &click);
  ASSERT_EQ(printer.jobs.size(), 1u);
  // The third sheet is in the output, but its words are not compared: the click comes while its
  // four pages are being drawn, so it may not hold them all. The first two must be whole.
  ASSERT_EQ(printer.jobs[0].size(), 3u);
  EXPECT_EQ(printer.jobs[0][0], "1 2 3 4");
  EXPECT_EQ(printer.jobs[0][1], "5 6 7 8");
  EXPECT_EQ(didPrint, std::vector<DVDoc>{doc});
}

// Each kind of font printed in each layout, to PDF and to PostScript: the
// engine, poppler and Ghostscript draw every sheet as the engine draws the
// source pages placed the same way (the job printed as images), poppler
// reads the source's words, and pdffonts finds nothing to warn about.
TEST_F(PrintRequest, PrintedFontsDrawAndReadTheSameInOtherReaders)
{
  auto poster = [](PrintInfo& info) {
    info.zoomType = 4;
    info.pageSizeType = PrintInfo::kPosterPanel;
    info.tileScale = 200;
  };
  struct Layout {
    const char* name;
    bool landscape;
    std::function<void(PrintInfo&)> edit;
    size_t sheets;
    bool wholePages; // every word of the source is on the sheets once
  };
  // The source documents have two pages. One per sheet gives 2, side by side 1, the single booklet
  // sheet has 2 sides, and the poster needs 4 tiles for each page, 8 in all.
  const Layout layouts[] = {
      {"one", false, nullptr, 2, true},
      {"2-up", false, sheet(0, 0), 1, true},
      {"booklet", true, booklet(0, 1, 1, 0), 2, true},
      {"poster", false, poster, 8, false},
  };
  for (const FontDoc& fd : fontDocs(folder)) {
    SCOPED_TRACE(fd.kind);
    // The source has to be without complaints first; only then does a complaint about the printed
    // file point to the printing.
    ASSERT_EQ(pdffontsComplaints(fd.path), QString()) << "the fixture itself";
    DVDoc doc = open(fd.path);
    const std::vector<std::string> sourceWords = popplerWords(fd.path);
    // A fixed count keeps the comparison of words from passing on two empty lists.
    ASSERT_EQ(sourceWords.size(), 12u);
    const std::vector<QImage> source = engineRenders(fd.path);
    for (const Layout& l : layouts) {
      SCOPED_TRACE(l.name);
      landscape = l.landscape;
      dialog.edit = l.edit;
      const std::string tag = fd.kind + "-" + l.name;
      const std::string pdf = folder + "/" + tag + ".pdf", ps = folder + "/" + tag + ".ps";
      for (const std::string& out : {pdf, ps}) {
        toFile = out;
        DVDocDoPrint(doc);
      }
      // The engine's own drawing of the source pages placed as the job
      // places them: the same job printed as images.
      const std::string asImages = folder + "/" + tag + "-image.pdf";
      toFile = asImages;
      dialog.edit = [&](PrintInfo& info) {
        // The layout "one" has no edit, and calling an empty std::function throws, so it is tested
        // first. The image settings are added after the layout's own.
        if (l.edit)
          l.edit(info);
        info.printAsImage = true;
        info.imageDpi = 72;
      };
      DVDocDoPrint(doc);
      EXPECT_EQ(pdffontsComplaints(pdf), QString());
      // A poster cuts words at the edges of its tiles, so its words cannot match the source's and
      // are not compared.
      if (l.wholePages) {
        EXPECT_EQ(popplerWords(pdf), sourceWords);
        // The PostScript's text is text: read back through ps2pdf. Glyphs
        // of a composite font shown by glyph number carry their text only
        // in the PDF's map, which PostScript has no place for.
        const std::string back = folder + "/" + tag + "-back.pdf";
        EXPECT_EQ(runQuiet(QStringLiteral("ps2pdf"),
                           {QString::fromStdString(ps), QString::fromStdString(back)}),
                  0);
        if (fd.kind != "cid") {
          EXPECT_EQ(popplerWords(back), sourceWords);
        }
      }
      const PostScriptStructure structure = postScriptStructure(ps);
      EXPECT_TRUE(structure.headerBoundingBox) << "%%BoundingBox in the header, or (atend)";
      EXPECT_TRUE(structure.setsPageSize);
      EXPECT_EQ(structure.pages, l.sheets);
      const std::vector<QImage> ours = engineRenders(pdf);
      const std::vector<QImage> placed = engineRenders(asImages);
      const std::vector<QImage> poppler = popplerRenders(pdf, folder, tag);
      // PostScript keeps the paper's way up; the PDF's sheets may be
      // turned for viewers, so the PostScript's are turned alike.
      const std::vector<int> turns = pageRotations(pdf);
      const std::vector<QImage> gs = ghostscriptOwnSizeRenders(ps, folder, tag);
      // The counts are asserted before the loop, which uses one index for all the lists.
      ASSERT_EQ(ours.size(), l.sheets);
      ASSERT_EQ(placed.size(), l.sheets);
      ASSERT_EQ(poppler.size(), l.sheets);
      ASSERT_EQ(gs.size(), l.sheets);
      for (size_t i = 0; i < l.sheets; ++i) {
        SCOPED_TRACE(i);
        // Placement is judged against the image job, drawn by the same engine, so a difference
        // points to how fonts were written and not to the layout. The limit for the two PDF
        // readers is tighter than the one for Ghostscript.
        EXPECT_LT(inkDifference(placed[i], ours[i]), 0.03);
        EXPECT_LT(inkDifference(placed[i], poppler[i]), 0.03);
        // On its own paper size, although Ghostscript's default is A4; a
        // poster tile's cut glyphs differ a little more between the readers.
        const QImage shown = turnedAsShown(gs[i], turns[i]);
        EXPECT_LT(inkDifference(placed[i], shown), 0.05);
        // Actual size on paper of the page's size: the sheet is the page.
        if (!std::strcmp(l.name, "one")) {
          EXPECT_LT(inkDifference(ours[i], source[i]), 0.01);
        }
      }
    }
  }
  // The last edit refers to the loop's layout, which is out of scope here, so it is dropped before
  // anything could call it.
  dialog.edit = nullptr;
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_TRUE(alerts.shown.empty());
}
