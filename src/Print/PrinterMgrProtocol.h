// The printer list of an output context and what each printer can do.
#pragma once

#include <QString>

#include <map>
#include <vector>

struct PrintSessionInfo;

// Width and height in points.
struct tagSIZE {
  float width = 0;
  float height = 0;
};
using PaperTable = std::map<QString, tagSIZE>;

// A printer of the list: borrowed until the list is reloaded.
struct PrinterRecord;
using PMPrinter = const PrinterRecord*;

class PrinterMgrProtocol {
public:
  virtual ~PrinterMgrProtocol() = default;
  virtual void ReloadPrinterInfo() = 0;
  virtual int32_t NumPrinters() const = 0;
  virtual PMPrinter DefaultPrinter() const = 0;
  virtual PMPrinter PrinterByIndex(int32_t index) const = 0;
  virtual PMPrinter PrinterByID(const QString& id) const = 0;
  virtual int32_t PrinterIndex(PMPrinter printer) const = 0;
  virtual int32_t PrinterIndexByID(const QString& id) const = 0;
  virtual QString PrinterID(PMPrinter printer) const = 0;
  virtual QString PrinterName(PMPrinter printer) const = 0;
  // A null text when the printer gives none.
  virtual QString PrinterType(PMPrinter printer) const = 0;
  virtual bool PrinterIsDefaultPrinter(PMPrinter printer) const = 0;
  virtual bool PrinterIsPostScriptPrinter(PMPrinter printer) const = 0;
  virtual bool PrinterIsPostScriptCapable(PMPrinter printer) const = 0;
  virtual int32_t PrinterPsLevel(PMPrinter printer) const = 0;
  // Highest first.
  virtual std::vector<int32_t> PrinterAvailPPI(PMPrinter printer) const = 0;
  // 600 with *failed set when the resolution cannot be read.
  virtual int32_t PrinterCapsPPI(PMPrinter printer, const PrintSessionInfo& settings,
                                 bool* failed) const = 0;
  // False when the printer does not offer that resolution.
  virtual bool PrinterSetOutputResolution(PMPrinter printer, PrintSessionInfo& settings,
                                          int32_t ppi) const = 0;
  // Adds the printer's papers; an identifier already present keeps its size.
  virtual void PrinterGetPaperSizes(PMPrinter printer, const PrintSessionInfo& settings,
                                    PaperTable& papers) const = 0;
  virtual bool PrinterSupportMultiCopies(PMPrinter printer, int32_t copies) const = 0;
  virtual bool PrinterSupportCollate(PMPrinter printer) const = 0;
  virtual bool PrinterSupportDuplex(PMPrinter printer) = 0;
};
