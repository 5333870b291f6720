// A printer list kept in memory: printers without a print server.
#pragma once

#include "Print/PrinterSource.h"

#include <map>

class MemoryPrinterSource : public PrinterSource {
public:
  std::vector<PrinterRecord> printers;
  std::map<QString, int32_t> sides; // by printer id
  int loads = 0;
  int sidesQueries = 0;

  std::vector<PrinterRecord> LoadPrinters() override
  {
    ++loads;
    return printers;
  }
  int32_t SidesCapabilities(const QString& id) override
  {
    ++sidesQueries;
    const auto it = sides.find(id);
    return it == sides.end() ? -1 : it->second;
  }
};
