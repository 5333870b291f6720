// What a print request asks of the print settings dialog: run it over a
// document, then read the confirmed record and output context.
#pragma once

#include <folvane/types.h>

#include <memory>

class PrintContext;
struct PrintInfo;

class PrintSettingWindow {
public:
  virtual ~PrintSettingWindow() = default;
  // Seeds the dialog with a record instead of the saved settings.
  virtual void SetPrintData(const PrintInfo& info) = 0;
  // Modal; 1 when the user chose Print.
  virtual int RunModal() = 0;
  virtual const PrintInfo& GetPrintData() const = 0;
  virtual std::shared_ptr<PrintContext> GetPrintContext() = 0;
};

// Makes the print settings dialog.
class PrintSettingWindowMaker {
public:
  // several: 0 one document, else several files.
  virtual std::unique_ptr<PrintSettingWindow> Make(DDDoc doc, int several) = 0;
  // Whether the dialog offers file destinations, so that an interactive
  // request opens it even when no printer is installed.
  virtual bool OpensWithoutPrinters() const { return false; }

protected:
  ~PrintSettingWindowMaker() = default;
};
// Bound at start-up by the dialog (not owned); without one a request ends
// as cancelled.
void SetPrintSettingWindowMaker(PrintSettingWindowMaker* maker);
