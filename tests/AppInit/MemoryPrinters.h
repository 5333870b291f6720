// Printers in memory for the started program's print tests: the test
// machine has no print server.
#pragma once

#include "Print/MemoryPrinterSource.h"
#include "Print/PrintBridge.h"

#include <memory>

namespace started_app {

// Installs one default printer, "Office" at 300 dpi; answers the
// procedures it replaced.
inline PrintBridgeProcs useMemoryPrinters()
{
  PrintBridgeProcs procs = SetPrintBridgeProcs({});
  const PrintBridgeProcs previous = procs;
  procs.printerSource = [] {
    auto source = std::make_unique<MemoryPrinterSource>();
    PrinterRecord office;
    office.id = office.name = QStringLiteral("Office");
    office.isDefault = true;
    office.resolutions = {300};
    office.outputResolution = 300;
    source->printers.push_back(office);
    return source;
  };
  SetPrintBridgeProcs(procs);
  return previous;
}

} // namespace started_app
