// Where every print request enters: one request at a time, the printer and
// permission checks, will-print and did-print, then the print job.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <memory>

class PrintContext;
class PrinterSource;
class PrintSettingWindow;
struct PrintInfo;
struct _t_DVDocPrintParams;

// Set while a request runs: a request meanwhile returns at once.
extern bool s_bPrintLock;

// The C entry points.
void PrintBridge_Print(DVDoc doc);
void PrintBridge_PrintPagesWithParams(DVDoc doc, _t_DVDocPrintParams* params);
void PrintBridge_PrintPortofioCurrent(DVDoc doc);
void PrintBridge_PrintPortofioSelected();
void PrintBridge_PrintPortofioEntire(DVDoc doc);

void Print(DDDoc doc, const PrintInfo* settings);
void PrintPagesWithParams(DVDoc doc, _t_DVDocPrintParams* params);
void PrintWithHandle(DDDoc doc, long handle, const PrintInfo& settings);
bool CheckPrint();
bool IsPrintListEmpty();
// True, after saying so, when no printer is installed and the request cannot
// go to a file instead (only a dialog can).
bool PrintRefusedForNoPrinter(bool interactive);
void ModfiyPrintData(DDDoc doc, PrintInfo* settings);

// Sends will-print, during which a listener may post "cancelAction" for
// the document; a cancelled request gets its did-print here and answers
// false.
bool PrintBridgeNotifyWillPrint(DDDoc doc, DVDoc viewerDoc);

// Where printers and output contexts come from. The bridge's own: the
// local print server, and a context over it.
class PrintBridgeSources {
public:
  virtual std::unique_ptr<PrinterSource> printerSource();
  // A context for every request; null: the bridge makes its own.
  virtual std::shared_ptr<PrintContext> makeContext() { return nullptr; }

protected:
  ~PrintBridgeSources() = default;
};
// Not owned; null puts back the bridge's own. Answers the previous one
// (null for the bridge's own).
PrintBridgeSources* SetPrintBridgeSources(PrintBridgeSources* sources);
// A context for a request without a dialog.
std::shared_ptr<PrintContext> PrintBridgeMakeContext();
// The settings dialog's own context: over a new print information.
std::shared_ptr<PrintContext> PrintBridgeMakeDialogContext();

// The print settings dialog over doc; null when none is bound.
std::unique_ptr<PrintSettingWindow> MakePrintSettingWindow(DDDoc doc, int several);

// Puts the bridge behind the viewer's print calls (start-up).
void PrintBridgeInstall();
