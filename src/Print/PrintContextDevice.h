// The printer list of the local print server and what each printer can do.
#pragma once

#include "Print/PrinterMgrProtocol.h"

#include <deque>
#include <memory>
#include <vector>

class PrinterSource;
struct PrinterRecord;

// A two-sided answer: the key "name[/instance]" and the "sides" bits.
struct PrinterCUPSInfo {
  QString nameOrInstance;
  int32_t capabilitys = 0;
};

class PrintContextDevice : public PrinterMgrProtocol {
public:
  // Null source: the local CUPS server. Loads the list at once.
  explicit PrintContextDevice(std::unique_ptr<PrinterSource> source = nullptr);
  ~PrintContextDevice() override;

  void ReloadPrinterInfo() override;
  int32_t NumPrinters() const override;
  PMPrinter DefaultPrinter() const override;
  PMPrinter PrinterByIndex(int32_t index) const override;
  PMPrinter PrinterByID(const QString& id) const override;
  int32_t PrinterIndex(PMPrinter printer) const override;
  int32_t PrinterIndexByID(const QString& id) const override;
  QString PrinterID(PMPrinter printer) const override;
  QString PrinterName(PMPrinter printer) const override;
  QString PrinterType(PMPrinter printer) const override;
  bool PrinterIsDefaultPrinter(PMPrinter printer) const override;
  bool PrinterIsPostScriptPrinter(PMPrinter printer) const override;
  bool PrinterIsPostScriptCapable(PMPrinter printer) const override;
  int32_t PrinterPsLevel(PMPrinter printer) const override;
  std::vector<int32_t> PrinterAvailPPI(PMPrinter printer) const override;
  int32_t PrinterCapsPPI(PMPrinter printer, const PrintSessionInfo& settings,
                         bool* failed) const override;
  bool PrinterSetOutputResolution(PMPrinter printer, PrintSessionInfo& settings,
                                  int32_t ppi) const override;
  void PrinterGetPaperSizes(PMPrinter printer, const PrintSessionInfo& settings,
                            PaperTable& papers) const override;
  bool PrinterSupportMultiCopies(PMPrinter printer, int32_t copies) const override;
  bool PrinterSupportCollate(PMPrinter printer) const override;
  bool PrinterSupportDuplex(PMPrinter printer) override;

  // The printer's two-sided answer, asked of CUPS once per list; null when
  // CUPS does not list the printer.
  const PrinterCUPSInfo* GetPrinterCUPSIfo(PMPrinter printer);

private:
  std::unique_ptr<PrinterSource> source_;
  std::vector<PrinterRecord> printers_;
  std::deque<PrinterCUPSInfo> cupsInfos_; // answers stay put while the list lives
};
