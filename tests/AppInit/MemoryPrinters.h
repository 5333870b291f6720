// Printers in memory for the started program's print tests: the test
// machine has no print server.
#pragma once

#include "Print/MemoryPrinterSource.h"
#include "Print/PrintBridge.h"

#include <memory>

namespace started_app {

// Installs one default printer, "Office" at 300 dpi; answers the sources
// it replaced.
inline PrintBridgeSources* useMemoryPrinters()
{
  struct Office final : PrintBridgeSources {
    std::unique_ptr<PrinterSource> printerSource() override
    {
      return MemoryPrinterSource::withDefault(QStringLiteral("Office"), 300);
    }
  };
  static Office office;
  return SetPrintBridgeSources(&office);
}

} // namespace started_app
